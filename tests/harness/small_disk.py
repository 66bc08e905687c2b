"""A folder that is a disk of its own with little room, for tests of what a
program does when the disk fills up while it writes.

The Wine tests run in a mount namespace of their own (test_network.py), so a
small tmpfs mounted over a folder of the prefix is seen by the Windows
programs as a full disk (ERROR_DISK_FULL, 112) and by nobody outside.
"""

import contextlib
import os
import subprocess


@contextlib.contextmanager
def small_disk(folder, size_bytes):
    """folder (a Linux path, created when missing) holds at most size_bytes
    for the body; what was in it before is hidden meanwhile, and what the
    body wrote there is gone afterwards."""
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size_bytes}", "tmpfs", folder],
                   check=True, stdin=subprocess.DEVNULL)
    try:
        yield folder
    finally:
        subprocess.run(["umount", "--lazy", folder], check=True, stdin=subprocess.DEVNULL)
