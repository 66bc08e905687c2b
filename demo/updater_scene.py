"""Scene: the update service and the updater apply what the downloaders
brought.

The updates folder holds three downloaded modules and the distribution
table. The update service is registered with Windows' service manager and
started: it starts VORNAUpdater.exe, which polls every 10 seconds for a
command of the monitor. A stand-in for the monitor (monitor_probe.exe, a test
tool that plays the monitor's side of the two pipes) commands the apply pass
and prints the updater's reports as the monitor receives them.
"""

import os
import time

from client_logs import ERROR_LOG, STEP_LOG, UPDATE_LOG
from demo_machine import COMMON_FOLDER_NAME, SHARED_FILE, prepare_machine
from distribution_tables import table_entry, target_line
from module_packages import module_program_files
from presentation import heading, introduce, show_folder, show_lines, text_lines
from update_service import KEY_ROOT
from updater_machine import STATUS_NAMES, UPDATER_CLASS, UpdaterMachine, module_folder_name

SERVICE = "Nortavi PaveOnlineUpdateLI Client"
# (key, ID, name, kind, target version, CHECK.EXE's exit codes, SETUP.EXE's exit code)
MODULES = [
    ("qcharter", 0x0103, "Q-Charter 2009 帳票の追加", "normal", None, [1, 0], 0),
    ("pavecommon", 0x0201, "共通部品 1.2.3.5", "common", "1.2.3.5", None, 3010),
    ("brixviewer", 0x0301, "BRIX Viewer 表示の修正", "normal", None, None, 0),
]


def sc(wine, *args):
    return wine.run(os.path.join(wine.drive_c, "windows", "system32", "sc.exe"), list(args),
                    timeout=60)


def prepare(wine):
    wine.reset()
    prepare_machine(wine)
    machine = UpdaterMachine(wine, {})
    entries = []
    for key, module_id, name, kind, version, check_exit, setup_exit in MODULES:
        target = target_line(COMMON_FOLDER_NAME, SHARED_FILE, version) if version else ""
        entries.append(table_entry(key, kind, module_id, name, "2009.06.01 10:00", target))
        # A product's setup records its update under the product's key.
        records = None
        if key != "pavecommon":
            records = (KEY_ROOT.replace("HKLM32\\", "SOFTWARE\\") +
                       f"\\{key}\\ID\\{module_folder_name(module_id)}")
        machine.module(module_id, module_program_files(wine.bin_dir, setup_exit=setup_exit,
                                                       check_exit=check_exit,
                                                       setup_records=records))
    machine.table(*entries)
    return machine


def play(wine, work_dir, pki_dir):
    del work_dir, pki_dir
    introduce(
        "The update service and the updater: applying the modules", __doc__,
        "Q-Charter 2009 帳票の追加 (0103) has a CHECK.EXE that says \"not now\" once: the",
        "updater reports that it waits, pauses 15 seconds and asks again. 共通部品 1.2.3.5",
        "(0201) needs a restart to finish (its setup ends with 3010). BRIX Viewer 表示の修正",
        "(0301) simply applies. The whole pass takes about half a minute.")
    machine = prepare(wine)
    heading("The updates folder before the pass")
    show_folder(machine.updates)

    service = wine.windows_path(wine.program("VORNAService.exe"))
    sc(wine, "create", SERVICE, "binpath=", f"\"{service}\"")
    try:
        started = sc(wine, "start", SERVICE)
        heading(f"sc start \"{SERVICE}\" ended with exit code {started.exit_code}")
        print("The service started VORNAUpdater.exe from its own folder, hidden; the updater")
        print("took its machine-wide lock, wrote step 0 and now polls every 10 seconds.")
        machine.wait_for_step_log("Step 0")

        heading("monitor_probe.exe apply: the monitor's command and the updater's reports")
        print("The command waits in the updater pipe until the updater's next poll takes it")
        print("(the monitor gives it 50 seconds). Then every report as the monitor receives")
        print("it: status, update ID and the display name from the distribution table.")
        print()
        began = time.monotonic()
        reports = machine.apply(watchdog_ms=50000, timeout=300)
        for status, module_id, name in reports or []:
            print(f"  {status} {STATUS_NAMES.get(status, '?'):<24} {module_folder_name(module_id)}  {name}")
        print(f"  (the updater was done {time.monotonic() - began:.0f} s after the command)")
    finally:
        sc(wine, "stop", SERVICE)
        # Stopping the service leaves the updater running, as on a real
        # machine; the demonstration ends it too.
        wine.run("window_probe.exe", ["end", UPDATER_CLASS, "30000"], timeout=60)
        sc(wine, "delete", SERVICE)

    heading("VORNAStep.log, in run order")
    print("Step 0 at the start; 1 and 2 for the poll that read the command; 3 to 6 for")
    print("the pass (3: products are installed, 4: table read, 5: the updates, 6: done).")
    print()
    show_lines(list(reversed(text_lines(machine.client_path(STEP_LOG)))), "no step log")

    heading("VORNAUpdate.log")
    print("The updates whose setups recorded them under their product's key: the shared")
    print("component has no product key of its own, so it is applied but not listed.")
    print()
    show_lines(text_lines(machine.client_path(UPDATE_LOG)), "no update log")

    logs = machine.client_path("logs")
    heading("The setup logs (client data folder\\logs)")
    print("Each setup was started with \"/S /N /L <its log>\" and wrote its log there.")
    print()
    if os.path.isdir(logs):
        show_folder(logs)
    heading("The updates folder after the pass")
    print("Every module folder that was tried is gone; the table stays (the downloaders")
    print("rewrite it). The updater never changes the table.")
    print()
    show_folder(machine.updates)
    heading("VORNAError.log")
    show_lines(text_lines(machine.client_path(ERROR_LOG)), "no error log")

    expected = [(100, 0x103), (200, 0x103), (200, 0x201), (200, 0x301), (400, 0x301)]
    left = sorted(name for name in os.listdir(machine.updates) if name != "DistributionInfo.tbl")
    return [(status, module_id) for status, module_id, _ in reports or []] == expected and not left
