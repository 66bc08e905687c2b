"""Module names that look like options of the balloon program, from the
distribution table through the updater and the monitor to the balloon
window on the screen: the real programs, the updater's and the monitor's
with shorter waits (updater_driver.exe, monitor_driver.exe), the balloon
program as shipped, and balloon windows enabled by the administrator."""

import os
import shutil

import balloons
from balloons import CANNOT_RUN, look
from distribution_tables import table_entry
from module_packages import module_program_files
from monitor_machine import BALLOON, REBOOT_REMINDER, RESIDENT_DOWNLOADER, MonitorMachine
from updater_machine import FAST_TIMINGS, UpdaterMachine
from wine import StartedProgram

# Each would choose another balloon, or none, if it were taken as an option.
NAMES = ("/r", "-q", "/c")
# The updater's pause after a refusing CHECK.EXE: as long as each module's
# "cannot run" balloon stays, before its setup's balloon replaces it.
CHECK_PAUSE_MS = "5000"


def test_a_module_named_like_an_option_gets_a_cannot_run_balloon_with_its_name(wine):
    updater = UpdaterMachine(wine, {"productA": ("製品A", [])})
    ids = [0xa1 + index for index in range(len(NAMES))]
    updater.table(*[table_entry("productA", "normal", module_id, name, "2009.01.01 00:00")
                    for module_id, name in zip(ids, NAMES)])
    for index, module_id in enumerate(ids):
        # Not now, then yes: report 100 once. The module programs count their
        # starts in one log, the CHECK.EXE of every module before included.
        refusing_once = [0] * (2 * index) + [1, 0]
        updater.module(module_id, module_program_files(wine.bin_dir, check_exit=refusing_once))
    monitor = MonitorMachine(wine, programs=(REBOOT_REMINDER, RESIDENT_DOWNLOADER))
    shutil.copy(wine.program(BALLOON), os.path.join(monitor.folder, BALLOON))
    monitor.policy(balloon=1)
    with updater.updater(args=FAST_TIMINGS[:2] + (CHECK_PAUSE_MS,)):
        with StartedProgram(monitor.spawn()) as program:
            for name in NAMES:
                balloons.wait_for_title(wine, name + "を\n実行できません")
                assert set(look(wine).children) == set(CANNOT_RUN.controls), name
            assert program.exit_code(timeout=120) == 0
    # The last balloon closed with the monitor's phase.
    assert balloons.is_gone(wine)
