"""VORNAMonitorReboot.exe, the reboot reminder, as the user and its peers
see it: what it puts into the notification area (tray_probe.exe plays the
shell, tests/harness/tray.py), its exit codes, and how it starts the
balloon program every hour (a stand-in VORNABalloon.exe that records its
command line). The program's hour is too long for a test: the hourly cases
run its test build (reboot_reminder_driver.exe, a balloon timer of 700 ms
and pauses of 30 ms between tries to add the icon), copied next to the
stand-in under the program's name."""

import os
import shutil
import sys
import time

from client_settings import write_settings_file
from module_packages import MODULE_PROGRAM_NAME, read_module_program_log
from tray import NIF_ICON, NIF_TIP, TrayProbe

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "cmake"))
import make_program_icon  # noqa: E402

PROGRAM = "VORNAMonitorReboot.exe"
TEST_BUILD = "reboot_reminder_driver.exe"
BALLOON = "VORNABalloon.exe"
WINDOW_CLASS = "com.nortavi.paveonlineupdate.li.monitor.reboot.window.class"
TIP = "アップデートを適用するためにコンピューターを再起動してください。"
BALLOON_POLICY = "HKCU\\Software\\Policies\\Nortavi\\PaveOnlineUpdateLI\\Client\\Update"

# The test build's balloon timer, and a wait that sees at least two of its
# ticks.
TICK_S = 0.7
TWO_TICKS_S = 3 * TICK_S + 0.4


class ReminderFolder:
    """A folder on C: with the reminder (the program or its test build,
    under the program's name) and, unless left out, the stand-in balloon
    program next to it."""

    def __init__(self, wine, build=TEST_BUILD, balloon=True):
        self.wine = wine
        self.path = os.path.join(wine.drive_c, "RebootReminder")
        shutil.rmtree(self.path, ignore_errors=True)
        os.makedirs(self.path)
        shutil.copy(wine.program(build), os.path.join(self.path, PROGRAM))
        if balloon:
            shutil.copy(wine.program(MODULE_PROGRAM_NAME), os.path.join(self.path, BALLOON))

    def spawn(self, *args):
        return self.wine.spawn(os.path.join(self.path, PROGRAM), list(args))

    def balloon_arguments(self):
        """The arguments of every start of the balloon program so far."""
        starts = read_module_program_log(self.path)
        assert all(name == BALLOON for name, _ in starts), starts
        return [arguments_of(command_line) for _, command_line in starts]


def arguments_of(command_line):
    """A command line without the program's path (quoted or not)."""
    if command_line.startswith('"'):
        return command_line[command_line.index('"', 1) + 1:].strip()
    return command_line.partition(" ")[2].strip()


def close_reminder(wine, reminder):
    """A close message to the reminder's window; its exit code."""
    closed = wine.run("window_probe.exe", ["end", WINDOW_CLASS, "10000"])
    assert closed.exit_code == 0, closed
    return reminder.wait(timeout=30)


def set_balloon_setting(wine, policy=None, settings_file=None):
    """policy: an int is a REG_DWORD, a str a REG_SZ; settings_file: the
    text of BALLOON in section UPDATE."""
    if policy is not None:
        wine.load_registry({BALLOON_POLICY: {"Balloon": policy}})
    if settings_file is not None:
        write_settings_file(wine, "UPDATE", "BALLOON", settings_file)


def wait_for_balloons(folder, count, timeout=30):
    deadline = time.monotonic() + timeout
    while len(folder.balloon_arguments()) < count:
        assert time.monotonic() < deadline, ("balloon program not started", folder.balloon_arguments())
        time.sleep(0.1)
    return folder.balloon_arguments()


def tries(refused):
    """(request, answer) of an add that the first `refused` requests fail:
    add, then modify and add after each pause, until one is accepted (a
    modify never is: the icon is not shown yet) or 21 requests failed."""
    requests = ["add"] + ["modify", "add"] * 10
    answered = [(nim, False) for nim in requests[:refused]]
    if refused < len(requests):
        while requests[len(answered)] != "add":
            answered.append((requests[len(answered)], False))
        answered.append(("add", True))
    return answered


def test_the_icon_asks_for_a_restart_until_a_close_message_ends_the_reminder(wine):
    with TrayProbe(wine) as tray:
        reminder = wine.spawn(PROGRAM)
        icon = tray.wait_for_icon()
        assert icon.id == 0
        assert icon.tip == TIP
        restart_picture = make_program_icon.pixels(
            16, make_program_icon.picture_colour(make_program_icon.PICTURES["restart"]))
        assert icon.icon.rgba_rows() == restart_picture
        (added,) = tray.records()
        assert (added.nim, added.flags, added.answer) == ("add", NIF_ICON | NIF_TIP, True)

        assert close_reminder(wine, reminder) == 0
        records = tray.records()
        assert [(r.nim, r.window, r.id, r.answer) for r in records[1:]] == \
            [("delete", icon.window, 0, True)]
        assert tray.icons() == {}


def test_a_second_reminder_in_the_same_logon_ends_with_minus_one_and_leaves_one_icon(wine):
    with TrayProbe(wine) as tray:
        first = wine.spawn(PROGRAM)
        icon = tray.wait_for_icon()
        second = wine.run(PROGRAM, timeout=60)
        assert (second.exit_code, second.timed_out) == (255, False), second  # -1
        assert [(r.nim, r.window) for r in tray.records()] == [("add", icon.window)]
        assert list(tray.icons().values()) == [icon]
        assert close_reminder(wine, first) == 0


# (what, arguments, policy, settings file, balloon program started every tick)
BALLOON_SETTINGS = [
    ("dash form with 1 beats policy and file", ["-balloon=1"], 0, "0", True),
    ("slash form in capitals with 0 beats policy and file", ["/BALLOON=0"], 1, "1", False),
    ("name and value in double quotation marks", ['"-balloon"="1"'], None, None, True),
    ("single quotation marks and spaces", ["x", " '/Balloon' = '0' "], None, "1", False),
    ("first argument of the form wins", ["-balloon=0", "-balloon=1"], None, "1", False),
    ("without = the argument is ignored", ["-balloon", "0"], None, "1", True),
    ("an argument of 255 characters counts", ["-balloon=0" + " " * 245], None, "1", False),
    ("an argument of 256 characters is skipped", ["-balloon=0" + " " * 246], None, "1", True),
    ("a policy REG_DWORD beats the file", [], 1, "0", True),
    ("the file", [], None, "1", True),
    ("nothing anywhere", [], None, None, False),
]


def test_every_hour_the_balloon_program_shows_the_restart_balloon_when_the_setting_is_on(wine):
    failures = []
    for what, arguments, policy, settings_file, started in BALLOON_SETTINGS:
        wine.reset()
        set_balloon_setting(wine, policy, settings_file)
        folder = ReminderFolder(wine)
        with TrayProbe(wine) as tray:
            reminder = folder.spawn(*arguments)
            tray.wait_for_icon()
            if started:
                found = wait_for_balloons(folder, 2)
                if found[:2] != ["/r", "/r"]:
                    failures.append((what, found))
            else:
                time.sleep(TWO_TICKS_S)
                if folder.balloon_arguments():
                    failures.append((what, folder.balloon_arguments()))
            assert close_reminder(wine, reminder) == 0, what
    assert not failures, failures


def test_the_balloon_setting_is_read_again_at_every_tick(wine):
    # A REG_DWORD 0 policy beats the file's 1; as a string it counts for
    # nothing and the file decides.
    set_balloon_setting(wine, policy=0, settings_file="1")
    folder = ReminderFolder(wine)
    with TrayProbe(wine) as tray:
        reminder = folder.spawn()
        tray.wait_for_icon()
        time.sleep(TWO_TICKS_S)
        assert folder.balloon_arguments() == []
        set_balloon_setting(wine, policy="0")
        assert wait_for_balloons(folder, 1)[0] == "/r"
        assert close_reminder(wine, reminder) == 0


def test_without_the_balloon_program_the_ticks_start_nothing(wine):
    folder = ReminderFolder(wine, balloon=False)
    with TrayProbe(wine) as tray:
        reminder = folder.spawn("-balloon=1")
        tray.wait_for_icon()
        time.sleep(TWO_TICKS_S)
        assert close_reminder(wine, reminder) == 0


def test_an_icon_that_the_notification_area_refuses_is_tried_again(wine):
    for refused in (1, 4, 20):
        wine.reset()
        folder = ReminderFolder(wine)
        with TrayProbe(wine, refuse=refused) as tray:
            reminder = folder.spawn()
            icon = tray.wait_for_icon()
            assert icon.tip == TIP, refused
            assert [(r.nim, r.answer) for r in tray.records()] == tries(refused), refused
            assert all(r.flags == NIF_ICON | NIF_TIP and r.tip == TIP for r in tray.records())
            assert close_reminder(wine, reminder) == 0


def test_after_ten_refused_retries_the_reminder_goes_on_without_an_icon(wine):
    folder = ReminderFolder(wine)
    with TrayProbe(wine, refuse=21) as tray:
        reminder = folder.spawn("-balloon=1")
        assert wait_for_balloons(folder, 1)[0] == "/r"
        records = tray.records()
        assert [(r.nim, r.answer) for r in records] == tries(21)
        assert tray.icons() == {}
        assert close_reminder(wine, reminder) == 0
        # The delete still goes out (an add may have worked unreported).
        assert [r.nim for r in tray.records()[len(records):]] == ["delete"]
