#!/usr/bin/env python3
"""Start-up of VORNABalloon.exe under Wine: how long after the program is
started its window is visible, first painted on the screen, and fully
faded in (opacity 255).

One fresh Wine prefix under BUILD/bench/balloon with its own X display
(Xvfb), its wineserver kept running (warm). For each run, window_probe's
"balloon-watch" is started first and reports "ready" (it already holds the
display, so Wine's desktop process is running too); then the clock starts
and "wine VORNABalloon.exe /c /to" is started. The watcher prints, on the
same clock (Wine's performance counter is the system's monotonic raw
clock), when a balloon window became visible, when a pixel where balloons
appear stopped showing the desktop (first paint on the screen) and when
the window's opacity reached 255. "/q" closes the balloon before the next
run. Two runs warm the caches first and do not count.

Cases: the ＭＳ Ｐゴシック set (no Meiryo installed) and the メイリオ set
(the test harness's Meiryo stand-in, tests/harness/fonts.py).

A run whose watcher does not see all three moments, or whose program does
not end with exit code 0 after "/q", makes this script exit with 1.

Usage: balloon_start.py --build BUILD [--runs N]   (default 15 runs per case)
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

BENCH_DIR = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(BENCH_DIR), "tests", "harness"))

from fonts import meiryo_installed  # noqa: E402
from wine import WinePrefix  # noqa: E402

WARM_UP_RUNS = 2
WATCH_MS = "20000"
MOMENTS = ("visible", "painted", "opaque")


class BenchFailure(Exception):
    pass


def one_run(wine):
    """The moments of one start, in milliseconds after the start."""
    watcher = wine.spawn("window_probe.exe", ["balloon-watch", WATCH_MS], stdout=subprocess.PIPE)
    if not watcher.stdout.readline().startswith(b"ready "):
        raise BenchFailure("the watcher did not start")
    started = time.clock_gettime(time.CLOCK_MONOTONIC_RAW)
    balloon = wine.spawn("VORNABalloon.exe", ["/c", "/to"])
    output = watcher.stdout.read().decode()
    watcher.wait()
    moments = {}
    for line in output.splitlines():
        what, seconds = line.split()
        moments[what] = (float(seconds) - started) * 1000
    quit_run = wine.run("VORNABalloon.exe", ["/q"])
    if balloon.wait(timeout=60) != 0 or quit_run.exit_code != 0:
        raise BenchFailure("the balloon did not end with exit code 0")
    if watcher.returncode != 0 or set(moments) != set(MOMENTS):
        raise BenchFailure(f"not every moment was seen: {output!r}")
    return moments


def case(wine, runs):
    for _ in range(WARM_UP_RUNS):
        one_run(wine)
    return [one_run(wine) for _ in range(runs)]


def report(name, results):
    cells = []
    for what in MOMENTS:
        values = [result[what] for result in results]
        cells.append(f"{statistics.median(values):7.0f} {min(values):5.0f} {max(values):5.0f}")
    print(f"{name:22} " + "   ".join(cells))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()
    build = os.path.abspath(args.build)

    with WinePrefix(os.path.join(build, "bench", "balloon"), os.path.join(build, "win", "bin")) as wine:
        try:
            pgothic = case(wine, args.runs)
            with meiryo_installed(wine):
                meiryo = case(wine, args.runs)
        except BenchFailure as failure:
            print(f"balloon start-up: {failure}")
            sys.exit(1)
    print(f"ms after the start ({args.runs} runs): median min max")
    print(f"{'case':22} {'visible':>19}   {'first paint':>19}   {'opacity 255':>19}")
    report("ＭＳ Ｐゴシック set", pgothic)
    report("メイリオ set", meiryo)


if __name__ == "__main__":
    main()
