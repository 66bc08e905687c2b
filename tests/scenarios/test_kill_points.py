"""The programs with state killed in the middle of their work, with every
program they started (a power cut), at many points of a run: after the Nth
file operation below the client's data folder (kill_points.py), the points
drawn with a fixed seed between the first operation and the last of a whole
run.
Kills come in chains: each run starts from what the killed one before it
left. After every kill:

  - the distribution table is the old one or the whole new one;
  - every module that a table lists is whole in its folder, unless it is
    marked as still arriving (then the updater leaves it alone), and no
    module program ever starts from a folder that is not whole;
  - no line that a log held before is lost.

The next run completes the work: the same table and module folders as a run
that was never killed. (Where the system tells a run that the killed one
left the lock abandoned, that run ends at once, changing nothing, as
designed, and the run after it completes the work.)

CLIENT_KILL_POINTS=N tries at least N points per program.
"""

import os
import time

from client_logs import ERROR_LOG, STEP_LOG, UPDATE_LOG
from distribution_tables import table_bytes, table_entry
from file_events import IN_MOVED_TO
from folder_downloader_machine import DISTRIBUTION, FolderDownloaderMachine
from folder_downloader_machine import PROGRAM as FOLDER_PROGRAM
from folder_downloader_machine import table_entry as folder_table_entry
from kill_points import KillAtChange, kill_point_count, kill_points
from module_packages import module_program_files, read_module_program_log
from update_service import applied_update_key, module
from updater_machine import FAST_TIMINGS, UPDATER, UpdaterMachine
from updater_machine import UPDATES as UPDATER_UPDATES
from web_downloader_run import NO_COMMON_MODULES, TABLE, WebDownloaderRun

PROGRAM_LOG = "C:\\module_programs.log"
OLD_TABLE = table_bytes(table_entry("productA", "normal", 0xff, "前回の登録", "2001.01.01 00:00"))
CHAIN = 3


def seeded_log(program, count=40):
    """A log of count lines of the program, oldest last, as a log file holds
    them."""
    return b"".join(f"2001/01/01 00:00:{n:02d}\t{program}\t古い行 {n}\r\n".encode("cp932")
                    for n in range(count, 0, -1))


def lost_lines(wine, file_name, seeded):
    """The seeded lines that the log no longer holds whole."""
    path = os.path.join(wine.client_data_dir, file_name)
    held = open(path, "rb").read().split(b"\r\n") if os.path.exists(path) else []
    return [line for line in seeded.split(b"\r\n")[:-1] if line not in held]


def program_log_path(wine):
    return os.path.join(wine.drive_c, PROGRAM_LOG[3:])


def clear_program_log(wine):
    if os.path.exists(program_log_path(wine)):
        os.unlink(program_log_path(wine))


def incomplete_runs(wine):
    """Module programs that started from a folder that was not whole (they
    log themselves so, module_packages.module_program_files)."""
    return [line for line in read_module_program_log(None, program_log_path(wine))
            if line[0].endswith(" incomplete")]


def folder_files(folder):
    if not os.path.isdir(folder):
        return None
    return {name: open(os.path.join(folder, name), "rb").read() for name in os.listdir(folder)}


def arriving(wine, module_id):
    """Whether a downloader marks the module as still arriving (the updater
    then leaves it alone), as the core tells it."""
    result = wine.run("core_probe.exe", ["arriving", UPDATER_UPDATES, f"{module_id:x}"])
    assert result.exit_code in (0, 1), result
    return result.exit_code == 0


def chains(points):
    """The kill points in chains of CHAIN, each chain's points in the order
    they are tried."""
    return [points[start:start + CHAIN] for start in range(0, len(points), CHAIN)]


class Tally:
    """What the kills of one program showed."""

    def __init__(self):
        self.points = []
        self.kills = 0
        self.lost_lines = 0
        self.half_modules = []


def kill_runs(program, default_points, seed):
    """Runs the program's chains of kills; returns the tally."""
    program.prepare()
    whole = program.run(None)
    assert whole.exit_code == program.whole_exit_code, whole.exit_code
    program.check_whole()
    total = whole.changes
    tally = Tally()
    tally.points = kill_points(total, kill_point_count(default_points), seed)
    for chain in chains(tally.points):
        program.prepare()
        for point in chain:
            kill = program.run(point)
            if not kill.killed:
                break
            tally.kills += 1
            tally.lost_lines += program.lost_lines()
            tally.half_modules += program.half_modules()
        completed = program.run(None)
        if completed.exit_code != program.whole_exit_code:
            # The lock was abandoned: that run ended at once.
            assert (completed.exit_code, completed.changes) == (0, 0), (chain, completed.changes)
            assert program.run(None).exit_code == program.whole_exit_code, chain
        tally.lost_lines += program.lost_lines()
        tally.half_modules += program.half_modules()
        program.check_whole()
    return tally


def assert_nothing_lost(label, program, seed, default_points=12):
    tally = kill_runs(program, default_points, seed)
    print(f"{label}: {tally.kills} kills at {len(tally.points)} points {tally.points}, "
          f"{tally.lost_lines} lost lines, {len(tally.half_modules)} half modules")
    assert tally.half_modules == [], tally.half_modules
    assert tally.lost_lines == 0


class WebDownloader:
    """VORNADownloaderWeb with three modules to bring (one with a START.EXE
    that says yes, one whose START.EXE says no, one without) and one the
    server does not have (an error-log line every run)."""

    whole_exit_code = 1

    def __init__(self, wine):
        self.wine = wine
        self.description = {"keys": [NO_COMMON_MODULES, {"key": "productA", "modules": [
            module("normal", "開始する修正", "a1", "2009.01.01 00:00"),
            module("normal", "断る修正", "a2", "2009.01.02 00:00"),
            module("normal", "普通の修正", "a3", "2009.01.03 00:00"),
            module("normal", "ない修正", "a4", "2009.01.04 00:00"),
        ]}]}
        self.files = {0xa1: module_program_files(wine.bin_dir, start_exit=0, data_bytes=65536),
                      0xa2: module_program_files(wine.bin_dir, start_exit=3, data_bytes=65536),
                      0xa3: module_program_files(wine.bin_dir, data_bytes=65536)}
        self.seeded = seeded_log("VORNADownloader.exe")
        self.new_table = None
        self.web_run = None

    def prepare(self):
        self.wine.reset()
        clear_program_log(self.wine)
        self.web_run = WebDownloaderRun(self.wine, "kill_web", self.description,
                                        {"productA": ("製品A", [])})
        for module_id, files in self.files.items():
            self.web_run.package(f"{module_id:x}", files)
        with open(self.web_run.table, "wb") as out:
            out.write(OLD_TABLE)
        with open(os.path.join(self.wine.client_data_dir, ERROR_LOG), "wb") as out:
            out.write(self.seeded)

    def run(self, point):
        with KillAtChange(self.wine, self.wine.client_data_dir, point) as kill:
            kill.exit_code = self.web_run.run(lambda process: kill.watch(process.pid),
                                              extra_env={"MODULE_PROGRAM_LOG": PROGRAM_LOG})
        return kill

    def table(self):
        path = self.web_run.table
        return open(path, "rb").read() if os.path.exists(path) else None

    def check_whole(self):
        if self.new_table is None:
            self.new_table = self.table()
        assert self.table() == self.new_table
        assert sorted(os.listdir(self.web_run.updates)) == sorted(
            [f"{0xa1:016x}", f"{0xa3:016x}", TABLE]), os.listdir(self.web_run.updates)
        assert self.half_modules() == []

    def lost_lines(self):
        return len(lost_lines(self.wine, ERROR_LOG, self.seeded))

    def half_modules(self):
        """The modules a table lists whose folder is not the package's files,
        and a table that is neither the old nor the new one."""
        table = self.table()
        assert table in (OLD_TABLE, self.new_table, None), table
        half = incomplete_runs(self.wine)
        if table != self.new_table:
            return half
        for module_id in (0xa1, 0xa3):
            found = folder_files(self.web_run.module_folder(module_id))
            if found != self.files[module_id]:
                half.append((module_id, sorted(found or {})))
        return half


def test_the_web_downloader_killed_at_many_points_loses_nothing(wine):
    assert_nothing_lost("web downloader", WebDownloader(wine), seed=20)


class FolderDownloader:
    """VORNADownloader with a distribution folder of three pending modules
    (one with a START.EXE that says yes, one whose START.EXE says no, one
    without) and one whose folder is missing (an error-log line every
    run)."""

    whole_exit_code = 1

    def __init__(self, wine):
        self.wine = wine
        self.files = {0xb1: module_program_files(wine.bin_dir, start_exit=0, data_bytes=65536),
                      0xb2: module_program_files(wine.bin_dir, start_exit=3, data_bytes=65536),
                      0xb3: module_program_files(wine.bin_dir, data_bytes=65536)}
        self.entries = [folder_table_entry("productA", module_id, f"修正 {module_id:x}")
                        for module_id in (0xb1, 0xb2, 0xb3, 0xb4)]
        self.seeded = {ERROR_LOG: seeded_log(FOLDER_PROGRAM), STEP_LOG: seeded_log(FOLDER_PROGRAM)}
        self.machine = None

    def prepare(self):
        self.wine.reset()
        clear_program_log(self.wine)
        if self.machine:
            self.machine.clean_up()
        self.machine = FolderDownloaderMachine(self.wine)
        self.new_table = self.machine.distribution(entries=self.entries, modules=self.files)
        os.makedirs(self.machine.updates)
        with open(os.path.join(self.machine.updates, TABLE), "wb") as out:
            out.write(OLD_TABLE)
        for name, lines in self.seeded.items():
            with open(os.path.join(self.wine.client_data_dir, name), "wb") as out:
                out.write(lines)

    def run(self, point):
        with KillAtChange(self.wine, self.wine.client_data_dir, point) as kill:
            process = self.wine.spawn(FOLDER_PROGRAM, [f"/basefolder={DISTRIBUTION}"],
                                      extra_env={"MODULE_PROGRAM_LOG": PROGRAM_LOG})
            kill.watch(process.pid)
            kill.exit_code = process.wait(timeout=120)
        return kill

    def table(self):
        path = os.path.join(self.machine.updates, TABLE)
        return open(path, "rb").read() if os.path.exists(path) else None

    def check_whole(self):
        assert self.table() == self.new_table
        assert sorted(os.listdir(self.machine.updates)) == sorted(
            [f"{0xb1:016x}", f"{0xb3:016x}", TABLE]), os.listdir(self.machine.updates)
        assert self.half_modules() == []

    def lost_lines(self):
        return sum(len(lost_lines(self.wine, name, lines)) for name, lines in self.seeded.items())

    def half_modules(self):
        """The modules that the updater would run now (the table lists them,
        their folder holds a setup and no downloader marks them as still
        arriving) but whose folder is not whole."""
        table = self.table()
        assert table in (OLD_TABLE, self.new_table), table
        half = incomplete_runs(self.wine)
        if table != self.new_table:
            return half
        for module_id, files in self.files.items():
            found = folder_files(os.path.join(self.machine.updates, f"{module_id:016x}"))
            if found is not None and "setup.exe" in found and found != files and \
                    not arriving(self.wine, module_id):
                half.append((module_id, sorted(found)))
        return half


def test_the_folder_downloader_killed_at_many_points_loses_nothing(wine):
    assert_nothing_lost("folder downloader", FolderDownloader(wine), seed=30)


class Updater:
    """VORNAUpdater (the driver with short waits) applying three pending
    modules in one pass: one whose setup records it, one whose setup fails,
    one whose check program says "not yet" once and whose setup asks for a
    restart. The monitor's side (monitor_probe) dies with it."""

    whole_exit_code = 1

    def __init__(self, wine):
        self.wine = wine
        self.files = {
            0xc1: module_program_files(wine.bin_dir, setup_records=applied_update_key("productA", 0xc1),
                                       data_bytes=65536),
            0xc2: module_program_files(wine.bin_dir, setup_exit=1603, data_bytes=65536),
            0xc3: module_program_files(wine.bin_dir, check_exit=[1, 0], setup_exit=3010,
                                       setup_records=applied_update_key("productA", 0xc3),
                                       data_bytes=65536)}
        self.seeded = {ERROR_LOG: seeded_log(UPDATER), STEP_LOG: seeded_log(UPDATER),
                       UPDATE_LOG: seeded_log("00000000000000aa")}
        self.machine = None

    def prepare(self):
        self.wine.reset()
        clear_program_log(self.wine)
        self.machine = UpdaterMachine(self.wine, {"productA": ("製品A", [])})
        self.machine.table(*[table_entry("productA", "normal", module_id, f"修正 {module_id:x}",
                                         "2009.01.01 00:00") for module_id in self.files])
        for module_id, files in self.files.items():
            self.machine.module(module_id, files)
        for name, lines in self.seeded.items():
            with open(os.path.join(self.wine.client_data_dir, name), "wb") as out:
                out.write(lines)

    def run(self, point):
        """An updater started, then told to apply; exit code 1 when the pass
        came to its end."""
        with KillAtChange(self.wine, self.wine.client_data_dir, point) as kill:
            updater = self.wine.spawn("updater_driver.exe", list(FAST_TIMINGS),
                                      extra_env={"MODULE_PROGRAM_LOG": PROGRAM_LOG})
            kill.watch(updater.pid)
            kill.exit_code = 0
            try:
                if self._started(updater):
                    probe = self.wine.run("monitor_probe.exe",
                                          ["apply", UPDATER_UPDATES + "\\" + TABLE, "20000"],
                                          timeout=180)
                    kill.exit_code = int(probe.stdout.splitlines()[-1:] == ["done"])
            finally:
                self.machine.end_updater(updater)
        return kill

    def _started(self, updater):
        """Whether the updater began its polls (a new "Step 0"), or ended
        (it met the lock abandoned), or was killed meanwhile."""
        before = self.step_zeros()
        deadline = time.monotonic() + 30
        while self.step_zeros() == before:
            if updater.poll() is not None or time.monotonic() > deadline:
                return False
            time.sleep(0.05)
        return True

    def step_zeros(self):
        path = os.path.join(self.wine.client_data_dir, STEP_LOG)
        return open(path, "rb").read().count(b"\tStep 0\r\n") if os.path.exists(path) else 0

    def check_whole(self):
        # Another pass finds nothing left to do: the two setups that record
        # their update are applied, and the failed one is not tried again.
        kill = self.run(None)
        assert kill.exit_code == 1
        assert self.half_modules() == []

    def lost_lines(self):
        return sum(len(lost_lines(self.wine, name, lines)) for name, lines in self.seeded.items())

    def half_modules(self):
        """Programs that ran from a module folder that was not whole."""
        return incomplete_runs(self.wine)


def test_the_updater_killed_at_many_points_in_a_pass_loses_nothing(wine):
    assert_nothing_lost("updater", Updater(wine), seed=40)


def test_the_updater_never_runs_a_module_a_killed_folder_downloader_left_half_copied(wine):
    """The folder downloader copies the table before the modules: killed in
    the middle of a module's copy, it leaves a table that lists a module half
    there. The updater's next pass leaves that module alone; the next folder
    download completes it, and then the updater applies it whole."""
    program = FolderDownloader(wine)
    program.prepare()
    whole = program.run(None)
    # The moment the first module's setup lands in its folder, before the
    # files it needs.
    setup = os.path.join(program.machine.updates, f"{0xb1:016x}", "setup.exe")
    landed = [number for number, (path, mask) in enumerate(whole.operations, start=1)
              if path == setup and mask & IN_MOVED_TO]
    program.prepare()
    assert program.run(landed[0]).killed
    assert sorted(folder_files(os.path.dirname(setup))) != sorted(program.files[0xb1])
    assert program.table() == program.new_table

    def updater_machine():
        # The updater's machine reads its own lines from the logs alone.
        for name in (ERROR_LOG, STEP_LOG):
            os.unlink(os.path.join(wine.client_data_dir, name))
        return UpdaterMachine(wine, {"productA": ("製品A", [])})

    machine = updater_machine()
    with machine.updater():
        machine.apply()
    assert not [name for name, _ in machine.programs_started() if name.endswith(" INCOMPLETE")]
    assert f"{0xb1:016x}" not in [command.split("\\")[-2] for name, command in
                                   machine.programs_started() if name.startswith("SETUP")]

    assert program.run(None).exit_code == 1
    machine = updater_machine()
    with machine.updater():
        reports = machine.apply()
    assert (200, 0xb1, "修正 b1") in reports, reports
    assert not [name for name, _ in machine.programs_started() if name.endswith(" INCOMPLETE")]
