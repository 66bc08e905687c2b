"""Peak memory of each program in its main job under Wine, against an empty
Win32 program with the same libraries loaded (empty_window.exe, baselines/)
plus 4 MiB, in the same prefix and run.

  web downloader       VORNADownloaderWeb.exe over 20 keys x 10 modules, all
                       unpacked already (the key list, 21 module lists, the
                       table of 200 modules)
  folder downloader    VORNADownloader.exe copying 200 modules of 20 keys from
                       a distribution folder
  updater              updater_driver.exe (VORNAUpdater's program with a
                       100 ms poll period) through an apply pass of 20 modules
  monitor              monitor_driver.exe (VORNAMonitor's program with short
                       waits) through a cycle: the apply command, five
                       reports, its icon in the notification area
  balloon              VORNABalloon.exe showing a balloon until it has faded in
  reboot reminder      VORNAMonitorReboot.exe with its icon shown

The peak is the program's VmHWM (processes.py): polled while it runs and,
for a program that ends on its own, the maximum the kernel reports when it
is reaped. The libraries are those mapped into the program's process while
it ran; empty_window.exe loads them all, shows its window, and is measured
the same way once it has painted. BENCH_MEMORY_RUNS rounds (default 3).
A smoke run takes one round of smaller jobs (2 keys x 2 modules, 2 modules).
"""

import os
import shutil
import time

from distribution_tables import table_bytes, table_entry
from figures import BenchFailure, Figure, log
from module_packages import module_program_files, write_files
from monitor_machine import (FAST_ICON_PAUSE_MS, FAST_START_MS, FAST_WATCHDOG_MS, MONITOR,
                             MonitorMachine)
from processes import PeakWatch, end_window, spawn_watched, where_the_memory_goes
from tray import TrayProbe
from update_service import UpdateService, product_registry
from updater_machine import UpdaterMachine

import balloon_start
import downloads

TITLE = "Peak memory against an empty Win32 program"
NEEDS_WINE = True

ALLOWANCE_KIB = 4 * 1024
EMPTY = "empty_window.exe"
EMPTY_CLASS = "EmptyBenchWindow"
SETTLE_S = 0.5
DISTRIBUTION = "C:\\Distribution"
REMINDER_CLASS = "com.nortavi.paveonlineupdate.li.monitor.reboot.window.class"
MONITOR_REPORTS = ("100:a1", "200:a1", "300:a1", "400:a2", "done")


def wait_for(condition, what, timeout=60):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise BenchFailure(f"{what} did not happen within {timeout} s")
        time.sleep(0.05)


# -- the programs' jobs: each returns the Watched figures of the program -------------


def web_downloader(run, sizes):
    keys, modules = sizes["keys"]
    case = downloads.KeysCase(keys, modules)
    work_dir = run.work_dir("memory")
    service = UpdateService(os.path.join(work_dir, "service"), run.pki_dir)
    case.publish(service)
    with service.server() as server:
        run.wine.load_registry(server.proxy_registry())
        return downloads.run_program(run.wine, case, work_dir, details=True)[0]


def folder_downloader(run, sizes):
    keys, modules = sizes["keys"]
    wine = run.wine
    names = [f"product{number:02d}" for number in range(1, keys + 1)]
    wine.load_registry(product_registry({key: (f"製品 {key}", []) for key in names}))
    folder = os.path.join(wine.drive_c, DISTRIBUTION[3:])
    shutil.rmtree(folder, ignore_errors=True)
    entries, module_ids = [], []
    for index, key in enumerate(names, start=1):
        for number in range(1, modules + 1):
            module_id = (index << 8) | number
            module_ids.append(module_id)
            entries.append(table_entry(key, "normal", module_id, f"{key} 修正 {module_id:x}",
                                       "2009.01.02 10:00"))
            write_files(os.path.join(folder, f"{module_id:016x}"),
                        {"setup.exe": b"a module's setup\r\n"})
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "DistributionInfo.tbl"), "wb") as out:
        out.write(table_bytes(*entries))
    watched = spawn_watched(wine, "VORNADownloader.exe", [f"/basefolder={DISTRIBUTION}"],
                            details=True).finish(300)
    updates = os.path.join(wine.client_data_dir, "updates")
    copied = [name for name in os.listdir(updates) if name != "DistributionInfo.tbl"]
    if watched.exit_code != 1 or len(copied) != len(module_ids):
        raise BenchFailure(f"VORNADownloader.exe ended with {watched.exit_code} and copied "
                           f"{len(copied)} modules, not {len(module_ids)}")
    return watched


def updater(run, sizes):
    wine = run.wine
    ids = [0xA000 + number for number in range(sizes["pass"])]
    machine = UpdaterMachine(wine, {"productA": ("製品A", [])})
    machine.table(*(table_entry("productA", "normal", module_id, f"修正 {module_id:x}",
                                "2009.01.01 00:00") for module_id in ids))
    files = module_program_files(run.bin_dir, check_exit=0)
    for module_id in ids:
        machine.module(module_id, files)
    with machine.updater() as process:
        watch = PeakWatch(process, "updater_driver.exe", details=True)
        reports = machine.apply()
    watched = watch.finish(60)
    if reports is None or len(reports) != len(ids) + 1:
        raise BenchFailure(f"the updater's pass reported {reports}")
    return watched


def monitor(run, sizes):
    machine = MonitorMachine(run.wine)
    machine.table(table_entry("productA", "normal", 0xA1, "修正1", "2009.01.01 00:00"),
                  table_entry("productA", "normal", 0xA2, "修正2", "2009.01.01 00:00"))
    timings = [FAST_START_MS, FAST_ICON_PAUSE_MS, FAST_WATCHDOG_MS]
    with TrayProbe(run.wine), machine.updater(*MONITOR_REPORTS) as probe:
        watched = spawn_watched(run.wine, os.path.join(machine.folder, MONITOR),
                                [str(ms) for ms in timings], details=True).finish(180)
        sent = probe.output()
    if watched.exit_code != 0 or len(sent) != len(MONITOR_REPORTS) + 1:
        raise BenchFailure(f"the monitor's cycle ended with {watched.exit_code}: {sent}")
    return watched


def balloon(run, sizes):
    wine = run.wine
    # Watched from the start that balloon_start.py times, until it has faded in.
    process, _ = balloon_start.watched_start(wine, "balloon-watch", "VORNABalloon.exe",
                                             ["/c", "/to"], balloon_start.BALLOON_MOMENTS)
    watch = PeakWatch(process, "VORNABalloon.exe", details=True)
    time.sleep(SETTLE_S)
    wine.run("VORNABalloon.exe", ["/q"])
    watched = watch.finish(60)
    if watched.exit_code != 0:
        raise BenchFailure(f"VORNABalloon.exe ended with {watched.exit_code}")
    return watched


def reboot_reminder(run, sizes):
    wine = run.wine
    with TrayProbe(wine) as tray:
        watch = spawn_watched(wine, "VORNAMonitorReboot.exe", details=True)
        tray.wait_for_icon()
        time.sleep(SETTLE_S)
        end_window(wine, REMINDER_CLASS, watch.ended)
        watched = watch.finish(60)
    if watched.exit_code != 0:
        raise BenchFailure(f"VORNAMonitorReboot.exe ended with {watched.exit_code}")
    return watched


JOBS = (
    ("web_downloader", "VORNADownloaderWeb.exe", web_downloader),
    ("folder_downloader", "VORNADownloader.exe", folder_downloader),
    ("updater", "VORNAUpdater's program", updater),
    ("monitor", "VORNAMonitor's program", monitor),
    ("balloon", "VORNABalloon.exe", balloon),
    ("reboot_reminder", "VORNAMonitorReboot.exe", reboot_reminder),
)


# -- the baseline ------------------------------------------------------------------------


def empty_program(wine, libraries):
    """empty_window.exe with the libraries loaded, measured once painted."""
    ready = os.path.join(wine.drive_c, "empty_ready")
    if os.path.exists(ready):
        os.unlink(ready)
    watch = spawn_watched(wine, EMPTY, ["--ready", "C:\\empty_ready", *sorted(libraries)],
                          details=True)
    wait_for(lambda: os.path.exists(ready) or watch.process.poll() is not None,
             f"{EMPTY}'s first paint")
    time.sleep(SETTLE_S)
    end_window(wine, EMPTY_CLASS, watch.ended)
    watched = watch.finish(60)
    if watched.exit_code != 0 or not os.path.exists(ready):
        raise BenchFailure(f"{EMPTY} ended with {watched.exit_code} (a library it could not "
                           f"load: {sorted(libraries)})")
    return watched


def measure(run):
    wine = run.wine
    rounds = run.runs(3, "BENCH_MEMORY_RUNS")
    sizes = {"keys": (2, 2), "pass": 2} if run.smoke else {"keys": (20, 10), "pass": 20}
    figures = []
    for key, name, job in JOBS:
        figure = Figure(f"memory.{key}", f"Peak memory, {name}",
                        "empty_window.exe with the same libraries + 4 MiB", "<=", 1.0)
        peaks, empties = [], []
        for _ in range(rounds):
            wine.reset()
            program = job(run, sizes)
            libraries = program.libraries - {name.lower()}
            empty = empty_program(wine, libraries)
            figure.add(program.peak_kib, empty.peak_kib + ALLOWANCE_KIB)
            peaks.append(program.peak_kib)
            empties.append(empty.peak_kib)
        median = lambda values: sorted(values)[len(values) // 2]  # noqa: E731
        figure.measured = (f"{median(peaks) / 1024:.1f} MiB, empty program "
                           f"{median(empties) / 1024:.1f} MiB ({len(libraries)} libraries)")
        log(f"{name}: peak {median(peaks) / 1024:.1f} MiB, empty program with its "
            f"{len(libraries)} libraries {median(empties) / 1024:.1f} MiB: {sorted(libraries)}")
        log("  resident beyond the empty program's, by mapping (KiB): " +
            where_the_memory_goes(program.resident, empty.resident))
        figures.append(figure)
    return figures
