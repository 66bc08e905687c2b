"""VORNAStatus.exe on prepared machines under Wine: its JSON report
compared with the expected files in status/, its exit codes, its text when
redirected (UTF-8), its usage text (the same as docs/status.md's), and that
it changes nothing on the machine.

What varies per run is normalised here and nowhere else: the time stamps of
the log lines, and the account that runs the report (Wine's user on this
machine's name)."""

import datetime
import difflib
import json
import os
import re

from client_logs import ERROR_LOG
from distribution_tables import table_entry, target_line
from installed_targets import install_target_v1234
from module_packages import module_program_files
from shared_machine import folder_bytes, let_everyone_write
from status_machine import (client_service, download_task, install_dated_file, run_status,
                            start_scheduler, status_json)
from updater_machine import UpdaterMachine

HERE = os.path.dirname(os.path.abspath(__file__))
EXPECTED_DIR = os.path.join(HERE, "status")
STATUS_DOC = os.path.join(os.path.dirname(os.path.dirname(HERE)), "docs", "status.md")

EXIT_REPORTED, EXIT_USAGE, EXIT_NO_TABLE, EXIT_TABLE_UNREADABLE = 0, 1, 2, 3

PRODUCTS = {"productA": ("製品A", ["00000000000000a0"])}
UPDATE_POLICY = "HKCU\\Software\\Policies\\Nortavi\\PaveOnlineUpdateLI\\Client\\Update"
LOG_TIME = re.compile(r"^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}$")
ACCOUNT = re.compile(r"^[^\\]*\\[^\\]+$")


def entry(key, module_id, name, type_text="normal", targets=""):
    return table_entry(key, type_text, module_id, name, "2009.01.01 00:00", targets)


def dated_target(folder, name, timestamp):
    return (f"\t\t<target type=\"file\" folder=\"{folder}\" name=\"{name}\" "
            f"timestamp=\"{timestamp}\"></target>\r\n")


def normalised(report):
    """The report with what varies per run replaced by a placeholder."""
    settings = report["settings"]
    assert ACCOUNT.match(settings["policyAccount"]), settings["policyAccount"]
    settings["policyAccount"] = "<account>"
    for log in report["logs"]:
        for line in log["lines"]:
            assert LOG_TIME.match(line["time"]), line
            line["time"] = "<time>"
    return report


def assert_report(wine, name, exit_code):
    """The --json report equals status/<name>.json once normalised; a
    differing report is left beside the prefix for a look."""
    code, report = status_json(wine)
    actual = normalised(report)
    expected_path = os.path.join(EXPECTED_DIR, name + ".json")
    expected = None
    if os.path.exists(expected_path):
        with open(expected_path, encoding="utf-8") as expected_file:
            expected = json.load(expected_file)
    if actual != expected:
        left = os.path.join(os.path.dirname(wine.prefix_dir), f"status-{name}.json")
        with open(left, "w", encoding="utf-8") as out:
            json.dump(actual, out, ensure_ascii=False, indent=2)
            out.write("\n")
        diff = difflib.unified_diff(
            json.dumps(expected, ensure_ascii=False, indent=2).splitlines(),
            json.dumps(actual, ensure_ascii=False, indent=2).splitlines(),
            expected_path, left, lineterm="")
        raise AssertionError("\n".join(diff))
    assert code == exit_code, (name, code)


# -- the machines ---------------------------------------------------------------


def pending_by_id(wine):
    """One module pending (signed setup, check and start programs), one whose
    ID the product's key records, one of a product that is not installed."""
    machine = UpdaterMachine(wine, PRODUCTS)
    machine.table(entry("productA", 0xa1, "修正1"), entry("productA", 0xa0, "適用済みの修正"),
                  entry("productB", 0xb1, "ほかの製品の修正"))
    machine.module(0xa1, module_program_files(wine.bin_dir, check_exit=0, start_exit=0))


def pending_by_target_version(wine):
    """A common module whose second target's installed file (1.2.3.4) is
    older than the target (1.2.3.5); its first target's folder is unknown."""
    machine = UpdaterMachine(wine, PRODUCTS)
    install_target_v1234(wine, "Shared", "C:\\Shared", "common.dll")
    targets = (target_line("NoSuchFolder", "gone.dll", "1.0.0.0") +
               target_line("Shared", "common.dll", "1.2.3.5"))
    machine.table(entry("pavecommon", 0xc1, "共通モジュール", "common", targets))
    machine.module(0xc1, module_program_files(wine.bin_dir))


def pending_by_target_date(wine):
    """Two common modules whose target is an installed file without a
    version, written at 12:30:45: one target of 12:31 (older), one of 12:30
    (not older: the file is 45 seconds later)."""
    machine = UpdaterMachine(wine, PRODUCTS)
    install_dated_file(wine, "SharedData", "C:\\SharedData", "old.dat",
                       datetime.datetime(2009, 1, 1, 12, 30, 45))
    machine.table(
        entry("pavecommon", 0xc2, "日付の新しいデータ", "common",
              dated_target("SharedData", "old.dat", "2009.01.01 12:31")),
        entry("pavecommon", 0xc3, "日付の古いデータ", "common",
              dated_target("SharedData", "old.dat", "2009.01.01 12:30")))
    machine.module(0xc2, module_program_files(wine.bin_dir))
    machine.module(0xc3, module_program_files(wine.bin_dir))


def nothing_installed(wine):
    machine = UpdaterMachine(wine, {})
    machine.table(entry("productA", 0xa1, "修正1"))
    machine.module(0xa1, module_program_files(wine.bin_dir))


def missing_module_folder(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    machine.table(entry("productA", 0xa1, "修正1"))


def unsigned_setup(wine):
    """An unsigned setup, and a check program signed by another
    organisation (which the updater runs: any valid signature does)."""
    machine = UpdaterMachine(wine, PRODUCTS)
    machine.table(entry("productA", 0xa1, "修正1"))
    machine.module(0xa1, module_program_files(wine.bin_dir, setup_signer=None, check_exit=0,
                                              check_signer="other_org"))


def folder_everyone_may_write(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    machine.table(entry("productA", 0xa1, "修正1"))
    let_everyone_write(wine, machine.module(0xa1, module_program_files(wine.bin_dir)))


def no_table(wine):
    """No updates folder; settings from a policy and the settings file, and
    logs, one of them longer than what is shown."""
    wine.load_registry({UPDATE_POLICY: {"Balloon": 1}})
    os.makedirs(wine.client_data_dir, exist_ok=True)
    with open(os.path.join(wine.client_data_dir, "VORNAClientSettings.ini"), "wb") as ini:
        ini.write("[DOWNLOAD]\r\nBASEFOLDER=\\\\server\\配布\r\nACTION=2\r\n".encode("cp932"))
    for kind, program, text, count in [("0", "VORNAUpdater.exe", "エラー", "12"),
                                       ("2", "VORNAMonitor.exe", "Step 1 : ACTION(INI) = 2", "1")]:
        result = wine.run("core_probe.exe", ["write-log", kind, program, text, count])
        assert result.exit_code == 0, result


def unreadable_table(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    with open(os.path.join(machine.updates, "DistributionInfo.tbl"), "wb") as table:
        table.write("<paveOnlineUpdate>\r\n\t<Q-CharterModule type=\"normal\">\r\n"
                    "</paveOnlineUpdate>\r\n".encode("cp932"))


# (name of the expected file, preparation, exit code)
MACHINES = [
    ("pending_by_id", pending_by_id, EXIT_REPORTED),
    ("pending_by_target_version", pending_by_target_version, EXIT_REPORTED),
    ("pending_by_target_date", pending_by_target_date, EXIT_REPORTED),
    ("nothing_installed", nothing_installed, EXIT_REPORTED),
    ("missing_module_folder", missing_module_folder, EXIT_REPORTED),
    ("unsigned_setup", unsigned_setup, EXIT_REPORTED),
    ("folder_everyone_may_write", folder_everyone_may_write, EXIT_REPORTED),
    ("no_table", no_table, EXIT_NO_TABLE),
    ("unreadable_table", unreadable_table, EXIT_TABLE_UNREADABLE),
]


def test_the_json_report_of_each_prepared_machine(wine):
    start_scheduler(wine)
    failures = []
    for name, prepare, exit_code in MACHINES:
        wine.reset()
        prepare(wine)
        try:
            assert_report(wine, name, exit_code)
        except AssertionError as failure:
            failures.append(f"{name}: {failure}")
    assert not failures, "\n\n".join(failures)


def test_the_service_a_task_and_a_running_updater_as_wine_reports_them(wine):
    """The service registered but not started, the download task registered
    (Wine keeps it without its trigger and action) and the shipped updater
    running with its lock."""
    machine = UpdaterMachine(wine, PRODUCTS)
    with client_service(wine, "\"C:\\Program Files\\Nortavi\\VORNAService.exe\""), \
            download_task(wine), machine.updater(program="VORNAUpdater.exe", args=()):
        assert_report(wine, "service_task_updater", EXIT_NO_TABLE)


def test_the_text_report_redirected_is_utf8_with_the_japanese_names(wine):
    start_scheduler(wine)
    pending_by_id(wine)
    result = run_status(wine)
    assert (result.exit_code, result.stderr) == (EXIT_REPORTED, ""), result
    assert "\ufffd" not in result.stdout and not result.stdout.startswith("\ufeff")
    lines = result.stdout.split("\n")
    for line in ["  productA  製品A",
                 "    applied: 00000000000000a0",
                 "  [pending]     00000000000000a1  修正1  (productA, normal, 2009.01.01 00:00)",
                 "    why: the ID is not recorded under the product's key",
                 "  [not pending] 00000000000000a0  適用済みの修正  (productA, normal, "
                 "2009.01.01 00:00)",
                 "  [not pending] 00000000000000b1  ほかの製品の修正  (productB, normal, "
                 "2009.01.01 00:00)",
                 "    why: no such product key",
                 "      SETUP.EXE: signed by NORTAVI CORPORATION (valid), place trusted"]:
        assert line in lines, (line, result.stdout)


def test_it_creates_writes_and_logs_nothing(wine):
    # A fresh machine keeps no client data folder.
    assert run_status(wine).exit_code == EXIT_NO_TABLE
    assert run_status(wine, "--json").exit_code == EXIT_NO_TABLE
    assert not os.path.exists(os.path.join(wine.drive_c, "ProgramData", "Nortavi"))
    # A machine with a table and a settings file that it must refuse: the
    # refusal is silent, and every file stays as it was.
    folder_everyone_may_write(wine)
    settings = os.path.join(wine.client_data_dir, "VORNAClientSettings.ini")
    with open(settings, "wb") as ini:
        ini.write(b"[DOWNLOAD]\r\nACTION=0\r\n")
    let_everyone_write(wine, settings)
    before = folder_bytes(wine.client_data_dir)
    code, report = status_json(wine)
    assert code == EXIT_REPORTED
    assert report["settings"]["file"]["read"] is False
    assert report["settings"]["file"]["refused"]["problem"] == "writer"
    assert report["settings"]["action"] == {"value": 1, "source": "default", "applies": True}
    assert run_status(wine).exit_code == EXIT_REPORTED
    assert folder_bytes(wine.client_data_dir) == before
    assert not os.path.exists(os.path.join(wine.client_data_dir, ERROR_LOG))


def test_help_is_the_usage_text_of_the_docs_and_a_wrong_argument_exit_1(wine):
    with open(STATUS_DOC, encoding="utf-8") as doc:
        text = doc.read()
    usage = text.split("```text\n", 1)[1].split("```\n", 1)[0]
    result = run_status(wine, "--help")
    assert (result.exit_code, result.stderr) == (EXIT_REPORTED, ""), result
    assert result.stdout == usage
    wrong = run_status(wine, "--jsn")
    assert (wrong.exit_code, wrong.stdout) == (EXIT_USAGE, "")
    assert wrong.stderr == "Unknown argument: --jsn\n\n" + usage
