#!/usr/bin/env python3
"""Runs the benchmarks and ends with one table of figures: each a ratio of
what the client measured to a baseline measured in the same run on the same
machine, with its goal and whether it was met (bench/README.md).

    bench.py --build BUILD [--json] [--smoke] [WHAT...]

WHAT: xml, downloads, memory, updater, balloon, pass, footprint, or all (the
default); fleet prints what one client costs the update server and a
distribution share, and a fleet's peak (bench/fleet_cost.py), instead of
figures, and is not part of all. The Windows benchmarks share one fresh
Wine prefix under BUILD/bench/, inside the private test network
(tests/harness/test_network.py), with a test PKI made for the run; they
run the programs stripped as the package installs them (BUILD/bench/bin). --smoke runs each benchmark once with tiny
sizes (as the test command does). Progress and details go to standard
error; standard output gets the table, or with --json one JSON object per
figure and line. Exit status 0 when every figure was measured and met its
goal, else 1.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import traceback

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
HARNESS_DIR = os.path.join(os.path.dirname(BENCH_DIR), "tests", "harness")
sys.path.insert(0, HARNESS_DIR)
sys.path.insert(0, BENCH_DIR)

import pki  # noqa: E402
import test_network  # noqa: E402
from wine import WinePrefix  # noqa: E402

import balloon_start  # noqa: E402
import downloads  # noqa: E402
import fleet_cost  # noqa: E402
import footprint  # noqa: E402
import memory  # noqa: E402
import updater_idle  # noqa: E402
import whole_pass  # noqa: E402
import xml_reader  # noqa: E402
from bench_run import BenchRun  # noqa: E402
from figures import BenchFailure, Figure, json_lines, log, table  # noqa: E402

# In the order they run and appear in the table.
BENCHMARKS = {
    "xml": xml_reader,
    "downloads": downloads,
    "memory": memory,
    "updater": updater_idle,
    "balloon": balloon_start,
    "pass": whole_pass,
    "footprint": footprint,
}


STRIP = "x86_64-w64-mingw32-strip"


def shipped_programs(build):
    """BUILD/bench/bin: the programs of BUILD/win/bin stripped as the
    package installs them (installer/make_msi.py), so that Wine loads what a
    machine runs; the folders beside them (the trust fixtures) as they are.
    A copy is made again when its program is newer."""
    source = os.path.join(build, "win", "bin")
    target = os.path.join(build, "bench", "bin")
    os.makedirs(target, exist_ok=True)
    for name in os.listdir(source):
        path, copy = os.path.join(source, name), os.path.join(target, name)
        if os.path.isdir(path):
            shutil.rmtree(copy, ignore_errors=True)
            shutil.copytree(path, copy)
        elif not os.path.exists(copy) or os.path.getmtime(copy) < os.path.getmtime(path):
            shutil.copyfile(path, copy)
            if name.lower().endswith((".exe", ".dll")):
                subprocess.run([STRIP, "--strip-unneeded", copy], check=True)
    return target


# Measurements that give a report instead of figures; only when asked for.
REPORTS = {"fleet": fleet_cost}


def run_benchmarks(build, names, smoke):
    """The figures of the benchmarks and the texts of the reports named."""
    figures, reports, wine = [], [], None
    try:
        for name in names:
            module = BENCHMARKS.get(name) or REPORTS[name]
            if module.NEEDS_WINE and wine is None:
                log("== a fresh Wine prefix for the benchmarks")
                work = os.path.join(build, "bench")
                os.makedirs(work, exist_ok=True)
                pki_dir = pki.make_pki(work)
                wine = WinePrefix(os.path.join(work, "prefix"), shipped_programs(build))
                wine.start()
                pki.install_root(wine, pki_dir)
            log(f"== {module.TITLE}")
            run = BenchRun(build, wine, pki_dir if wine else None, smoke)
            try:
                if wine is not None:
                    wine.reset()
                if name in REPORTS:
                    reports.append(module.report(run))
                else:
                    figures += module.measure(run)
            except BenchFailure as failure:
                log(f"FAILED: {name}: {failure}")
                figures.append(Figure(name, f"{module.TITLE}", "-", "<=", 0, error=str(failure)))
            except Exception:  # noqa: BLE001 - a broken benchmark: the others still run
                log(traceback.format_exc())
                figures.append(Figure(name, f"{module.TITLE}", "-", "<=", 0,
                                      error="the benchmark broke; see above"))
    finally:
        if wine is not None:
            wine.stop()
    return figures, reports


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, help="the build tree of scripts/build.sh")
    parser.add_argument("--json", action="store_true", help="JSON lines instead of the table")
    parser.add_argument("--smoke", action="store_true", help="each benchmark once, tiny sizes")
    parser.add_argument("--inside", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("what", nargs="*", default=["all"],
                        choices=["all", *BENCHMARKS, *REPORTS], metavar="WHAT")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    names = [name for name in [*BENCHMARKS, *REPORTS]
             if name in args.what or ("all" in args.what and name in BENCHMARKS)]

    if not args.inside:
        sys.exit(test_network.run_in_private_network(
            [sys.executable, os.path.abspath(__file__), *sys.argv[1:], "--inside"]))

    for signum in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, lambda *_: sys.exit(130))
    figures, reports = run_benchmarks(build, names, args.smoke)
    for text in reports:
        print(text, flush=True)
    if figures or not reports:
        print(json_lines(figures) if args.json else table(figures), flush=True)
    sys.exit(0 if all(figure.met for figure in figures) else 1)


if __name__ == "__main__":
    main()
