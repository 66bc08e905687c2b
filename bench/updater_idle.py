#!/usr/bin/env python3
"""The updater idling under Wine: CPU time per poll and private bytes over
many polls, on a machine without a monitor (every poll: one wait for the
absent updater pipe, one dropped done report), in a fresh Wine prefix on the
private test network.

updater_idle_bench.exe is VORNAUpdater's program with its poll period
shortened to the window timer's shortest (about 10 ms instead of 10 s); it
measures itself after a warm-up of 100 polls and after POLLS more.

Targets: less than 1 ms of CPU time per poll, and no growth of the private
bytes (a leak of a few bytes per poll would show as tens of KiB). A run that
ends without figures, or misses a target, prints why and exits with 1.

Usage: updater_idle.py --build BUILD
BENCH_UPDATER_POLLS sets the number of polls measured (default 10000).
"""

import os
import sys
import time

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(BENCH_DIR), "tests", "harness"))

import test_network  # noqa: E402
from wine import WinePrefix  # noqa: E402

CPU_TARGET_US = 1000
GROWTH_TOLERANCE_BYTES = 16 * 1024  # page-sized noise of the heap, not a leak


def run_inside(build):
    polls = int(os.environ.get("BENCH_UPDATER_POLLS", "10000"))
    work_dir = os.path.join(build, "bench", "updater_idle")
    os.makedirs(work_dir, exist_ok=True)
    with WinePrefix(os.path.join(work_dir, "prefix"), os.path.join(build, "win", "bin")) as wine:
        started = time.monotonic()
        result = wine.run("updater_idle_bench.exe", [str(polls)], timeout=polls // 10 + 600)
        wall = time.monotonic() - started
    figures = dict(line.split(" ", 1) for line in result.stdout.splitlines() if " " in line)
    if result.timed_out or result.exit_code != 0 or "cpu-us-per-poll" not in figures:
        print(f"no figures: {result}")
        return 1
    cpu = float(figures["cpu-us-per-poll"])
    start, end = int(figures["private-bytes-start"]), int(figures["private-bytes-end"])
    resident = int(figures["working-set-start"]), int(figures["working-set-end"])
    print(f"polls                 {figures['polls']}  ({wall:.0f} s wall time)")
    print(f"CPU per poll          {cpu:.1f} us     (target < {CPU_TARGET_US} us)")
    print(f"private bytes         {start} after the warm-up, {end} at the end "
          f"({end - start:+d} bytes)")
    print(f"working set           {resident[0]} after the warm-up, {resident[1]} at the end "
          f"({resident[1] - resident[0]:+d} bytes)")
    failed = False
    if cpu >= CPU_TARGET_US:
        print("MISSED: CPU time per poll")
        failed = True
    if end - start > GROWTH_TOLERANCE_BYTES:
        print("MISSED: the private bytes grew")
        failed = True
    return 1 if failed else 0


def main():
    test_network.main_in_private_network(__doc__, __file__, run_inside)


if __name__ == "__main__":
    main()
