"""VORNAUpdater's polls and apply passes under Wine: updater_driver.exe (the
updater's program with shorter waits) against monitor_probe.exe (the
monitor's side of the pipes). What is looked at: the reports as the monitor
receives them, the step, error and update logs, the command lines the
module's programs got, and what is left of the module folders."""

import os
import time

from client_logs import ERROR_LOG, UPDATE_LOG, log_texts, read_log
from distribution_tables import table_entry
from module_packages import module_program_files, unstartable_program_bytes
from shared_machine import folder_bytes, let_everyone_write, others_may_write, outside_folder
from update_service import applied_update_key
from updater_machine import CMD_NO_UPDATE, UPDATER, UPDATER_CLASS, UpdaterMachine, module_folder_name

CLIENT_DATA = "C:\\ProgramData\\Nortavi\\PaveOnlineUpdateLI\\client"
PRODUCTS = {"productA": ("製品A", []), "vornaclient": ("クライアント", [])}
WAITING, RUNNING, APPLIED, RESTART, NOT_TRUSTED = 100, 200, 300, 400, 500
PASS_STEPS = ["Step 0", "Step 1", "Step 2", "Step 3", "Step 4", "Step 5", "Step 6"]


def entry(key, module_id, name, type_text="normal", date="2009.01.01 00:00", targets=""):
    return table_entry(key, type_text, module_id, name, date, targets)


def setup_command_line(module_id, program_folder):
    return (f"\"{program_folder}\\SETUP.EXE\" /S /N "
            f"/L \"{CLIENT_DATA}\\logs\\{module_folder_name(module_id)}.log\"")


def updates_folder(module_id):
    return f"{CLIENT_DATA}\\updates\\{module_folder_name(module_id)}"


def errors(wine):
    return log_texts(wine, ERROR_LOG, UPDATER)


# -- polls -------------------------------------------------------------------


def test_polls_without_a_monitor_log_nothing_after_the_start(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    with machine.updater():
        time.sleep(1.5)  # about a dozen polls of 100 ms
    assert machine.step_log() == ["Step 0"]
    assert errors(wine) == []


def test_commands_other_than_apply_apply_nothing(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    machine.table(entry("productA", 0xa1, "修正1"))
    machine.module(0xa1, module_program_files(wine.bin_dir))
    with machine.updater():
        for command in (CMD_NO_UPDATE, 0, 12345):
            assert machine.send(command), command
    # Each command was read (steps 1 and 2), none applied.
    assert machine.step_log() == ["Step 0"] + ["Step 1", "Step 2"] * 3
    assert machine.programs_started() == []
    assert os.path.isdir(machine.module_folder(0xa1))


def test_a_second_updater_ends_by_itself_without_a_window_or_a_line(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    with machine.updater():
        started = time.monotonic()
        result = wine.run("updater_driver.exe", list(("100", "2000", "10")), timeout=30)
        waited = time.monotonic() - started
        assert (result.exit_code, result.timed_out) == (0, False), result
        assert 2.5 < waited < 10, waited
        windows = wine.run("window_probe.exe", ["windows", UPDATER_CLASS]).stdout.split()
        assert windows == ["1", "visible", "0"], windows
    assert machine.step_log() == ["Step 0"]


def test_no_updater_lets_the_monitor_give_up_after_its_deadline(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    started = time.monotonic()
    assert machine.apply(watchdog_ms=1000) is None
    assert time.monotonic() - started < 20


# -- apply passes ------------------------------------------------------------


def test_an_empty_table_runs_the_pass_steps_and_reports_nothing(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    machine.table()
    with machine.updater():
        assert machine.apply() == []
    assert machine.step_log() == PASS_STEPS
    assert not os.path.exists(machine.client_path("temp"))


def test_no_registered_product_ends_the_pass_at_once(wine):
    machine = UpdaterMachine(wine, {})
    machine.table(entry("productA", 0xa1, "修正1"))
    machine.module(0xa1, module_program_files(wine.bin_dir))
    with machine.updater():
        assert machine.apply() == []
    assert machine.step_log() == ["Step 0", "Step 1", "Step 2", "Step 3 : UpdateInfoReg Not Found"]
    assert machine.programs_started() == []


def test_the_clients_own_update_goes_first_and_alone(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    machine.table(entry("productA", 0xa1, "製品の修正"), entry("vornaclient", 0xc1, "クライアント更新"),
                  entry("vornaclient", 0xc2, "クライアント更新2"))
    machine.module(0xa1, module_program_files(wine.bin_dir))
    machine.module(0xc1, module_program_files(wine.bin_dir, check_exit=0,
                                              setup_records=applied_update_key("vornaclient", 0xc1)))
    machine.module(0xc2, module_program_files(wine.bin_dir))
    with machine.updater():
        assert machine.apply() == [(RUNNING, 0xc1, "クライアント更新"),
                                   (RESTART, 0xc1, "クライアント更新")]
    # The check program is told where to write, the setup to be silent and
    # where its log goes.
    assert machine.programs_started() == [
        ("CHECK.EXE", f" /L \"{CLIENT_DATA}\\temp\\info.txt\""),
        ("SETUP.EXE", setup_command_line(0xc1, updates_folder(0xc1))),
    ]
    # The pass ended before step 5: the others wait, the temp folder stays.
    assert machine.step_log() == PASS_STEPS[:5]
    assert os.path.isdir(machine.client_path("temp"))
    with open(machine.client_path("logs", module_folder_name(0xc1) + ".log"), "rb") as setup_log:
        assert setup_log.read() == b"setup.exe ran\r\n"
    assert not os.path.exists(machine.module_folder(0xc1))
    assert os.path.isdir(machine.module_folder(0xa1)) and os.path.isdir(machine.module_folder(0xc2))
    assert read_log(wine, UPDATE_LOG) == [(module_folder_name(0xc1), "クライアント更新")]
    assert errors(wine) == []


def test_a_failing_client_update_lets_the_others_run(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    machine.table(entry("vornaclient", 0xc1, "クライアント更新"), entry("productA", 0xa1, "製品の修正"))
    machine.module(0xc1, module_program_files(wine.bin_dir, setup_exit=5))
    machine.module(0xa1, module_program_files(wine.bin_dir))
    with machine.updater():
        assert machine.apply() == [(RUNNING, 0xc1, "クライアント更新"), (RUNNING, 0xa1, "製品の修正"),
                                   (APPLIED, 0xa1, "製品の修正")]
    assert machine.step_log() == PASS_STEPS
    assert errors(wine) == ["クライアント更新が実行できませんでした。(5)"]
    assert not os.path.exists(machine.module_folder(0xc1))
    assert not os.path.exists(machine.module_folder(0xa1))
    assert not os.path.exists(machine.client_path("temp"))


def test_a_restart_of_one_setup_is_reported_once_for_the_whole_pass(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    machine.table(entry("productA", 0xa1, "修正1"), entry("productA", 0xa2, "修正2"))
    machine.module(0xa1, module_program_files(wine.bin_dir, setup_exit=3010,
                                              setup_records=applied_update_key("productA", 0xa1)))
    machine.module(0xa2, module_program_files(wine.bin_dir, setup_exit=0))
    with machine.updater():
        assert machine.apply() == [(RUNNING, 0xa1, "修正1"), (RUNNING, 0xa2, "修正2"),
                                   (RESTART, 0xa2, "修正2")]
    # Only the update the setup recorded goes to the update log.
    assert read_log(wine, UPDATE_LOG) == [(module_folder_name(0xa1), "修正1")]
    assert not os.path.exists(machine.module_folder(0xa1))
    assert not os.path.exists(machine.module_folder(0xa2))


def test_failing_setups_are_logged_and_the_pass_reports_nothing_at_its_end(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    machine.table(entry("productA", 0xa1, "修正1"), entry("productA", 0xa2, "修正2"))
    machine.module(0xa1, module_program_files(wine.bin_dir, setup_exit=1603))
    machine.module(0xa2, module_program_files(wine.bin_dir, setup_exit=2))
    with machine.updater():
        assert machine.apply() == [(RUNNING, 0xa1, "修正1"), (RUNNING, 0xa2, "修正2")]
    assert errors(wine) == ["修正1が実行できませんでした。(1603)", "修正2が実行できませんでした。(2)"]
    assert read_log(wine, UPDATE_LOG) == []
    assert not os.path.exists(machine.module_folder(0xa1))


def test_an_untrusted_setup_is_not_run_and_its_folder_stays(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    machine.table(entry("productA", 0xa1, "署名のない修正"))
    machine.module(0xa1, module_program_files(wine.bin_dir, setup_signer=None))
    with machine.updater():
        assert machine.apply() == [(NOT_TRUSTED, 0xa1, "署名のない修正")]
    assert errors(wine) == [f"アップデートファイルの署名が不正です。{updates_folder(0xa1)}\\SETUP.EXE"]
    assert machine.programs_started() == []
    assert sorted(os.listdir(machine.module_folder(0xa1))) == ["setup.exe", "setup.exit"]


def test_an_untrusted_check_program_stops_its_update(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    machine.table(entry("productA", 0xa1, "修正1"))
    machine.module(0xa1, module_program_files(wine.bin_dir, check_exit=0, check_signer=None))
    with machine.updater():
        assert machine.apply() == [(NOT_TRUSTED, 0xa1, "修正1")]
    assert errors(wine) == [f"アップデートファイルの署名が不正です。{updates_folder(0xa1)}\\CHECK.EXE"]
    assert machine.programs_started() == []
    assert os.path.isdir(machine.module_folder(0xa1))


def test_a_refusing_check_program_is_asked_again_and_reported_every_twelfth_time(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    machine.table(entry("productA", 0xa1, "修正1"))
    machine.module(0xa1, module_program_files(wine.bin_dir, check_exit=[1] * 13 + [0]))
    with machine.updater():
        # At the first refusal and the thirteenth, then the setup.
        assert machine.apply() == [(WAITING, 0xa1, "修正1"), (WAITING, 0xa1, "修正1"),
                                   (RUNNING, 0xa1, "修正1"), (APPLIED, 0xa1, "修正1")]
    started = [name for name, _ in machine.programs_started()]
    assert started == ["CHECK.EXE"] * 14 + ["SETUP.EXE"]
    assert not os.path.exists(machine.client_path("temp", "info.txt"))


def test_records_that_are_not_pending_are_never_tried(wine):
    machine = UpdaterMachine(wine, {"productA": ("製品A", ["00000000000000a1"])})
    machine.table(entry("productA", 0xa1, "適用済み"), entry("productX", 0xb1, "未登録の製品"),
                  entry("pavecommon", 0x1c01, "共通・対象なし", type_text="common"))
    for module_id in (0xa1, 0xb1, 0x1c01):
        machine.module(module_id, module_program_files(wine.bin_dir))
    with machine.updater():
        assert machine.apply() == []
    assert machine.step_log() == PASS_STEPS
    assert machine.programs_started() == []
    for module_id in (0xa1, 0xb1, 0x1c01):
        assert os.path.isdir(machine.module_folder(module_id)), module_id


def test_a_check_program_that_says_no_with_minus_one_is_asked_again(wine):
    """-1 (0xFFFFFFFF) is a check program's "not yet" like any other code but
    0; only an exit code that cannot be had lets the update run."""
    machine = UpdaterMachine(wine, PRODUCTS)
    machine.table(entry("productA", 0xa1, "修正1"))
    machine.module(0xa1, module_program_files(wine.bin_dir, check_exit=[0xFFFFFFFF, 0]))
    with machine.updater():
        assert machine.apply() == [(WAITING, 0xa1, "修正1"), (RUNNING, 0xa1, "修正1"),
                                   (APPLIED, 0xa1, "修正1")]
    assert [name for name, _ in machine.programs_started()] == ["CHECK.EXE", "CHECK.EXE", "SETUP.EXE"]


def test_a_setup_the_system_will_not_start_is_logged_with_the_systems_code(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    machine.table(entry("productA", 0xa1, "修正1"), entry("productA", 0xa2, "修正2"))
    machine.module(0xa1, {"setup.exe": unstartable_program_bytes(wine.bin_dir)})
    machine.module(0xa2, module_program_files(wine.bin_dir))
    with machine.updater():
        assert machine.apply() == [(RUNNING, 0xa2, "修正2"), (APPLIED, 0xa2, "修正2")]
    assert errors(wine) == [f"{updates_folder(0xa1)}\\SETUP.EXEを開始できませんでした。(193)"]
    assert not os.path.exists(machine.module_folder(0xa1))


# -- what another account could have reached ----------------------------------


def test_programs_that_another_account_may_change_are_not_run(wine):
    """Programs of a module folder, or a program itself, that another account
    may change: the monitor hears "not trusted", the error log names the
    place and the account (not the signature line), and the folder stays."""
    folder = updates_folder(0xa1)
    cases = [  # (what another account may change, check program exit, as the log names it)
        ("", 0, folder),
        ("", None, folder),
        ("setup.exe", None, folder + "\\SETUP.EXE"),
    ]
    for name, check_exit, logged in cases:
        wine.reset()
        machine = UpdaterMachine(wine, PRODUCTS)
        machine.table(entry("productA", 0xa1, "修正1"))
        machine.module(0xa1, module_program_files(wine.bin_dir, check_exit=check_exit))
        let_everyone_write(wine, os.path.join(machine.module_folder(0xa1), name))
        with machine.updater():
            reports = machine.apply()
        assert reports == [(NOT_TRUSTED, 0xa1, "修正1")], (logged, reports, errors(wine))
        assert errors(wine) == [
            f"他のアカウントが変更できる場所のプログラムは実行しません。{logged} (書込み \\Everyone)"
        ]
        assert machine.programs_started() == []
        assert os.path.isdir(machine.module_folder(0xa1))


def test_folders_another_account_got_hold_of_are_taken_back_at_the_start(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    machine.table(entry("productA", 0xa1, "修正1"))
    machine.module(0xa1, module_program_files(wine.bin_dir, check_exit=0))
    with open(machine.client_path("VORNAClientSettings.ini"), "wb") as settings:
        settings.write(b"[UPDATE]\r\nBALLOON=1\r\n")
    let_everyone_write(wine, wine.client_data_dir)
    let_everyone_write(wine, machine.updates)

    with machine.updater():
        pass
    assert errors(wine) == [
        f"アクセス権を設定し直しました。{CLIENT_DATA} (書込み \\Everyone)",
        f"信頼できないため取り除きました。{CLIENT_DATA}\\updates (書込み \\Everyone)",
    ]
    # The data folder keeps what it holds; whatever was in "updates" is gone
    # and comes again with the next download.
    assert not others_may_write(wine.client_data_dir)
    assert os.path.isfile(machine.client_path("VORNAClientSettings.ini"))
    assert not os.path.exists(machine.updates)


def test_temp_and_logs_that_lead_elsewhere_are_never_followed(wine):
    """Under Wine a link made from the Linux side can be seen but neither
    removed nor moved as a link (the system would act on what it leads to):
    it is left as it is, with an error-log line, and nothing is written or
    run through it."""
    planted = {"info.txt": b"not the client's\r\n"}
    elsewhere = outside_folder(wine, "elsewhere", planted)
    machine = UpdaterMachine(wine, PRODUCTS)
    for link in ("temp", "logs"):
        os.symlink(elsewhere, machine.client_path(link))
    machine.table(entry("productA", 0xa1, "修正1"))
    machine.module(0xa1, module_program_files(wine.bin_dir, check_exit=0))

    with machine.updater():
        # No temp folder of its own: the pass ends before any program runs.
        assert machine.apply() == []
        assert machine.programs_started() == []
        assert machine.step_log()[-1] == "Step 3"
        # With only "logs" a link, the setup runs without a log of its own.
        os.unlink(machine.client_path("temp"))
        assert machine.apply() == [(RUNNING, 0xa1, "修正1"), (APPLIED, 0xa1, "修正1")]
    assert machine.programs_started() == [
        ("CHECK.EXE", f" /L \"{CLIENT_DATA}\\temp\\info.txt\""),
        ("SETUP.EXE", f"\"{updates_folder(0xa1)}\\SETUP.EXE\" /S /N"),
    ]
    assert folder_bytes(elsewhere) == planted
    not_taken = [f"信頼できない場所を修正できませんでした。{CLIENT_DATA}\\{link} (リンク) (4390)"
                 for link in ("temp", "logs")]
    not_used = [f"他のアカウントが変更できるフォルダは使用しません。{CLIENT_DATA}\\{link} (リンク)"
                for link in ("temp", "logs")]
    assert errors(wine)[:2] == not_taken
    assert set(errors(wine)) == set(not_taken + not_used)


def test_the_updates_folder_is_taken_back_before_every_pass(wine):
    machine = UpdaterMachine(wine, PRODUCTS)
    machine.table(entry("productA", 0xa1, "修正1"))
    machine.module(0xa1, module_program_files(wine.bin_dir))
    with machine.updater():
        let_everyone_write(wine, machine.updates)
        assert machine.apply() == []
    assert errors(wine) == [f"信頼できないため取り除きました。{CLIENT_DATA}\\updates (書込み \\Everyone)"]
    assert machine.programs_started() == []
    assert not os.path.exists(machine.updates)


def test_the_logs_are_made_in_advance_and_one_that_leads_elsewhere_is_made_anew(wine):
    victim = os.path.join(outside_folder(wine, "elsewhere", {"system.ini": b"[system]\r\n"}),
                          "system.ini")
    os.makedirs(wine.client_data_dir)
    os.link(victim, os.path.join(wine.client_data_dir, "VORNAError.log"))
    step_log = os.path.join(wine.client_data_dir, "VORNAStep.log")
    with open(step_log, "wb") as out:
        out.write(b"2026/01/01 00:00:00\tVORNAUpdater.exe\tStep 6\r\n")
    let_everyone_write(wine, step_log)

    machine = UpdaterMachine(wine, PRODUCTS)
    with machine.updater():
        pass
    with open(victim, "rb") as untouched:
        assert untouched.read() == b"[system]\r\n"
    assert sorted(errors(wine)) == [
        f"アクセス権を設定し直しました。{CLIENT_DATA}\\VORNAStep.log (書込み \\Everyone)",
        f"信頼できないため取り除きました。{CLIENT_DATA}\\VORNAError.log (複数の名前)",
    ]
    # The step log kept its lines; the update log is there, empty.
    assert machine.step_log() == ["Step 6", "Step 0"]
    assert not others_may_write(step_log)
    with open(machine.client_path("VORNAUpdate.log"), "rb") as update_log:
        assert update_log.read() == b""
