#!/usr/bin/env python3
"""A whole apply pass of 20 modules under Wine, as the monitor sees it: from
the moment the updater took the command to its done report, against the sum
of the setups' own run times. The difference, per module, is what the
client adds to every update: the signature check, starting the setup and
waiting for it, the reports, the logs and the removal of the module folder.

The machine: one registered product, a distribution table of 20 pending
modules, each folder holding a SETUP.EXE signed by the publisher
(module_program.exe, which records its own start and end). The updater is
updater_driver.exe (VORNAUpdater's program with a 100 ms poll period), the
monitor's side monitor_probe.exe; both in a fresh Wine prefix on the
private test network. BENCH_PASS_MODULES sets the number of modules
(default 20). A pass that does not apply every module prints why and exits
with 1.

Usage: whole_pass.py --build BUILD
"""

import os
import sys

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(BENCH_DIR), "tests", "harness"))

import pki  # noqa: E402
import test_network  # noqa: E402
from distribution_tables import table_entry  # noqa: E402
from module_packages import module_program_files  # noqa: E402
from updater_machine import UPDATES, UpdaterMachine  # noqa: E402
from wine import WinePrefix  # noqa: E402

TIMES = "C:\\setup_times.txt"


def run_inside(build):
    count = int(os.environ.get("BENCH_PASS_MODULES", "20"))
    work_dir = os.path.join(build, "bench", "whole_pass")
    os.makedirs(work_dir, exist_ok=True)
    pki_dir = pki.make_pki(work_dir)
    with WinePrefix(os.path.join(work_dir, "prefix"), os.path.join(build, "win", "bin")) as wine:
        pki.install_root(wine, pki_dir)
        machine = UpdaterMachine(wine, {"productA": ("製品A", [])})
        ids = [0xA000 + number for number in range(count)]
        machine.table(*(table_entry("productA", "normal", module_id, f"修正 {module_id:x}",
                                    "2009.01.01 00:00") for module_id in ids))
        setup = module_program_files(wine.bin_dir)
        for module_id in ids:
            machine.module(module_id, setup)
        times = os.path.join(wine.drive_c, TIMES[3:])
        wine.env["MODULE_PROGRAM_TIMES"] = TIMES  # for the setups the updater starts
        with machine.updater():
            result = wine.run("monitor_probe.exe", ["apply-timed", UPDATES + "\\DistributionInfo.tbl",
                                                    "20000"], timeout=600)
        lines = result.stdout.splitlines()
        reports = [line for line in lines if line.startswith("report ")]
        pass_line = [line for line in lines if line.startswith("pass-us ")]
        applied = [name for name in os.listdir(machine.updates) if name != "DistributionInfo.tbl"]
        if len(reports) != count + 1 or not pass_line or applied or not os.path.exists(times):
            print(f"the pass did not apply every module: {lines} {applied}")
            return 1
        with open(times) as recorded:
            runs = [tuple(map(int, line.split())) for line in recorded.read().splitlines()]
    if len(runs) != count:
        print(f"{len(runs)} setups ran, not {count}")
        return 1
    pass_ms = int(pass_line[0].split()[1]) / 1000
    setups_ms = sum(end - start for start, end in runs) / 10000
    print(f"modules               {count}")
    print(f"whole pass            {pass_ms:.0f} ms  (command taken to done report)")
    print(f"setups' own run time  {setups_ms:.0f} ms  (sum of their start to end)")
    print(f"client per module     {(pass_ms - setups_ms) / count:.1f} ms")
    return 0


def main():
    test_network.main_in_private_network(__doc__, __file__, run_inside)


if __name__ == "__main__":
    main()
