"""A machine on which the monitor runs, for the monitor's scenarios and the
demonstration: a folder on C: with the monitor's program (monitor_driver.exe,
the same program with shorter waits, under VORNAMonitor.exe's name) and,
next to it, the programs it starts (stand-ins that record their arguments,
or the real ones); the administrator's settings; the distribution table the
monitor takes the updates' names from; and the updater's side of the pipes
(updater_probe.exe).

    machine = MonitorMachine(wine)
    machine.table(table_entry("productA", "normal", 0xa1, "修正1", "2009.01.01 00:00"))
    with machine.updater("100:a1", "done") as updater:
        assert machine.run() == 0
    assert updater.output() == ["command 32868", "sent 100:a1", "sent done"]
    assert machine.started(1) == [("VORNADownloaderTSR.exe", [])]
"""

import contextlib
import json
import os
import shutil
import time

from client_logs import ERROR_LOG, STEP_LOG, log_texts
from distribution_tables import table_bytes
from wine import StartedProgram

MONITOR = "VORNAMonitor.exe"
MONITOR_CLASS = "NvOnlineUpdateLIClientMonitorMainClass"
BALLOON = "VORNABalloon.exe"
REBOOT_REMINDER = "VORNAMonitorReboot.exe"
RESIDENT_DOWNLOADER = "VORNADownloaderTSR.exe"
STAND_INS = (BALLOON, REBOOT_REMINDER, RESIDENT_DOWNLOADER)
ADMIN_LOCK = "com.nortavi.mutex.paveonlineupdateadmin.running"
DOWNLOAD_POLICY = "HKCU\\Software\\Policies\\Nortavi\\PaveOnlineUpdateLI\\Client\\Download"
UPDATE_POLICY = "HKCU\\Software\\Policies\\Nortavi\\PaveOnlineUpdateLI\\Client\\Update"

# The test driver's waits (milliseconds): the start timer, the pause before
# the icon is removed, the time the updater has to take the command.
FAST_START_MS, FAST_ICON_PAUSE_MS, FAST_WATCHDOG_MS = 100, 300, 20000
# How long a program started at the monitor's end may take to record itself.
STARTS_SETTLE_S = 0.5


class UpdaterProbe:
    """updater_probe.exe waiting for the monitor's command, then sending its
    reports; its output once it has ended."""

    def __init__(self, wine, output_path, reports):
        self.output_path = output_path
        self._out = open(output_path, "wb")
        self.process = wine.spawn("updater_probe.exe", ["60000", *reports], stdout=self._out)

    def output(self):
        """Its lines, once it has ended."""
        self.process.wait(timeout=120)
        self._out.close()
        with open(self.output_path, "rb") as out:
            return out.read().decode("utf-8").splitlines()

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self._out.close()


class MonitorMachine:
    def __init__(self, wine, programs=STAND_INS, folder="Monitor"):
        """programs: the programs next to the monitor, as recording stand-ins
        (the real ones are copied where the test wants them)."""
        self.wine = wine
        self.folder = os.path.join(wine.drive_c, folder)
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        shutil.copy(wine.program("monitor_driver.exe"), os.path.join(self.folder, MONITOR))
        for name in programs:
            shutil.copy(wine.program("argument_recorder.exe"), os.path.join(self.folder, name))
        self.updates = os.path.join(wine.client_data_dir, "updates")

    # -- the machine ---------------------------------------------------------

    def table(self, *entries):
        os.makedirs(self.updates, exist_ok=True)
        with open(os.path.join(self.updates, "DistributionInfo.tbl"), "wb") as out:
            out.write(table_bytes(*entries))

    def policy(self, action=None, balloon=None):
        """The administrator's policy values (an int is a REG_DWORD, a str a
        REG_SZ)."""
        if action is not None:
            self.wine.load_registry({DOWNLOAD_POLICY: {"Action": action}})
        if balloon is not None:
            self.wine.load_registry({UPDATE_POLICY: {"Balloon": balloon}})

    # -- the programs --------------------------------------------------------

    @contextlib.contextmanager
    def updater(self, *reports):
        probe = UpdaterProbe(self.wine, os.path.join(self.wine.prefix_dir, "updater_probe.txt"),
                             reports)
        try:
            yield probe
        finally:
            probe.stop()

    @contextlib.contextmanager
    def unread_command(self):
        """A client of the updater pipe that takes no command
        (updater_probe.exe unread): it connects once the monitor serves the
        pipe, and neither reads nor lets go of it until the body ends."""
        with StartedProgram(self.wine.spawn("updater_probe.exe", ["unread", "60000"])) as client:
            yield client

    def spawn(self, start_ms=FAST_START_MS, icon_pause_ms=FAST_ICON_PAUSE_MS,
              watchdog_ms=FAST_WATCHDOG_MS, pipe_limit_ms=None, **spawn_args):
        """pipe_limit_ms: the limit of each transfer on the pipes (else the
        program's own 10 seconds)."""
        timings = [start_ms, icon_pause_ms, watchdog_ms]
        if pipe_limit_ms is not None:
            timings.append(pipe_limit_ms)
        return self.wine.spawn(os.path.join(self.folder, MONITOR), [str(ms) for ms in timings],
                               **spawn_args)

    def run(self, timeout=180, **timings):
        """Runs the monitor to its end; its exit code."""
        process = self.spawn(**timings)
        try:
            return process.wait(timeout=timeout)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()

    def started(self, count=0, timeout=30):
        """(program, [arguments]) of every start of a stand-in, in the order
        of the starts. The
        monitor does not wait for what it starts: this waits until count
        starts are recorded, and a moment longer for any late one."""
        deadline = time.monotonic() + timeout
        entries = self._started()
        while len(entries) < count and time.monotonic() < deadline:
            time.sleep(0.05)
            entries = self._started()
        time.sleep(STARTS_SETTLE_S)
        return self._started()

    def _started(self):
        path = os.path.join(self.folder, "started.log")
        if not os.path.exists(path):
            return []
        with open(path, "rb") as log:
            lines = log.read().decode("utf-8").split("\n")[:-1]  # whole lines only
        entries = sorted(map(json.loads, lines), key=lambda entry: entry["created"])
        return [(entry["program"], entry["arguments"]) for entry in entries]

    def step_log(self):
        return log_texts(self.wine, STEP_LOG, MONITOR)

    def error_log(self):
        return log_texts(self.wine, ERROR_LOG, MONITOR)
