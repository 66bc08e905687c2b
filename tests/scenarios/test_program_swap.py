"""A program swapped between its check and its start: another program
(file_swapper.exe, tests/harness/swap_attempt.py) tries, the moment the
client closes the file after reading it for its signature check and while
the client waits there, to put an unsigned program of its own in its place,
by every way a file can be swapped: writing over it, renaming another file
over it, deleting it, and renaming its folder aside, twenty times each. The
client holds the file (and the folders above it) from before its check
until it has started it, so every try is refused, and the program that runs
is the one that was checked."""

import os

from distribution_tables import table_entry as updater_table_entry
from folder_downloader_machine import DISTRIBUTION, FolderDownloaderMachine, table_entry
from module_packages import module_program_files, read_module_program_log
from swap_attempt import ROUNDS, SwapAttempt
from update_service import module
from updater_machine import UpdaterMachine
from web_downloader_run import NO_COMMON_MODULES, WebDownloaderRun

ALL_WAYS = {"write", "replace", "delete", "folder"}
MODULE_ID = 0xa1
PROGRAM_LOG = "C:\\module_programs.log"


def folder_downloader_start_program(wine, swap_target):
    """The folder downloader's START.EXE; the run's outcome."""
    with FolderDownloaderMachine(wine) as machine:
        machine.distribution(entries=[table_entry("productA", MODULE_ID, "修正1")],
                             modules={MODULE_ID: module_program_files(wine.bin_dir, start_exit=0)})
        os.makedirs(machine.updates)
        target = os.path.join(machine.module_folder(MODULE_ID), "START.EXE")
        with swap_target(target) as swap:
            process = wine.spawn("VORNADownloader.exe", [f"/basefolder={DISTRIBUTION}"],
                                 extra_env={"MODULE_PROGRAM_LOG": PROGRAM_LOG})
            swap.watch(process.pid)
            exit_code = process.wait(timeout=120)
        return exit_code, swap


def web_downloader(wine, swap_target, file_name):
    """The web downloader's package ("a1.exe") or START.EXE."""
    description = {"keys": [NO_COMMON_MODULES, {"key": "productA", "modules": [
        module("normal", "修正1", "a1", "2009.01.01 00:00")]}]}
    run = WebDownloaderRun(wine, "program_swap", description, {"productA": ("製品A", [])})
    run.package("a1", module_program_files(wine.bin_dir, start_exit=0))
    target = (os.path.join(run.module_folder(MODULE_ID), "START.EXE") if file_name == "START.EXE"
              else os.path.join(run.updates, file_name))
    with swap_target(target) as swap:
        exit_code = run.run(lambda process: swap.watch(process.pid),
                            extra_env={"MODULE_PROGRAM_LOG": PROGRAM_LOG})
    return exit_code, swap


def updater(wine, swap_target, program):
    """The updater's CHECK.EXE or SETUP.EXE; the reports of the pass."""
    machine = UpdaterMachine(wine, {"productA": ("製品A", [])})
    machine.table(updater_table_entry("productA", "normal", MODULE_ID, "修正1", "2009.01.01 00:00"))
    # The check program says "not yet" twice: it stays held through its rounds.
    machine.module(MODULE_ID, module_program_files(wine.bin_dir, check_exit=[1, 1, 0]))
    name = "CHECK.EXE" if program == "CHECK.EXE" else "setup.exe"
    with swap_target(os.path.join(machine.module_folder(MODULE_ID), name)) as swap:
        with machine.updater() as process:
            swap.watch(process.pid)
            reports = machine.apply()
    return reports, swap


def test_a_program_swapped_after_its_check_never_runs(wine):
    passes = [(100, MODULE_ID, "修正1"), (200, MODULE_ID, "修正1"), (300, MODULE_ID, "修正1")]
    in_pass = ["CHECK.EXE"] * 3 + ["SETUP.EXE"]
    cases = [
        # (what is swapped, the run, what the run ends with, the module
        # programs that ran)
        ("folder downloader START.EXE", folder_downloader_start_program, 1, ["START.EXE"]),
        ("web downloader package", lambda w, s: web_downloader(w, s, "a1.exe"), 1, ["START.EXE"]),
        ("web downloader START.EXE", lambda w, s: web_downloader(w, s, "START.EXE"), 1,
         ["START.EXE"]),
        ("updater CHECK.EXE", lambda w, s: updater(w, s, "CHECK.EXE"), passes, in_pass),
        ("updater SETUP.EXE", lambda w, s: updater(w, s, "SETUP.EXE"), passes, in_pass),
    ]
    program_log = os.path.join(wine.drive_c, PROGRAM_LOG[3:])
    for case, run, outcome, programs in cases:
        wine.reset()
        if os.path.exists(program_log):
            os.unlink(program_log)
        watched = wine.client_data_dir
        os.makedirs(watched, exist_ok=True)

        result, swap = run(wine, lambda target: SwapAttempt(wine, target, watched))

        assert swap.triggered.is_set(), case
        # Every way was tried, and refused, between the check and the start.
        assert (swap.swapped, swap.refused) == (None, {way: ROUNDS for way in ALL_WAYS}), case
        assert swap.swapped_program_ran() == [], case
        assert result == outcome, (case, result)
        # The checked programs ran, each as often as the run asks for it.
        started = [name.upper() for name, _ in read_module_program_log(None, program_log)]
        assert started == programs, (case, started)
