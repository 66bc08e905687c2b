"""The time limits of the pipes between the monitor and the updater under
Wine, met by the real updater with a short limit instead of its 10 seconds
(updater_driver.exe): strangers that serve a pipe (monitor_probe.exe squat,
tests/harness/pipe_squatter.py) and then neither write nor read.
monitor_probe.exe plays the monitor's side where a real partner is wanted.
What is looked at: the logs, and the reports as the monitor received them."""

from client_logs import ERROR_LOG, log_texts
from distribution_tables import table_entry
from module_packages import module_program_files
from pipe_squatter import MONITOR_PIPE, PIPE_NAMES, UPDATER_PIPE, PipeSquatter
from updater_machine import CMD_NO_UPDATE, FAST_TIMINGS, UPDATER, UpdaterMachine

# The limit of each read and write on the pipes in these tests (ms).
LIMIT_MS = 300
UPDATER_TIMINGS = FAST_TIMINGS + (str(LIMIT_MS),)
# How many polls of the updater meet a squatter.
SQUATTED_POLLS = 3
RUNNING, APPLIED = 200, 300
POLL_STEPS = ["Step 1", "Step 2"]
PASS_STEPS = POLL_STEPS + ["Step 3", "Step 4", "Step 5", "Step 6"]


def not_answering(pipe):
    return f"No answer on {PIPE_NAMES[pipe]} within {LIMIT_MS} ms."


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
