"""A whole apply pass under Wine: the time the client adds to each module it
applies, against a bare program that checks the signatures of the same
CHECK.EXE and SETUP.EXE and starts them the same way, in the same run.

The machine: one registered product, a distribution table of
BENCH_PASS_MODULES pending modules (default 20), each folder holding a
CHECK.EXE and a SETUP.EXE signed by the publisher (module_program.exe, which
records its own start and end through MODULE_PROGRAM_TIMES). The client's
pass: updater_driver.exe (VORNAUpdater's program with a 100 ms poll period)
takes the apply command from monitor_probe.exe apply-timed, which measures
from the moment the updater took the command to its done report. The
baseline: bare_apply.exe (baselines/) over copies of the same module folders,
timing itself from its first check to the end of its last setup. For each,
the time added per module is the pass less the programs' own run times,
divided by the number of modules. BENCH_PASS_RUNS rounds (default 7) in
alternating order after a warm-up of each; a pass that does not apply every
module fails the benchmark.
"""

import os
import shutil

from distribution_tables import table_entry
from figures import BenchFailure, Figure, log
from module_packages import module_program_files, write_files
from updater_machine import PROGRAM_LOG, UPDATES, UpdaterMachine

TITLE = "A whole apply pass against bare_apply.exe"
NEEDS_WINE = True

TIMES = "C:\\setup_times.txt"
BARE_FOLDER = "C:\\bare_apply"
FIRST_ID = 0xA000


def own_run_ms(wine, expected):
    """The module programs' own run times, summed; the file is removed."""
    path = os.path.join(wine.drive_c, TIMES[3:])
    if not os.path.exists(path):
        raise BenchFailure("no module program recorded its run time")
    with open(path) as recorded:
        runs = [tuple(map(int, line.split())) for line in recorded.read().splitlines()]
    os.unlink(path)
    if len(runs) != expected:
        raise BenchFailure(f"{len(runs)} module programs ran, not {expected}")
    return sum(end - start for start, end in runs) / 10000


def client_pass(wine, ids, files):
    """The updater's pass over the modules: (pass ms, programs' own ms)."""
    wine.reset()
    machine = UpdaterMachine(wine, {"productA": ("製品A", [])})
    machine.table(*(table_entry("productA", "normal", module_id, f"修正 {module_id:x}",
                                "2009.01.01 00:00") for module_id in ids))
    for module_id in ids:
        machine.module(module_id, files)
    with machine.updater():
        result = wine.run("monitor_probe.exe", ["apply-timed", UPDATES + "\\DistributionInfo.tbl",
                                                "20000"], timeout=600)
    lines = result.stdout.splitlines()
    reports = [line for line in lines if line.startswith("report ")]
    pass_line = [line for line in lines if line.startswith("pass-us ")]
    left = [name for name in os.listdir(machine.updates) if name != "DistributionInfo.tbl"]
    # One report per setup started and one for the whole pass.
    if len(reports) != len(ids) + 1 or not pass_line or left:
        raise BenchFailure(f"the updater did not apply every module: {lines} {left}")
    return int(pass_line[0].split()[1]) / 1000, own_run_ms(wine, 2 * len(ids))


def bare_pass(wine, ids, files):
    """bare_apply.exe over copies of the module folders: (pass ms, programs'
    own ms)."""
    folder = os.path.join(wine.drive_c, BARE_FOLDER[3:])
    shutil.rmtree(folder, ignore_errors=True)
    folders = []
    for module_id in ids:
        write_files(os.path.join(folder, f"{module_id:016x}"), files)
        folders.append(f"{BARE_FOLDER}\\{module_id:016x}")
    os.makedirs(os.path.join(folder, "work"))
    result = wine.run("bare_apply.exe", [BARE_FOLDER + "\\work", *folders], timeout=600,
                      extra_env={"MODULE_PROGRAM_LOG": PROGRAM_LOG})
    pass_line = [line for line in result.stdout.splitlines() if line.startswith("pass-us ")]
    shutil.rmtree(folder, ignore_errors=True)
    if result.exit_code != 0 or not pass_line:
        raise BenchFailure(f"bare_apply.exe did not apply every module: {result}")
    return int(pass_line[0].split()[1]) / 1000, own_run_ms(wine, 2 * len(ids))


def measure(run):
    wine = run.wine
    count = 2 if run.smoke else int(os.environ.get("BENCH_PASS_MODULES", "20"))
    rounds = run.runs(7, "BENCH_PASS_RUNS")
    ids = [FIRST_ID + number for number in range(count)]
    files = module_program_files(run.bin_dir, check_exit=0)
    figure = Figure("apply_pass.per_module", f"Apply pass of {count} modules: time per module",
                    "bare_apply.exe on the same CHECK.EXE and SETUP.EXE", "<=", 1.1)
    added = {"client": [], "bare": []}
    # The programs the updater and bare_apply.exe start record their run
    # times; the variable is the prefix's only while this benchmark runs.
    wine.env["MODULE_PROGRAM_TIMES"] = TIMES
    try:
        for number in range(0 if run.smoke else -1, rounds):
            order = ("client", "bare") if number % 2 == 0 else ("bare", "client")
            for who in order:
                pass_ms, own_ms = (client_pass if who == "client" else bare_pass)(wine, ids, files)
                label = f"round {number + 1}" if number >= 0 else "warm-up"
                log(f"{label}: {who}: pass {pass_ms:.0f} ms, programs' own {own_ms:.0f} ms, "
                    f"added per module {(pass_ms - own_ms) / count:.1f} ms")
                if number >= 0:
                    added[who].append((pass_ms - own_ms) / count)
            if number >= 0:
                figure.add(added["client"][-1], added["bare"][-1])
    finally:
        wine.env.pop("MODULE_PROGRAM_TIMES", None)
    median = lambda values: sorted(values)[len(values) // 2]  # noqa: E731
    figure.measured = (f"client {median(added['client']):.1f} ms, bare "
                       f"{median(added['bare']):.1f} ms per module")
    return [figure]
