"""A client machine for the folder downloader, VORNADownloader.exe:
registered products in the registry and an administrator's distribution
folders on drive C: (a distribution table and one folder per module), and
what a run leaves behind: the updates folder, the step and error logs.

    with FolderDownloaderMachine(wine) as machine:
        machine.distribution(entries=[table_entry("productA", 0xa1, "修正1")],
                             modules={0xa1: module_program_files(wine.bin_dir)})
        assert machine.run(f"/basefolder={DISTRIBUTION}") == 1
"""

import os
import shutil

import distribution_tables
from distribution_tables import table_bytes, target_line
from module_packages import write_files
from update_service import product_registry

PROGRAM = "VORNADownloader.exe"
TABLE = "DistributionInfo.tbl"
UPDATES = "C:\\ProgramData\\Nortavi\\PaveOnlineUpdateLI\\client\\updates"
DISTRIBUTION = "C:\\Distribution"
PRODUCTS = {"productA": ("製品A", [])}


def table_entry(key, module_id, name, type_text="normal", targets=()):
    """An entry of a distribution folder's table; targets as (folder, name,
    version)."""
    return distribution_tables.table_entry(
        key, type_text, module_id, name, "2009.01.01 00:00",
        "".join(target_line(*target) for target in targets))


def folder_name(module_id):
    return f"{module_id:016x}"


def files_below(folder):
    """{relative path: bytes, or None for a folder} of everything below."""
    found = {}
    for root, folders, files in os.walk(folder):
        for name in folders:
            found[os.path.relpath(os.path.join(root, name), folder)] = None
        for name in files:
            with open(os.path.join(root, name), "rb") as source:
                found[os.path.relpath(os.path.join(root, name), folder)] = source.read()
    return found


class FolderDownloaderMachine:
    """A client machine with registered products and distribution folders
    on drive C:, as an administrator prepared them."""

    def __init__(self, wine, products=PRODUCTS):
        self.wine = wine
        wine.load_registry(product_registry(products))
        self.updates = os.path.join(wine.client_data_dir, "updates")
        self.made = []

    def linux_path(self, windows_path):
        assert windows_path.startswith("C:\\"), windows_path
        return os.path.join(self.wine.drive_c, *windows_path[3:].split("\\"))

    def folder(self, windows_path):
        """An empty folder on C: (left over ones are removed)."""
        path = self.linux_path(windows_path)
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
        self.made.append(path)
        return path

    def distribution(self, windows_path=DISTRIBUTION, entries=(), modules=None):
        """A distribution folder: its table of the entries and a folder of
        files for every module in modules ({id: {name: bytes}}). Returns the
        table's bytes."""
        path = self.folder(windows_path)
        table = table_bytes(*entries)
        with open(os.path.join(path, TABLE), "wb") as out:
            out.write(table)
        for module_id, files in (modules or {}).items():
            write_files(os.path.join(path, folder_name(module_id)), files)
        return table

    def module_folder(self, module_id):
        return os.path.join(self.updates, folder_name(module_id))

    def spawn(self, *args):
        return self.wine.spawn(PROGRAM, list(args))

    def run(self, *args, program=PROGRAM):
        result = self.wine.run(program, list(args), timeout=120)
        assert not result.timed_out, result
        return result.exit_code

    def log(self, file_name):
        """The messages of a log, oldest first; every line names the program."""
        path = os.path.join(self.wine.client_data_dir, file_name)
        if not os.path.exists(path):
            return []
        with open(path, "rb") as log:
            lines = log.read().decode("cp932").split("\r\n")
        assert lines[-1] == "", lines
        columns = [line.split("\t", 2) for line in reversed(lines[:-1])]
        for column in columns:
            assert column[1] == PROGRAM, column
        return [column[2] for column in columns]

    def step_log(self):
        return self.log("VORNAStep.log")

    def error_log(self):
        return self.log("VORNAError.log")

    def updates_table(self):
        with open(os.path.join(self.updates, TABLE), "rb") as table:
            return table.read()

    def clean_up(self):
        for path in self.made:
            shutil.rmtree(path, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.clean_up()
