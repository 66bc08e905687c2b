"""The client's footprint on a machine: the seven programs as the Windows
Installer package installs them (BUILD/win/package/*.msi, built by
scripts/build.sh; installer/make_msi.py strips the programs before it packs
them), read back out of the package with msiextract, against 2 MiB
together. Prints each program's size and the package's.
"""

import glob
import os
import subprocess
import tempfile

from figures import BenchFailure, Figure, log

TITLE = "The seven programs as the package installs them"
NEEDS_WINE = False

PROGRAMS = ("VORNADownloaderWeb.exe", "VORNADownloader.exe", "VORNAUpdater.exe",
            "VORNAService.exe", "VORNAMonitor.exe", "VORNABalloon.exe", "VORNAMonitorReboot.exe")
LIMIT_BYTES = 2 * 1024 * 1024


def installed_sizes(package):
    """{program: bytes} of the seven programs as the package holds them."""
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["msiextract", "-C", folder, package], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        sizes = {}
        for root, _, names in os.walk(folder):
            for name in names:
                if name in PROGRAMS:
                    sizes[name] = os.path.getsize(os.path.join(root, name))
    return sizes


def measure(run):
    packages = glob.glob(os.path.join(run.build, "win", "package", "*.msi"))
    if len(packages) != 1:
        raise BenchFailure(f"not one package in {run.build}/win/package: {packages}")
    sizes = installed_sizes(packages[0])
    if set(sizes) != set(PROGRAMS):
        raise BenchFailure(f"the package lacks {sorted(set(PROGRAMS) - set(sizes))}")
    total = sum(sizes.values())
    for name in PROGRAMS:
        log(f"  {name:<26} {sizes[name]:>9} bytes  {sizes[name] / 1024:7.1f} KiB")
    log(f"  {'the seven together':<26} {total:>9} bytes  {total / 1024 / 1024:7.2f} MiB")
    package_bytes = os.path.getsize(packages[0])
    log(f"  {os.path.basename(packages[0]):<26} {package_bytes:>9} bytes  "
        f"{package_bytes / 1024 / 1024:7.2f} MiB (the package, with the tools and custom actions)")
    figure = Figure("footprint.programs", "The seven programs installed, together",
                    "2 MiB", "<", 1.0)
    figure.add(total, LIMIT_BYTES)
    figure.measured = (f"{total / 1024 / 1024:.2f} MiB stripped; the package "
                       f"{package_bytes / 1024 / 1024:.2f} MiB")
    return [figure]
