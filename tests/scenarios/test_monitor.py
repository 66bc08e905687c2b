"""VORNAMonitor under Wine: monitor_driver.exe (the monitor's program with
shorter waits) next to stand-ins that record how it starts the balloon
program, the reboot reminder and the resident downloader; updater_probe.exe
plays the updater's side of the pipes; tray_probe.exe plays the
notification area (tests/harness/tray.py), so that tooltips and balloon tips
are read as the shell received them."""

import os
import time

from client_settings import write_settings_file
from distribution_tables import table_entry
from monitor_machine import (ADMIN_LOCK, BALLOON, MONITOR, MONITOR_CLASS, REBOOT_REMINDER,
                             RESIDENT_DOWNLOADER, MonitorMachine)
from tray import NIF_ICON, NIF_INFO, NIF_MESSAGE, NIF_TIP, TrayProbe, shown_icons
from wine import StartedProgram

APPLY, NO_UPDATE = "command 32868", "command 32869"
TITLE = "PAVEオンラインアップデート for Q-Charter"
WAITING_TEXT = ("を実行できません。\nノルタヴィ製アプリケーションとその文書を表示している"
                "Webブラウザーが起動中の場合は終了させてください。")
RESTART_TIP = "アップデートを適用するためにコンピューターを再起動してください。"
ICON_FLAGS = NIF_ICON | NIF_TIP | NIF_MESSAGE


def entry(module_id, name):
    return table_entry("productA", "normal", module_id, name, "2009.01.01 00:00")


def sent(*reports):
    return [APPLY] + [f"sent {report}" for report in reports]


# -- the decision ------------------------------------------------------------


def test_without_any_setting_the_updater_is_told_to_apply(wine):
    machine = MonitorMachine(wine)
    with machine.updater("done") as updater:
        assert machine.run() == 0
        assert updater.output() == sent("done")
    assert machine.step_log() == ["Step 1 : ACTION(INI) = 1", "Step 1 : BALLOON(INI) = 0"]
    assert machine.started(1) == [(RESIDENT_DOWNLOADER, [])]
    assert machine.error_log() == []


def test_actions_other_than_1_and_2_tell_the_updater_not_to_apply(wine):
    for setting, line in (("policy", "Step 1 : ACTION(REG) = 0"),
                          ("file", "Step 1 : ACTION(INI) = 3")):
        wine.reset()
        machine = MonitorMachine(wine)
        if setting == "policy":
            machine.policy(action=0)
            write_settings_file(wine, "DOWNLOAD", "ACTION", "1")  # the policy wins
        else:
            write_settings_file(wine, "DOWNLOAD", "ACTION", "3")
        with machine.updater("done") as updater:
            assert machine.run() == 0
            assert updater.output() == [NO_UPDATE], setting
        # No Balloon line and no resident downloader.
        assert machine.step_log() == [line], setting
        assert machine.started() == [], setting


def test_an_action_policy_of_another_type_leaves_it_to_the_settings_file(wine):
    machine = MonitorMachine(wine)
    machine.policy(action="0")
    write_settings_file(wine, "DOWNLOAD", "ACTION", "2")
    with machine.updater("done") as updater:
        assert machine.run() == 0
        assert updater.output() == sent("done")
    assert machine.step_log()[0] == "Step 1 : ACTION(INI) = 2"


def test_without_an_updater_the_monitor_logs_it_and_still_starts_the_resident_downloader(wine):
    machine = MonitorMachine(wine)
    started = time.monotonic()
    assert machine.run(watchdog_ms=1000) == 0
    assert time.monotonic() - started < 30
    assert machine.error_log() == ["Updater not found."]
    # The balloon setting is read only once the updater took the command.
    assert machine.step_log() == ["Step 1 : ACTION(INI) = 1"]
    assert machine.started(1) == [(RESIDENT_DOWNLOADER, [])]


def test_another_holder_of_the_administrators_lock_delays_the_command(wine):
    machine = MonitorMachine(wine)
    ready, release = "admin_ready", "admin_release"
    with StartedProgram(wine.spawn("core_probe.exe", ["hold-mutex", ADMIN_LOCK, ready, release])):
        assert wine.run("core_probe.exe", ["wait-event", ready, "30000"]).exit_code == 0
        with machine.updater("done") as updater:
            monitor = machine.spawn()
            time.sleep(3)
            assert updater.process.poll() is None, "the command came while the lock was held"
            assert monitor.poll() is None
            assert wine.run("core_probe.exe", ["set-event", release]).exit_code == 0
            assert monitor.wait(timeout=60) == 0
            assert updater.output() == sent("done")


def test_an_administrators_lock_whose_holder_died_tells_the_updater_not_to_apply(wine):
    machine = MonitorMachine(wine)
    ready, release = "admin_ready_2", "admin_release_2"
    holder = wine.spawn("core_probe.exe", ["hold-mutex", ADMIN_LOCK, ready, release])
    assert wine.run("core_probe.exe", ["wait-event", ready, "30000"]).exit_code == 0
    with machine.updater("done") as updater:
        monitor = machine.spawn()
        time.sleep(2)  # the monitor waits for the lock
        holder.kill()  # the holder dies holding it
        holder.wait()
        assert monitor.wait(timeout=60) == 0
        assert updater.output() == [NO_UPDATE]
    assert machine.step_log() == ["Step 1 : ACTION(INI) = 1"]
    assert machine.started(1) == [(RESIDENT_DOWNLOADER, [])]


def test_a_second_monitor_ends_within_3_seconds_and_writes_nothing(wine):
    machine = MonitorMachine(wine)
    first = machine.spawn(start_ms=60000)
    try:
        time.sleep(1.5)
        started = time.monotonic()
        assert machine.run(start_ms=100) == 0
        assert 2.5 < time.monotonic() - started < 10
        assert machine.step_log() == []
        assert first.poll() is None
    finally:
        wine.run("window_probe.exe", ["end", MONITOR_CLASS, "30000"], timeout=60)
        first.wait(timeout=30)


# -- the notifications -------------------------------------------------------


def test_reports_become_tooltips_and_balloon_tips(wine):
    machine = MonitorMachine(wine)
    machine.table(entry(0xA1, "修正1"), entry(0xA2, "修正2"))
    with TrayProbe(wine) as tray, machine.updater("100:a1", "200:a1", "300:a1", "400:a2",
                                                  "done") as updater:
        assert machine.run() == 0
        assert updater.output() == sent("100:a1", "200:a1", "300:a1", "400:a2", "done")
        records = tray.records()
    steps = [(r.nim, r.flags, r.tip, r.info, r.info_title, r.info_flags, r.answer) for r in records]
    assert steps == [
        # 100: the icon with its tooltip, then the warning balloon tip.
        ("add", ICON_FLAGS, "修正1を実行できません。", "", "", 0, True),
        ("modify", ICON_FLAGS | NIF_INFO, "修正1を実行できません。", "修正1" + WAITING_TEXT, TITLE, 2, True),
        # 200: the tooltip, and the balloon tip taken away.
        ("modify", ICON_FLAGS, "修正1を実行中です。", "", "", 0, True),
        ("modify", ICON_FLAGS | NIF_INFO, "修正1を実行中です。", "", "", 0, True),
        # 300: the balloon tip taken away.
        ("modify", ICON_FLAGS | NIF_INFO, "修正1を実行中です。", "", "", 0, True),
        # 400: the restart tooltip, no balloon tip, the icon gone after a pause.
        ("modify", ICON_FLAGS, RESTART_TIP, "", "", 0, True),
        ("modify", ICON_FLAGS | NIF_INFO, RESTART_TIP, "", "", 0, True),
        ("delete", 0, "", "", "", 0, True),
        # The end of the phase removes the icon once more.
        ("delete", 0, "", "", "", 0, False),
    ], steps
    assert shown_icons(records) == {}
    assert records[1].timeout == 30000
    assert machine.started(2) == [(REBOOT_REMINDER, []), (RESIDENT_DOWNLOADER, [])]


def test_reports_become_balloon_windows_and_the_notice(wine):
    machine = MonitorMachine(wine)
    machine.policy(balloon=1)
    machine.table(entry(0xA1, "修正1"))
    with TrayProbe(wine) as tray, machine.updater("100:a1", "200:a1", "500:a1", "300:a1",
                                                  "400:a1", "done"):
        assert machine.run() == 0
        tips = [r.tip for r in tray.records()
                if r.nim in ("add", "modify") and not r.flags & NIF_INFO]
    assert tips == ["修正1を実行できません。", "修正1を実行中です。", RESTART_TIP], tips
    started = machine.started(8)
    assert started == [
        (BALLOON, ["/a", "修正1"]), (BALLOON, ["/l", "修正1"]), (BALLOON, ["/fnt", "修正1"]),
        (BALLOON, ["/c"]), (BALLOON, ["/r"]), (REBOOT_REMINDER, []),
        (BALLOON, ["/q"]),  # the last balloon closes with the phase
        (RESIDENT_DOWNLOADER, []),
    ], started
    assert machine.step_log() == ["Step 1 : ACTION(INI) = 1", "Step 1 : BALLOON(REG) = 1"]


def test_a_name_reaches_the_balloon_program_exactly_and_unknown_ids_have_none(wine):
    name = "修正 \"β\" C:\\tools\\ 版\\"
    machine = MonitorMachine(wine)
    machine.policy(balloon=1)
    machine.table(table_entry("productA", "normal", 0xA1, name.replace("\"", "&quot;"),
                              "2009.01.01 00:00"))
    with machine.updater("100:a1", "500:b2", "done"):
        assert machine.run() == 0
    assert machine.started(4) == [(BALLOON, ["/a", name]), (BALLOON, ["/fnt", ""]),
                                  (BALLOON, ["/q"]), (RESIDENT_DOWNLOADER, [])]


def test_the_untrusted_file_notice_comes_also_without_balloon_windows(wine):
    machine = MonitorMachine(wine)
    machine.table(entry(0xA1, "修正1"))
    with TrayProbe(wine) as tray, machine.updater("500:a1", "done"):
        assert machine.run() == 0
        records = tray.records()
    # No tooltip was set, so there is no icon to clear or remove.
    assert records == []
    assert machine.started(2) == [(BALLOON, ["/fnt", "修正1"]), (RESIDENT_DOWNLOADER, [])]


def test_a_long_name_cuts_the_balloon_tip_to_255_characters(wine):
    name = "長" * 240
    machine = MonitorMachine(wine)
    machine.table(entry(0xA1, name))
    with TrayProbe(wine) as tray, machine.updater("100:a1", "done"):
        assert machine.run() == 0
        records = tray.records()
    assert records[0].tip == (name + "を実行できません。")[:127]
    balloon = records[1].info
    assert balloon == (name + WAITING_TEXT)[:252] + "..."
    assert len(balloon) == 255


def test_done_as_the_first_report_ends_the_phase_at_once_and_closes_a_balloon(wine):
    machine = MonitorMachine(wine)
    machine.policy(balloon=1)
    with TrayProbe(wine) as tray, machine.updater("done"):
        started = time.monotonic()
        # A pause before the icon's removal would show: there is no icon.
        assert machine.run(icon_pause_ms=5000) == 0
        assert time.monotonic() - started < 5
        assert tray.records() == []
    assert machine.started(2) == [(BALLOON, ["/q"]), (RESIDENT_DOWNLOADER, [])]


def test_messages_that_are_no_whole_report_are_dropped(wine):
    machine = MonitorMachine(wine)
    machine.table(entry(0xA1, "修正1"))
    with TrayProbe(wine) as tray, machine.updater("bytes:30", "200:a1", "done") as updater:
        assert machine.run() == 0
        assert updater.output() == sent("bytes:30", "200:a1", "done")
        assert [r.tip for r in tray.records()][:1] == ["修正1を実行中です。"]
