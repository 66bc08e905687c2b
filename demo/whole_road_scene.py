"""Scene: the whole road, from the update server to the user's screen.

The machine's three products get their updates the way they do in an
organisation: the installed VORNADownloaderWeb.exe fetches them from the
update server, the update service the package installed and started keeps
VORNAUpdater.exe running with its rights, and in
the user's desktop (one Wine desktop with a taskbar on the test display)
VORNAMonitor reads the administrator's policy, tells the updater to apply
the modules, and shows what happens: its icon in the notification area and,
as the administrator enabled balloon windows, VORNABalloon.exe's
notifications; a setup that needs a restart brings VORNAMonitorReboot.exe.
Every program is the real one; only the monitor's five-minute wait after its
start is shortened to five seconds (monitor_driver.exe, the monitor's
program with shorter waits, put beside the installed programs so that it
starts the installed balloon program and reboot reminder: the shipped
VORNAMonitor.exe has no switch for its waits).
"""

import os
import shutil
import time

from client_logs import STEP_LOG, UPDATE_LOG
from client_package import SERVICE
from demo_machine import COMMON_FOLDER_NAME, SHARED_FILE, installed, prepare_machine
from module_packages import make_module_package, module_program_files
from monitor_machine import UPDATE_POLICY
from presentation import heading, introduce, show_folder, show_lines, text_lines
from update_service import UpdateService, applied_update_key, module
from windows_service import service_state

DESKTOP = "/desktop=PAVE,1024x768"
REBOOT_CLASS = "com.nortavi.paveonlineupdate.li.monitor.reboot.window.class"
MONITOR_TIMINGS = ("5000", "3000", "50000")  # start, icon pause, updater deadline (ms)
SHARED_TARGET = {"folder": COMMON_FOLDER_NAME, "name": SHARED_FILE}

DESCRIPTION = {"keys": [
    {"key": "qcharter", "modules": [
        module("normal", "Q-Charter 2009 帳票の追加", "0103", "2009.05.20 11:00"),
    ]},
    {"key": "pavecommon", "modules": [
        module("common", "共通部品 1.2.3.5", "0201", "2009.04.01 08:00",
               targets=[dict(SHARED_TARGET, version="1.2.3.5")]),
    ]},
    {"key": "brixviewer", "modules": [
        module("normal", "BRIX Viewer 表示の修正", "0301", "2009.02.01 16:00"),
    ]},
]}
# Each module's programs: CHECK.EXE's exit codes in turn, SETUP.EXE's.
PROGRAMS = {"0103": ([1, 0], 0), "0201": (None, 3010), "0301": (None, 0)}
KEYS = {"0103": "qcharter", "0301": "brixviewer"}
# How long each setup runs: long enough for its "started" balloon to be seen
# (and pictured) before the next notification replaces it.
SETUP_TAKES_MS = 3000

# What the user sees in the balloon window of each option the monitor
# starts the balloon program with.
SEEN = {
    "/a": "a red balloon: the update cannot run now, close the applications",
    "/l": "an amber balloon: an update has started, with the caution note",
    "/r": "an amber balloon: restart the computer to finish",
    "/c": "a blue balloon: updating has completed",
    "/fnt": "the untrusted-file notice",
}
# From a balloon program's start to its window faded in.
BALLOON_SETTLE_S = 1.0
# From the reminder's close message to its process's end.
REMINDER_ENDS_S = 10


def prepare(wine, work_dir, pki_dir):
    """The machine (balloon windows enabled) and the server."""
    prepare_machine(wine)
    wine.load_registry({UPDATE_POLICY: {"Balloon": 1}})
    service = UpdateService(os.path.join(work_dir, "service"), pki_dir)
    service.publish(DESCRIPTION)
    for module_id, (check_exit, setup_exit) in PROGRAMS.items():
        records = None
        if module_id in KEYS:
            records = applied_update_key(KEYS[module_id], int(module_id, 16))
        make_module_package(wine, service.package_path(f"packages/{module_id}.exe"),
                            module_program_files(wine.bin_dir, check_exit=check_exit,
                                                 setup_exit=setup_exit, setup_records=records,
                                                 setup_takes_ms=SETUP_TAKES_MS))
    return service


def wine_processes(program):
    """{pid: [program, arguments...]} of the running Wine processes of a
    program: Wine gives each process its Windows arguments as its Linux
    ones."""
    found = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                args = cmdline.read().decode("utf-8", "replace").split("\0")
        except OSError:
            continue
        # The program's path may hold spaces ("C:\Program Files\...").
        if program.lower() in args[0].lower():
            found[int(pid)] = [arg for arg in args if arg]
    return found


def ended(program, within_s):
    """Whether no process of the program runs, waiting up to within_s for
    the last to end."""
    deadline = time.monotonic() + within_s
    while wine_processes(program) and time.monotonic() < deadline:
        time.sleep(0.1)
    return not wine_processes(program)


def watch_notifications(wine, screens):
    """Takes a picture of every balloon window the monitor brings up, until
    the monitor has ended; [(picture, what the user sees)]."""
    pictures, seen = [], set()
    deadline = time.monotonic() + 60
    while not wine_processes("monitor_driver.exe") and time.monotonic() < deadline:
        time.sleep(0.1)
    while True:
        monitor_running = bool(wine_processes("monitor_driver.exe"))
        for pid, args in sorted(wine_processes("VORNABalloon.exe").items()):
            if pid in seen:
                continue
            seen.add(pid)
            option = args[1] if len(args) > 1 else ""
            if option not in SEEN:
                continue  # "/q" closes the last balloon and shows nothing
            time.sleep(BALLOON_SETTLE_S)
            if not os.path.exists(f"/proc/{pid}"):
                continue  # a newer one closed it before it was fully shown
            path = os.path.join(screens, f"{len(pictures) + 1:02d}_{option.strip('/')}.png")
            wine.screenshot(path)
            pictures.append((path, SEEN[option]))
            print(f"  {len(pictures):2d}. {SEEN[option]}")
            print(f"      {path}")
        if not monitor_running:
            return pictures
        time.sleep(0.1)


def play(wine, work_dir, pki_dir):
    introduce(
        "The whole road: from the update server to the user's screen", __doc__,
        "The updater applies the modules oldest first: BRIX Viewer 表示の修正 (0301), then",
        "共通部品 1.2.3.5 (0201), whose setup needs a restart, then Q-Charter 2009 帳票の追加",
        "(0103), whose CHECK.EXE says \"not now\" once (the updater waits 15 seconds and",
        "asks again). The whole pass takes about half a minute.")
    service = prepare(wine, work_dir, pki_dir)
    screens = os.path.join(work_dir, "screens")
    shutil.rmtree(screens, ignore_errors=True)
    os.makedirs(screens)

    with service.server() as server:
        wine.load_registry(server.proxy_registry())
        downloaded = wine.run(installed(wine, "VORNADownloaderWeb.exe"), timeout=600)
    heading(f"1. VORNADownloaderWeb.exe ended with exit code {downloaded.exit_code}")
    print("The three modules lie unpacked in the updates folder, with the table.")
    print()
    updates = os.path.join(wine.client_data_dir, "updates")
    show_folder(updates)

    heading("2. The update service keeps the updater running")
    state = service_state(wine, SERVICE)
    print(f"The service \"{SERVICE}\" is {state}: the installation started it, and it")
    print("started VORNAUpdater.exe, which polls every 10 seconds for the monitor's command.")

    heading("3. The monitor in the user's desktop, and what the user sees")
    print("The monitor starts (its wait shortened to 5 s), reads Action (1, apply, from")
    print("the installed settings sample), takes the administrators' lock and tells the")
    print("updater to apply. Each new notification on the screen, and where its picture is:")
    print()
    monitor = installed(wine, "monitor_driver.exe")
    shutil.copyfile(wine.program("monitor_driver.exe"), monitor)
    explorer = wine.system_program("explorer.exe")
    desktop = wine.spawn(explorer, [DESKTOP, wine.windows_path(monitor), *MONITOR_TIMINGS])
    try:
        pictures = watch_notifications(wine, screens)
        # The reboot reminder stays: its icon asks for a restart.
        time.sleep(2)
        reminder = os.path.join(screens, f"{len(pictures) + 1:02d}_reboot_reminder.png")
        wine.screenshot(reminder)
        print(f"  {len(pictures) + 1:2d}. the monitor is done and gone; the reboot reminder's amber icon")
        print("      stays in the notification area (tooltip: restart the computer)")
        print(f"      {reminder}")
    finally:
        # The reminder lives in the user's desktop: it is closed from there.
        wine.run(explorer, [DESKTOP, wine.windows_path(
            wine.program("window_probe.exe")), "end", REBOOT_CLASS, "30000"], timeout=60)
        os.unlink(monitor)
        if desktop.poll() is None:
            desktop.kill()
        desktop.wait()

    heading("4. VORNAStep.log, in run order: the updater's steps and the monitor's")
    show_lines(list(reversed(text_lines(os.path.join(wine.client_data_dir, STEP_LOG)))),
               "no step log")
    heading("5. VORNAUpdate.log: the updates their setups recorded")
    show_lines(text_lines(os.path.join(wine.client_data_dir, UPDATE_LOG)), "no update log")
    heading("6. The updates folder after the pass: every module that was tried is gone")
    show_folder(updates)

    left = [name for name in os.listdir(updates) if name != "DistributionInfo.tbl"]
    kinds = [what for _, what in pictures]
    closed = ended("VORNAMonitorReboot.exe", REMINDER_ENDS_S)
    print(f"\nThe reboot reminder was closed: {closed}")
    return (downloaded.exit_code == 1 and not left and SEEN["/a"] in kinds and SEEN["/r"] in kinds
            and closed)
