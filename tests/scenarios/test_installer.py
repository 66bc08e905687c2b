"""The client's Windows Installer package as an administrator deploys it:
its tables (read back with msiinfo), and Wine's msiexec installing it into
a prefix of its own, upgrading it in place and removing it."""

import os

import test_network

from client_logs import ERROR_LOG, STEP_LOG, read_log
from client_package import (CLIENT_KEY, INSTALL_FOLDER, RUN_KEY, RUN_VALUE, SERVICE, TASKS,
                            InstallerMachine, build_of, logged_lines, package_table,
                            registered_task_xml, signed_package)
from shared_machine import let_everyone_write, others_may_write
from windows_service import registry_values, sc, service_state, service_values, wait_for

PROGRAMS = ["VORNAService.exe", "VORNAUpdater.exe", "VORNAMonitor.exe", "VORNABalloon.exe",
            "VORNAMonitorReboot.exe", "VORNADownloaderWeb.exe", "VORNADownloader.exe",
            "VORNAStatus.exe", "VORNAProxyCredentials.exe"]
# Custom action types: a library in the Binary table (1), run deferred
# (0x400) and not impersonated (0x800): as SYSTEM on Windows.
DLL_IN_BINARY, DEFERRED, NO_IMPERSONATION, CONTINUE_ON_ERROR = 0x1, 0x400, 0x800, 0x40
DATA_FOLDER = "C:\\ProgramData\\Nortavi\\PaveOnlineUpdateLI\\client"
# msiexec's exit code for an installation that failed (the run sees it
# modulo 256).
FATAL_ERROR = 1603


def sequence(package):
    return {row["Action"]: (int(row["Sequence"]), row["Condition"])
            for row in package_table(package, "InstallExecuteSequence")}


def test_the_package_says_what_it_installs_and_how(wine):
    package = signed_package(build_of(wine), "1.0.0")

    assert sorted(row["FileName"].split("|")[-1] for row in package_table(package, "File")) == \
        sorted(PROGRAMS)
    [service] = package_table(package, "ServiceInstall")
    assert (service["Name"], service["ServiceType"], service["StartType"], service["StartName"]) == \
        (SERVICE, "16", "2", "LocalSystem")  # own process, automatic start
    assert service["DisplayName"] and service["Description"]
    [control] = package_table(package, "ServiceControl")
    # Started at install; stopped at install and uninstall; removed at uninstall.
    assert (control["Name"], int(control["Event"])) == (SERVICE, 0x1 | 0x2 | 0x20 | 0x80)

    upgrades = {row["ActionProperty"]: row for row in package_table(package, "Upgrade")}
    assert upgrades["WIX_UPGRADE_DETECTED"]["VersionMax"] == "1.0.0"
    assert upgrades["WIX_DOWNGRADE_DETECTED"]["VersionMin"] == "1.0.0"

    actions = {row["Action"]: int(row["Type"]) for row in package_table(package, "CustomAction")}
    for name in ("EndClientPrograms", "PrepareClientData", "QuoteServicePath",
                 "RegisterClientTasks", "RemoveClientTasks"):
        assert actions[name] & (0x3F | DEFERRED | NO_IMPERSONATION) == \
            DLL_IN_BINARY | DEFERRED | NO_IMPERSONATION, name
    # Ending the updater and removing the tasks may fail without stopping
    # an uninstall; making the data folder and the tasks may not.
    assert actions["EndClientPrograms"] & CONTINUE_ON_ERROR
    assert not actions["PrepareClientData"] & CONTINUE_ON_ERROR

    steps = sequence(package)
    assert steps["StopServices"][0] < steps["EndClientPrograms"][0] < steps["RemoveFiles"][0]
    assert steps["EndClientPrograms"][1] == 'REMOVE="ALL"'
    assert steps["RemoveClientTasks"][1] == 'REMOVE="ALL" AND NOT UPGRADINGPRODUCTCODE'
    assert steps["InstallFiles"][0] < steps["PrepareClientData"][0]
    assert steps["InstallServices"][0] < steps["QuoteServicePath"][0] < steps["StartServices"][0]
    assert steps["InstallInitialize"][0] < steps["RegisterClientTasks"][0] < steps["InstallFinalize"][0]

    registry = {(row["Key"], row["Name"]): row for row in package_table(package, "Registry")}
    run = registry[("Software\\Microsoft\\Windows\\CurrentVersion\\Run", RUN_VALUE)]
    assert run["Value"] == '"[INSTALLFOLDER]VORNAMonitor.exe"'
    client = registry[("SOFTWARE\\Nortavi\\PaveOnlineUpdate\\UpdateInfoKey\\vornaclient",
                       "CaptionName")]
    components = {row["Component"]: int(row["Attributes"]) for row in package_table(package, "Component")}
    assert not components[client["Component_"]] & 0x100, "the client's key is in the 32-bit view"


def test_an_installation_runs_the_client_and_an_uninstall_keeps_its_data(wine):
    with InstallerMachine(wine) as machine:
        package = signed_package(machine.build, "1.0.0")
        # An older installation left a data folder that every user may
        # change, with lines in the error log and a settings file.
        data = machine.linux_path(DATA_FOLDER)
        os.makedirs(os.path.join(data, "updates", "00000000000000a1"))
        with open(os.path.join(data, "VORNAClientSettings.ini"), "wb") as settings:
            settings.write(b"[UPDATE]\r\nBALLOON=1\r\n")
        with open(os.path.join(data, ERROR_LOG), "wb") as old_log:
            old_log.write(b"2001/01/01 00:00:00\tVORNAMonitor.exe\tUpdater not found.\r\n")
        for path in (data, os.path.join(data, "updates")):
            let_everyone_write(machine.wine, path)

        exit_code, log = machine.install(package)
        assert exit_code == 0, log[-3000:]

        # The programs, signed as the client checks them.
        for program in PROGRAMS:
            checked = machine.wine.run("core_probe.exe", ["verify", INSTALL_FOLDER + "\\" + program])
            assert checked.stdout.split() == ["00000000", "1"], (program, checked)
        checked = machine.wine.run("core_probe.exe", ["verify", machine.wine.windows_path(package)])
        assert checked.stdout.split() == ["00000000", "1"], checked

        # The service, as an administrator finds it, and its updater running.
        values = service_values(machine.wine, SERVICE)
        assert values["ImagePath"] == f'"{INSTALL_FOLDER}\\VORNAService.exe"'
        assert (values["Start"], values["Type"], values["ObjectName"]) == ("0x2", "0x10", "LocalSystem")
        assert service_state(machine.wine, SERVICE) == "RUNNING"
        wait_for(lambda: ("VORNAUpdater.exe", "Step 0") in read_log(machine.wine, STEP_LOG))

        assert registry_values(machine.wine, RUN_KEY)[RUN_VALUE] == f'"{INSTALL_FOLDER}\\VORNAMonitor.exe"'
        assert "CaptionName" in registry_values(machine.wine, CLIENT_KEY)

        # The data folder taken over: nobody else may change it, what users
        # could have put into "updates" is gone, the rest kept.
        assert not others_may_write(data)
        assert not os.path.exists(os.path.join(data, "updates"))
        with open(os.path.join(data, "VORNAClientSettings.ini"), "rb") as settings:
            assert settings.read() == b"[UPDATE]\r\nBALLOON=1\r\n"
        assert ("VORNAMonitor.exe", "Updater not found.") in read_log(machine.wine, ERROR_LOG)
        for name in ("VORNAStep.log", "VORNAUpdate.log"):
            assert os.path.isfile(os.path.join(data, name)), name
        done = logged_lines(log)
        assert any(line.startswith("Data folder of an older installation taken over: ")
                   for line in done), done
        assert "Settings file kept: " + DATA_FOLDER + "\\VORNAClientSettings.ini" in done

        # The tasks: registered (Wine's scheduler keeps no more than their
        # names and settings), as their definitions in the log say.
        for task in TASKS:
            assert os.path.isfile(machine.task_file(task)), task
        download = registered_task_xml(log, TASKS[0])
        assert "<UserId>S-1-5-18</UserId>" in download
        assert f"<Command>{INSTALL_FOLDER}\\VORNADownloaderWeb.exe</Command>" in download
        assert "<RandomDelay>PT4H</RandomDelay>" in download
        monitor = registered_task_xml(log, TASKS[1])
        assert "<GroupId>S-1-5-32-545</GroupId>" in monitor
        assert f"<Command>{INSTALL_FOLDER}\\VORNAMonitor.exe</Command>" in monitor
        # Wine never runs a task: its command, run by hand, does its work
        # (here, without a network, it says so).
        with test_network.offline():
            ran = machine.wine.run(machine.installed_file("VORNADownloaderWeb.exe"), timeout=120)
        assert (ran.exit_code, ran.timed_out) == (0, False)
        assert ("VORNADownloader.exe", "インターネットに接続できません。") in read_log(machine.wine, ERROR_LOG)

        exit_code, log = machine.uninstall(package)
        assert exit_code == 0, log[-3000:]
        assert service_state(machine.wine, SERVICE) is None
        assert service_values(machine.wine, SERVICE) == {}
        assert not os.path.exists(machine.linux_path(INSTALL_FOLDER))
        assert RUN_VALUE not in registry_values(machine.wine, RUN_KEY)
        assert registry_values(machine.wine, CLIENT_KEY) == {}
        for task in TASKS:
            assert not os.path.exists(machine.task_file(task)), task
        # The updater the service left running was ended before its files went.
        assert "Updaters ended: 1" in logged_lines(log)
        # The data stays: settings, logs.
        assert os.path.isfile(os.path.join(data, "VORNAClientSettings.ini"))
        assert ("VORNAMonitor.exe", "Updater not found.") in read_log(machine.wine, ERROR_LOG)


def test_a_newer_package_upgrades_in_place_while_the_old_updater_runs(wine):
    with InstallerMachine(wine) as machine:
        build = machine.build
        exit_code, log = machine.install(signed_package(build, "1.0.0"))
        assert exit_code == 0, log[-3000:]
        wait_for(lambda: ("VORNAUpdater.exe", "Step 0") in read_log(machine.wine, STEP_LOG))

        exit_code, log = machine.install(signed_package(build, "1.0.1"), log="upgrade.log")
        assert exit_code == 0, log[-3000:]
        # The old version went first, its updater ended (which the service
        # never does), so that the new service's updater could start: a
        # second "Step 0", which a second updater beside the first never
        # writes. (Wine's log of the upgrade does not hold the old version's
        # removal.)
        assert "Data folder kept: " + DATA_FOLDER in logged_lines(log)
        assert service_state(machine.wine, SERVICE) == "RUNNING"
        wait_for(lambda: read_log(machine.wine, STEP_LOG).count(("VORNAUpdater.exe", "Step 0")) == 2)
        # One product, the newer.
        products = machine.wine.run(machine.wine.system_program("reg.exe"), [
            "query", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", "/s"]).stdout
        assert products.count("Nortavi PaveOnlineUpdateLI Client") == 1, products
        assert "1.0.1" in products


def test_the_download_task_runs_the_downloader_the_administrator_chose(wine):
    with InstallerMachine(wine) as machine:
        package = signed_package(machine.build, "1.0.0")
        cases = [  # (properties, what the download task starts, or None: no task)
            (["DOWNLOADER=folder", "BASEFOLDER=\\\\server\\updates & fixes"],
             f"<Command>{INSTALL_FOLDER}\\VORNADownloader.exe</Command>\n"
             "      <Arguments>\"/basefolder=\\\\server\\updates &amp; fixes\"</Arguments>"),
            (["DOWNLOADER=none"], None),
        ]
        for properties, started in cases:
            exit_code, log = machine.install(package, *properties)
            assert exit_code == 0, (properties, log[-3000:])
            download = registered_task_xml(log, TASKS[0])
            if started is None:
                assert download is None, properties
                assert not os.path.exists(machine.task_file(TASKS[0]))
                assert f"Task not registered: \\Nortavi\\{TASKS[0]}" in logged_lines(log)
            else:
                assert started in download.replace("\r", ""), (properties, download)
            assert registered_task_xml(log, TASKS[1]) is not None
            exit_code, log = machine.uninstall(package)
            assert exit_code == 0, log[-3000:]

        # A choice the package does not know stops the installation, which
        # leaves nothing behind.
        exit_code, log = machine.install(package, "DOWNLOADER=ftp")
        assert exit_code == FATAL_ERROR % 256, (exit_code, logged_lines(log))
        assert 'DOWNLOADER must be web, folder or none, not "ftp".' in logged_lines(log)
        assert not os.path.exists(machine.linux_path(INSTALL_FOLDER))
        assert service_values(machine.wine, SERVICE) == {}
