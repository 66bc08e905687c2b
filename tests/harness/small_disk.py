"""A folder that is a disk of its own with little room, for tests of what a
program does when the disk fills up while it writes.

The Wine tests run in a mount namespace of their own (test_network.py), so a
small tmpfs mounted over a folder of the prefix is seen by the Windows
programs as a full disk (ERROR_DISK_FULL, 112) and by nobody outside.
"""

import contextlib
import errno
import os
import subprocess


@contextlib.contextmanager
def small_disk(folder, size_bytes):
    """folder (a Linux path, created when missing) holds at most size_bytes
    for the body, and lets others read it, as a folder of the client does
    (a disk that everyone may write is a folder the client does not trust); what was in it before is hidden meanwhile, and what the
    body wrote there is gone afterwards."""
    os.makedirs(folder, exist_ok=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size_bytes},mode=0755", "tmpfs", folder],
                   check=True, stdin=subprocess.DEVNULL)
    try:
        yield folder
    finally:
        subprocess.run(["umount", "--lazy", folder], check=True, stdin=subprocess.DEVNULL)


@contextlib.contextmanager
def small_client_disk(wine, size_bytes):
    """The client's data folder on a small disk of its own. Wine shows a
    folder that is a mount point as a link (a reparse point), and the client
    trusts no link among its folders: the disk is mounted over the common
    application data folder, above them, and holds an empty client data
    folder."""
    with small_disk(os.path.dirname(os.path.dirname(os.path.dirname(wine.client_data_dir))),
                    size_bytes) as common:
        os.makedirs(wine.client_data_dir)
        yield common


def fill_disk(folder, name="filler"):
    """Fills the disk that holds the folder up to its last byte with a file
    of that name in it; returns the file's path (remove it to make room)."""
    path = os.path.join(folder, name)
    descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_APPEND)
    try:
        for size in (1 << 16, 512, 1):
            while True:
                try:
                    os.write(descriptor, b"\0" * size)
                except OSError as error:
                    if error.errno != errno.ENOSPC:
                        raise
                    break
    finally:
        os.close(descriptor)
    return path
