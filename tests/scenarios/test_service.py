"""VORNAService under Wine's service manager ("sc create", "sc start", "sc
stop"): the updater it starts, what a stop leaves running, and the program
started by hand."""

import os
import shutil
import time

from client_logs import STEP_LOG, log_texts
from updater_machine import UPDATER, UPDATER_CLASS
from windows_service import sc, service_state, wait_for

SERVICE = "Nortavi PaveOnlineUpdateLI Client"
FOLDER = "C:\\Client Files"  # with a space, as "Program Files"




def updater_windows(wine):
    return wine.run("window_probe.exe", ["windows", UPDATER_CLASS]).stdout.split()


def test_the_service_keeps_one_updater_started_and_leaves_it_running_when_it_stops(wine):
    folder = os.path.join(wine.drive_c, "Client Files")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for program in ("VORNAService.exe", UPDATER):
        shutil.copy(wine.program(program), folder)
    # What "C:\Client Files\VORNAUpdater.exe" unquoted would start first.
    planted = os.path.join(wine.drive_c, "Client.exe")
    shutil.copy(wine.program("module_program.exe"), planted)
    planted_log = os.path.join(wine.drive_c, "module_program.log")
    for stale in (planted_log,):
        if os.path.exists(stale):
            os.unlink(stale)
    assert sc(wine, "create", SERVICE, "binpath=", f"\"{FOLDER}\\VORNAService.exe\"").exit_code == 0
    try:
        assert sc(wine, "start", SERVICE).exit_code == 0
        wait_for(lambda: service_state(wine, SERVICE) == "RUNNING")
        wait_for(lambda: log_texts(wine, STEP_LOG, UPDATER) == ["Step 0"])
        assert updater_windows(wine) == ["1", "visible", "0"]
        assert not os.path.exists(planted_log)

        assert sc(wine, "stop", SERVICE).exit_code == 0
        wait_for(lambda: service_state(wine, SERVICE) == "STOPPED")
        # The service does not end its updater.
        time.sleep(0.5)
        assert updater_windows(wine) == ["1", "visible", "0"]
    finally:
        wine.run("window_probe.exe", ["end", UPDATER_CLASS, "30000"], timeout=60)
        sc(wine, "stop", SERVICE)
        sc(wine, "delete", SERVICE)
        os.unlink(planted)
        shutil.rmtree(folder, ignore_errors=True)


def test_the_program_started_by_hand_ends_with_1_and_starts_nothing(wine):
    result = wine.run("VORNAService.exe", timeout=60)
    assert (result.exit_code, result.timed_out) == (1, False), result
    time.sleep(0.5)
    assert updater_windows(wine) == ["0"]
    assert log_texts(wine, STEP_LOG, UPDATER) == []
