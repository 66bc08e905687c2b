"""One run of VORNADownloaderWeb.exe against the local update service
(update_service.py): registered products in the registry, signed lists and
module packages on the server, and what the run leaves behind.

    run = WebDownloaderRun(wine, "name", description, {"productA": ("製品A", [])})
    run.package("a1", module_program_files(wine.bin_dir))
    assert run.run() == 1
    run.error_log(), run.packages_requested(), run.read_table_as_updater()
"""

import glob
import os
import shutil

import pki
from client_logs import ERROR_LOG, log_texts
from module_packages import make_module_package
from update_service import UpdateService, product_registry
from wine import CLIENT_DATA_RELATIVE, StartedProgram

PROGRAM = "VORNADownloaderWeb.exe"
TABLE = "DistributionInfo.tbl"
CLIENT_DATA = "C:\\ProgramData\\" + CLIENT_DATA_RELATIVE.replace("/", "\\")
UPDATES = CLIENT_DATA + "\\updates"
# Every run also asks for the modules common to all products.
NO_COMMON_MODULES = {"key": "pavecommon", "modules": []}
INFO_CACHE = "{BCECC050-9601-4AE5-9351-B5993A31BEAF}\\infos"


def info_cache_folder(wine):
    """The Linux path of the folder where the web downloader keeps the lists
    it fetched and unpacked (in the temporary folder of Wine's user)."""
    temps = [path for path in glob.glob(os.path.join(wine.drive_c, "users", "*", "Temp"))
             if os.path.basename(os.path.dirname(path)) != "Public"]
    assert len(temps) == 1, temps
    return os.path.join(temps[0], *INFO_CACHE.split("\\"))


class WebDownloaderRun:
    """One prepared run: the service, the machine's registry and updates
    folder, and the program's result."""

    def __init__(self, wine, name, description, products):
        self.wine = wine
        build = os.path.dirname(os.path.dirname(wine.bin_dir))
        self.service = UpdateService(os.path.join(build, "scenarios", name), pki.pki_dir_of(build))
        self.service.publish(description)
        wine.load_registry(product_registry(products))
        self.updates = os.path.join(wine.client_data_dir, "updates")
        os.makedirs(self.updates, exist_ok=True)
        self.table = os.path.join(self.updates, TABLE)
        self.requests = []
        # Nothing that an earlier run fetched.
        self.info_cache = info_cache_folder(wine)
        shutil.rmtree(os.path.dirname(self.info_cache), ignore_errors=True)

    def package(self, module_id, files, **options):
        """Serves a module package at "packages/<id>.exe"; returns its path."""
        return make_module_package(
            self.wine, self.service.package_path(f"packages/{module_id}.exe"), files, **options)

    def module_folder(self, module_id):
        return os.path.join(self.updates, f"{module_id:016x}")

    def run(self, while_running=None, scripts=None, extra_env=None, timeout=300):
        """Runs the program to its end; while_running(process) is called
        while it runs (to close its notices). scripts {path: script
        arguments of the server} replace what the server answers for those
        paths. Returns the exit code."""
        with self.service.server() as server:
            for path, script in (scripts or {}).items():
                server.script(path, **script)
            self.wine.load_registry(server.proxy_registry())
            with StartedProgram(self.wine.spawn(PROGRAM, extra_env=extra_env)) as program:
                process = program.process
                if while_running:
                    while_running(process)
                exit_code = process.wait(timeout=timeout)
            self.requests = [request.path for request in server.requests
                             if request.method != "CONNECT"]
        return exit_code

    def packages_requested(self):
        return [path for path in self.requests if path.startswith("/download/packages/")]

    def error_log(self):
        """The error log's texts, oldest first; every line is the program's."""
        return log_texts(self.wine, ERROR_LOG, "VORNADownloader.exe")

    def read_table_as_updater(self):
        result = self.wine.run("core_probe.exe", ["read-table", UPDATES + "\\" + TABLE], timeout=60)
        assert result.exit_code == 0, result
        return [tuple(line.split("\t")) for line in result.stdout.splitlines()]
