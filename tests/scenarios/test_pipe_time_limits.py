"""The time limits of the pipes between the monitor and the updater under
Wine, met by the real programs with a short limit instead of their 10
seconds (updater_driver.exe, monitor_driver.exe): strangers that serve a
pipe (monitor_probe.exe squat, tests/harness/pipe_squatter.py) or connect to
one (updater_probe.exe) and then neither read nor write; and a program that
serves a pipe's name before the monitor does. monitor_probe.exe and
updater_probe.exe play the other side where a real partner is wanted. What
is looked at: the logs, the reports and commands as the partners received
them, and how long the monitor took."""

import time

from client_logs import ERROR_LOG, log_texts
from distribution_tables import table_entry
from module_packages import module_program_files
from monitor_machine import RESIDENT_DOWNLOADER, MonitorMachine
from pipe_squatter import MONITOR_PIPE, PIPE_NAMES, UPDATER_PIPE, PipeSquatter
from tray import TrayProbe
from updater_machine import CMD_NO_UPDATE, FAST_TIMINGS, UPDATER, UpdaterMachine

# The limit of each read and write on the pipes in these tests (ms).
LIMIT_MS = 300
UPDATER_TIMINGS = FAST_TIMINGS + (str(LIMIT_MS),)
# How many polls of the updater meet a squatter.
SQUATTED_POLLS = 3
APPLY = "command 32868"
RUNNING, APPLIED = 200, 300
POLL_STEPS = ["Step 1", "Step 2"]
PASS_STEPS = POLL_STEPS + ["Step 3", "Step 4", "Step 5", "Step 6"]
# A name that another program serves with all its instances: Wine makes a
# second server of a name whose instances are not all taken (it ignores
# FILE_FLAG_FIRST_PIPE_INSTANCE, for which Windows refuses the name with
# ERROR_ACCESS_DENIED), so the squatter of these tests takes one instance of
# one, and the monitor gets ERROR_PIPE_BUSY.
ERROR_PIPE_BUSY = 231


def not_answering(pipe):
    return f"No answer on {PIPE_NAMES[pipe]} within {LIMIT_MS} ms."


def not_created(pipe):
    return f"Cannot create the pipe {PIPE_NAMES[pipe]}. ({ERROR_PIPE_BUSY})"


def updater_with_one_module(wine):
    machine = UpdaterMachine(wine, {"productA": ("製品A", [])})
    machine.table(table_entry("productA", "normal", 0xa1, "修正1", "2009.01.01 00:00"))
    machine.module(0xa1, module_program_files(wine.bin_dir))
    return machine


def assert_the_module_is_applied(machine):
    assert machine.apply() == [(RUNNING, 0xa1, "修正1"), (APPLIED, 0xa1, "修正1")]


# -- the updater -------------------------------------------------------------


def test_a_silent_server_of_the_updater_pipe_costs_a_poll_the_limit_and_one_line(wine):
    machine = updater_with_one_module(wine)
    with machine.updater(args=UPDATER_TIMINGS):
        with PipeSquatter(wine, UPDATER_PIPE, clients=SQUATTED_POLLS) as squatter:
            squatter.wait_for_clients(SQUATTED_POLLS)
            # Each poll that met it read no command in time and went on,
            # while the squatter still holds every connection.
            machine.wait_for_step_log("Step 2", count=SQUATTED_POLLS)
            assert machine.step_log() == ["Step 0"] + POLL_STEPS * SQUATTED_POLLS
            assert log_texts(wine, ERROR_LOG, UPDATER) == [not_answering(UPDATER_PIPE)]
        # Then a monitor: its command is taken and carried out.
        assert_the_module_is_applied(machine)
    assert machine.step_log() == ["Step 0"] + POLL_STEPS * SQUATTED_POLLS + PASS_STEPS
    assert log_texts(wine, ERROR_LOG, UPDATER) == [not_answering(UPDATER_PIPE)]


def test_a_silent_server_of_the_monitor_pipe_holds_none_of_the_updaters_polls(wine):
    machine = updater_with_one_module(wine)
    with machine.updater(args=UPDATER_TIMINGS):
        with PipeSquatter(wine, MONITOR_PIPE, clients=SQUATTED_POLLS) as squatter:
            # Every poll ends with its done report, which nobody reads.
            squatter.wait_for_clients(SQUATTED_POLLS)
            # The polls go on: a command is taken while the squatter lives.
            assert machine.send(CMD_NO_UPDATE)
        assert_the_module_is_applied(machine)
    assert machine.step_log() == ["Step 0"] + POLL_STEPS + PASS_STEPS
    assert log_texts(wine, ERROR_LOG, UPDATER) == [not_answering(MONITOR_PIPE)]


# -- the monitor -------------------------------------------------------------


def test_a_client_of_the_monitor_pipe_that_writes_nothing_is_let_go_after_the_limit(wine):
    machine = MonitorMachine(wine)
    machine.table(table_entry("productA", "normal", 0xa1, "修正1", "2009.01.01 00:00"))
    # The updater's side connects once without writing, and holds that
    # connection while it sends its reports.
    with TrayProbe(wine) as tray, machine.updater("silent", "100:a1", "done") as updater:
        assert machine.run(timeout=60, pipe_limit_ms=LIMIT_MS) == 0
        assert updater.output() == [APPLY, "sent silent", "sent 100:a1", "sent done"]
        assert [record.tip for record in tray.records()][:1] == ["修正1を実行できません。"]
    assert machine.error_log() == []


def test_a_client_of_the_updater_pipe_that_reads_nothing_holds_the_monitor_only_for_the_limit(
        wine):
    machine = MonitorMachine(wine)
    with machine.unread_command():
        started = time.monotonic()
        assert machine.run(timeout=60, pipe_limit_ms=LIMIT_MS) == 0
        # Well before the updater's deadline (20 s) would end the wait.
        assert time.monotonic() - started < 10
    assert machine.error_log() == ["Updater not found."]
    assert machine.step_log() == ["Step 1 : ACTION(INI) = 1"]
    assert machine.started(1) == [(RESIDENT_DOWNLOADER, [])]


def test_a_pipe_that_another_program_serves_first_is_logged_and_not_waited_on(wine):
    # (pipe, the updater's side's reports, the monitor's error-log lines)
    cases = [
        (UPDATER_PIPE, None, [not_created(UPDATER_PIPE), "Updater not found."]),
        (MONITOR_PIPE, [APPLY], [not_created(MONITOR_PIPE)]),
    ]
    for pipe, taken, errors in cases:
        wine.reset()
        machine = MonitorMachine(wine)
        with PipeSquatter(wine, pipe), machine.updater() as updater:
            started = time.monotonic()
            assert machine.run(timeout=60) == 0, pipe
            assert time.monotonic() - started < 10, pipe
            if taken is not None:
                assert updater.output() == taken, pipe
        assert machine.error_log() == errors, pipe
        assert machine.started(1) == [(RESIDENT_DOWNLOADER, [])], pipe
