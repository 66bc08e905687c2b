"""Scene: an administrator asks a machine how its client is doing.

VORNAStatus.exe, installed beside the other programs, reports what the
client sees on this machine without changing anything: the products and
their applied updates, each module of the distribution table with whether
the updater still applies it and why, the programs of each module folder
and who signed them, the settings in force and where they come from, the
service, the scheduled tasks, the updater and the monitor, and the newest
lines of the logs. With --json it prints the same for scripts.
"""

from demo_machine import installed
from presentation import heading, introduce

PROGRAM = "VORNAStatus.exe"


def play(wine, work_dir, pki_dir):
    introduce("The status report, after the whole road", __doc__)
    result = wine.run(installed(wine, PROGRAM), timeout=120)
    heading(f"{PROGRAM} ended with exit code {result.exit_code} (0: reported)")
    for line in result.stdout.splitlines():
        print("  " + line)
    return result.exit_code == 0 and "VORNAUpdater.exe: 1 process" in result.stdout
