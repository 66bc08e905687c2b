"""A machine on which the updater applies modules, for the updater's
scenarios and the demonstration: registered products, an updates folder
with a distribution table and module folders, the updater's program running
(updater_driver.exe, the same program with shorter waits, or the shipped
VORNAUpdater.exe), and the monitor's side of the pipes (monitor_probe.exe).

    machine = UpdaterMachine(wine, {"productA": ("製品A", [])})
    machine.table(table_entry("productA", "normal", 0xa1, "修正1", "2009.01.01 00:00"))
    machine.module(0xa1, module_program_files(wine.bin_dir, setup_exit=3010))
    with machine.updater():
        assert machine.apply() == [(200, 0xa1, "修正1"), (400, 0xa1, "修正1")]
"""

import contextlib
import os
import time

from client_logs import STEP_LOG, log_texts
from distribution_tables import table_bytes
from module_packages import read_module_program_log, write_files
from update_service import product_registry

UPDATER = "VORNAUpdater.exe"
UPDATER_CLASS = "NvOnlineUpdateLIClientUpdaterMainClass"
UPDATES = "C:\\ProgramData\\Nortavi\\PaveOnlineUpdateLI\\client\\updates"
TABLE = "DistributionInfo.tbl"
CMD_NO_UPDATE = 32869

# The test driver's waits: poll period, wait for a busy updater pipe, pause
# after a refusing CHECK.EXE (milliseconds).
FAST_TIMINGS = ("100", "2000", "10")
PROGRAM_LOG = "C:\\module_programs.log"


def module_folder_name(module_id):
    return f"{module_id:016x}"


class UpdaterMachine:
    def __init__(self, wine, products):
        self.wine = wine
        wine.load_registry(product_registry(products))
        self.updates = os.path.join(wine.client_data_dir, "updates")
        os.makedirs(self.updates, exist_ok=True)

    # -- the machine's files -------------------------------------------------

    def table(self, *entries):
        with open(os.path.join(self.updates, TABLE), "wb") as out:
            out.write(table_bytes(*entries))

    def module(self, module_id, files):
        """A module folder of the updates folder with the files {name: bytes}."""
        return write_files(self.module_folder(module_id), files)

    def module_folder(self, module_id):
        return os.path.join(self.updates, module_folder_name(module_id))

    @property
    def program_log_path(self):
        return os.path.join(self.wine.drive_c, PROGRAM_LOG[3:])

    def programs_started(self):
        """(file name in capitals, command line) of every module program the
        updater started, in order."""
        return [(name.upper(), command_line)
                for name, command_line in read_module_program_log(None, self.program_log_path)]

    def client_path(self, *parts):
        return os.path.join(self.wine.client_data_dir, *parts)

    def step_log(self):
        return log_texts(self.wine, STEP_LOG, UPDATER)

    # -- the programs --------------------------------------------------------

    @contextlib.contextmanager
    def updater(self, program="updater_driver.exe", args=FAST_TIMINGS):
        """The updater running for the body (it has written its "Step 0"),
        ended through its window afterwards, so that its lock is free again.
        The module programs it starts write their lines to one log outside
        the module folders (program_log), which the updater deletes."""
        if os.path.exists(self.program_log_path):
            os.unlink(self.program_log_path)
        process = self.wine.spawn(program, list(args),
                                  extra_env={"MODULE_PROGRAM_LOG": PROGRAM_LOG})
        try:
            self.wait_for_step_log("Step 0")
            yield process
        finally:
            self.end_updater(process)

    def end_updater(self, process):
        self.wine.run("window_probe.exe", ["end", UPDATER_CLASS, "30000"], timeout=60)
        try:
            process.wait(timeout=30)
        except Exception:  # noqa: BLE001 - a hung updater must not hang the run
            process.kill()
            process.wait()

    def wait_for_step_log(self, line, timeout=30, count=1):
        """Waits until the step log holds the line (count times)."""
        deadline = time.monotonic() + timeout
        while self.step_log().count(line) < count:
            assert time.monotonic() < deadline, (line, count, self.step_log())
            time.sleep(0.05)

    def send(self, command, watchdog_ms=20000):
        """monitor_probe's send: whether an updater took the command."""
        result = self.wine.run("monitor_probe.exe", ["send", str(command), str(watchdog_ms)],
                               timeout=120)
        assert result.exit_code == 0 and not result.timed_out, result
        return result.stdout.strip() == "taken 1"

    def apply(self, watchdog_ms=20000, timeout=180):
        """Sends the apply command and serves the reports until the updater
        is done: [(status, update ID, display name)]; None when no updater
        took the command."""
        result = self.wine.run("monitor_probe.exe",
                               ["apply", UPDATES + "\\" + TABLE, str(watchdog_ms)], timeout=timeout)
        assert not result.timed_out, result
        lines = result.stdout.splitlines()
        if lines == ["taken 0"]:
            return None
        assert lines[0] == "taken 1" and lines[-1] == "done", lines
        reports = []
        for line in lines[1:-1]:
            _, status, module_id, name = line.split(" ", 3)
            reports.append((int(status), int(module_id, 16), name))
        return reports
