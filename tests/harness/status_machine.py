"""VORNAStatus.exe as the scenarios run it, and what they prepare around
the updater's machine (updater_machine.py) for it: an installed file
without a version resource written at a known local time, the client's
service and scheduled tasks in Wine's service manager and Task Scheduler.

    exit_code, report = status_json(wine)   # the parsed --json report
    result = run_status(wine)               # the text report (RunResult)
"""

import contextlib
import datetime
import json
import ntpath
import os

from installed_targets import SETUP_FOLDERS

STATUS = "VORNAStatus.exe"
SERVICE = "Nortavi PaveOnlineUpdateLI Client"
TASK_FOLDER = "\\Nortavi"
DOWNLOAD_TASK = "PaveOnlineUpdateLI Download"
# Wine's Task Scheduler service, which its taskschd.dll talks to; a fresh
# prefix has it stopped (Windows always runs it).
SCHEDULER_SERVICE = "schedule"

# A task as the Task Scheduler stores it (UTF-16 with its byte-order mark).
TASK_XML = """<?xml version="1.0" encoding="UTF-16"?>
<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">
  <Triggers><LogonTrigger><Enabled>true</Enabled></LogonTrigger></Triggers>
  <Principals><Principal id="System"><UserId>S-1-5-18</UserId></Principal></Principals>
  <Settings><Enabled>true</Enabled></Settings>
  <Actions Context="System"><Exec><Command>C:\\Client\\VORNADownloaderWeb.exe</Command></Exec></Actions>
</Task>
"""


def run_status(wine, *args):
    result = wine.run(STATUS, list(args), timeout=120)
    assert not result.timed_out, result
    return result


def status_json(wine):
    """(exit code, the parsed JSON report) of VORNAStatus.exe --json."""
    result = run_status(wine, "--json")
    assert result.stderr == "", result
    return result.exit_code, json.loads(result.stdout)


def linux_path(wine, windows_path):
    drive, relative = ntpath.splitdrive(windows_path)
    assert drive.upper() == "C:", windows_path
    return os.path.join(wine.drive_c, *relative.strip("\\").split("\\"))


def install_dated_file(wine, symbolic_name, windows_folder, file_name, local_time):
    """A file without a version resource in windows_folder (made afresh),
    registered under its symbolic name, last written at local_time (a naive
    datetime of the run's time zone, Asia/Tokyo: UTC+9 all year)."""
    folder = linux_path(wine, windows_folder)
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, file_name)
    with open(path, "wb") as out:
        out.write(b"data without a version resource\r\n")
    moment = local_time.replace(tzinfo=datetime.timezone(datetime.timedelta(hours=9))).timestamp()
    os.utime(path, (moment, moment))
    wine.load_registry({SETUP_FOLDERS: {symbolic_name: windows_folder}})
    return path


def system_program(wine, name):
    return os.path.join(wine.drive_c, "windows", "system32", name)


def run_system_program(wine, name, *args):
    result = wine.run(system_program(wine, name), list(args), timeout=60)
    assert not result.timed_out, result
    return result


def start_scheduler(wine):
    """Wine's Task Scheduler service running, as on Windows, so that the
    report can ask it about the tasks (an already running one stays)."""
    run_system_program(wine, "sc.exe", "start", SCHEDULER_SERVICE)


@contextlib.contextmanager
def client_service(wine, image_path):
    """The client's service registered (not started) for the body, removed
    afterwards: the harness's reset does not reach the service manager."""
    created = run_system_program(wine, "sc.exe", "create", SERVICE, "binpath=", image_path)
    assert created.exit_code == 0, created
    try:
        yield
    finally:
        run_system_program(wine, "sc.exe", "delete", SERVICE)


@contextlib.contextmanager
def download_task(wine):
    """The client's download task registered for the body (Wine's scheduler
    keeps it but drops its triggers and actions), removed afterwards."""
    start_scheduler(wine)
    xml = os.path.join(wine.prefix_dir, "download_task.xml")
    with open(xml, "wb") as out:
        out.write(TASK_XML.encode("utf-16"))
    name = f"{TASK_FOLDER}\\{DOWNLOAD_TASK}"
    created = run_system_program(wine, "schtasks.exe", "/create", "/xml", wine.windows_path(xml),
                                 "/tn", name)
    assert created.exit_code == 0, created
    try:
        yield
    finally:
        run_system_program(wine, "schtasks.exe", "/delete", "/tn", name, "/f")
        os.unlink(xml)
