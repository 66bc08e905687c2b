"""The client's Windows Installer package in the scenarios: built from the
build's programs by installer/make_msi.py, signed with the test PKI (so that
the client's own trust check accepts what it installs), and installed,
upgraded and removed with Wine's msiexec in a prefix of its own, so that
nothing of an installation reaches the other tests.

    with InstallerMachine(wine) as machine:
        assert machine.install(signed_package(machine.build, "1.0.0")) == 0
"""

import contextlib
import os
import shutil
import subprocess
import sys

import pki
from wine import WinePrefix

HARNESS_DIR = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HARNESS_DIR)), "installer"))
import make_msi  # noqa: E402

INSTALL_FOLDER = "C:\\Program Files\\Nortavi\\PaveOnlineUpdateLI"
SERVICE = "Nortavi PaveOnlineUpdateLI Client"
RUN_KEY = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Run"
RUN_VALUE = "PaveOnlineUpdateLI Monitor"
CLIENT_KEY = "HKLM\\Software\\Wow6432Node\\Nortavi\\PaveOnlineUpdate\\UpdateInfoKey\\vornaclient"
TASK_FOLDER = "Nortavi"
TASKS = ("PaveOnlineUpdateLI Download", "PaveOnlineUpdateLI Monitor")
SIGNER = "nortavi"


def build_of(wine):
    return os.path.dirname(os.path.dirname(wine.bin_dir))


def signed_package(build, version, pki_dir=None, out_dir=None):
    """The package of that version, the build's programs signed by the
    publisher of the test PKI (the build's, or the one in pki_dir), written
    into out_dir (the build's package-tests). Built anew for each call."""
    folder = out_dir or os.path.join(build, "package-tests")
    os.makedirs(folder, exist_ok=True)
    out = os.path.join(folder, f"PaveOnlineUpdateLIClient-{version}.msi")
    keys = pki_dir or pki.pki_dir_of(build)
    make_msi.build(os.path.join(build, "win", "bin"), out, version,
                   os.path.join(keys, SIGNER + ".pem"), os.path.join(keys, SIGNER + ".key"))
    return out


def package_table(package, table):
    """The rows of one of the package's tables as msiinfo exports them:
    [{column: text}]."""
    exported = subprocess.run(["msiinfo", "export", package, table], check=True,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    lines = exported.decode("cp1252").split("\r\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


class PackageInstaller:
    """msiexec in a prefix, and where the package puts things there."""

    def __init__(self, wine):
        self.wine = wine

    def linux_path(self, windows_path):
        drive, _, rest = windows_path.partition(":")
        assert drive.upper() == "C", windows_path
        return os.path.join(self.wine.drive_c, *[part for part in rest.split("\\") if part])

    def msiexec(self, *args, log="msiexec.log"):
        """msiexec with the arguments, quiet, its log kept: (exit code, the
        log's text). A copy of the log stays in the build's
        package-tests/logs, for reading after a failure (the prefix goes)."""
        log_path = os.path.join(self.wine.drive_c, log)
        with contextlib.suppress(FileNotFoundError):
            os.unlink(log_path)
        result = self.wine.run(self.wine.system_program("msiexec.exe"),
                               [*args, "/qn", "/l*v", "C:\\" + log], timeout=300)
        assert not result.timed_out, result
        text = ""
        if os.path.exists(log_path):
            kept = os.path.join(build_of(self.wine), "package-tests", "logs")
            os.makedirs(kept, exist_ok=True)
            shutil.copyfile(log_path, os.path.join(kept, log))
            with open(log_path, "rb") as written:
                text = written.read().decode("cp932", "replace")
        return result.exit_code, text

    def install(self, package, *properties, log="install.log"):
        return self.msiexec("/i", self.wine.windows_path(package), *properties, log=log)

    def uninstall(self, package, log="uninstall.log"):
        return self.msiexec("/x", self.wine.windows_path(package), log=log)

    def installed_file(self, name):
        return self.linux_path(INSTALL_FOLDER + "\\" + name)

    def task_file(self, name):
        return os.path.join(self.wine.drive_c, "windows", "system32", "tasks", TASK_FOLDER, name)


class InstallerMachine(PackageInstaller):
    """A fresh prefix that trusts the test PKI, for one test's installs."""

    def __init__(self, wine):
        self.build = build_of(wine)
        super().__init__(WinePrefix(os.path.join(self.build, "wine", "installer-prefix"),
                                    wine.bin_dir))

    def __enter__(self):
        self.wine.start()
        pki.install_root(self.wine, pki.pki_dir_of(self.build))
        return self

    def __exit__(self, *exc):
        self.wine.stop()
        shutil.rmtree(self.wine.prefix_dir, ignore_errors=True)


def logged_lines(log):
    """What the client's own installer code wrote to the log, in order."""
    return [line.split("PaveOnlineUpdateLI: ", 1)[1] for line in log.splitlines()
            if "PaveOnlineUpdateLI: " in line]


def registered_task_xml(log, name):
    """The definition the installer registered for the task, as its log
    holds it (Wine's scheduler keeps no more than the task's settings)."""
    marker = f"Task registered: \\{TASK_FOLDER}\\{name}"
    lines = log.splitlines()
    for index, line in enumerate(lines):
        if line.endswith(marker):
            xml = []
            for follow in lines[index + 1:]:
                xml.append(follow)
                if follow.strip() == "</Task>":
                    return "\n".join(xml)
    return None
