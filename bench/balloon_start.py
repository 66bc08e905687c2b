"""The balloon's start-up under Wine: how long after VORNABalloon.exe is
started its window is first painted on the screen, against an empty Win32
window's first paint (empty_window.exe, baselines/) in the same prefix and
run, for both template sets: the ＭＳ Ｐゴシック set (no Meiryo installed) and
the メイリオ set (the test harness's Meiryo stand-in, tests/harness/fonts.py).

For each start, window_probe.exe (balloon-watch, or paint-watch for the
empty window) is started first and reports "ready": it already holds the
display, so Wine's desktop process runs too. Then the clock starts and
"wine VORNABalloon.exe /c /to" (or "wine empty_window.exe") is started; the
watcher reports, on the same clock (Wine's performance counter is the
system's monotonic raw clock), when a pixel where balloons appear stopped
showing the desktop, and for the balloon also when its window became
visible and when its fade-in reached opacity 255. "/q" closes the balloon,
"window_probe end" the empty window. Balloon and empty window alternate;
two starts of each warm the caches first. BENCH_BALLOON_RUNS starts of each
per set (default 20). The figure: the median of the balloon's first paints
over the median of the empty window's plus 30 ms (the runs' own ratios give
the minimum and maximum).

Then balloon_profile.exe (balloon_profile/: the program with clocks on the
system calls of its start) and empty_window.exe, started the same way seven
times each, tell where the time goes: from the process's creation to the
program's entry point (Wine starting the process and loading its
libraries), and from there to the end of the first paint, by part; then
what each library that the balloon imports and the empty window does not
adds to the empty window's first paint when it loads that one alone.
"""

import os
import statistics
import subprocess
import time

from figures import BenchFailure, Figure, log
from fonts import meiryo_installed
from pe_imports import imported_libraries
from processes import end_window

TITLE = "VORNABalloon.exe start-up against empty_window.exe"
NEEDS_WINE = True

WARM_UP_RUNS = 2
WATCH_MS = "20000"
ALLOWANCE_MS = 30
BALLOON_MOMENTS = ("visible", "painted", "opaque")
EMPTY_CLASS = "EmptyBenchWindow"
PROFILE_RUNS = 7
PROFILE_PARTS = ("shell", "gdiplus", "fonts", "dialog", "resources", "layered", "showing",
                 "painting", "text", "drawing")


def watched_start(wine, watch_command, program, args, moments, output=None):
    """Starts the watcher, then the program; the moments the watcher saw, in
    milliseconds after the program's start. The program is still running."""
    watcher = wine.spawn("window_probe.exe", [watch_command, WATCH_MS], stdout=subprocess.PIPE)
    if not watcher.stdout.readline().startswith(b"ready "):
        raise BenchFailure("the watcher did not start")
    started = time.clock_gettime(time.CLOCK_MONOTONIC_RAW)
    process = wine.spawn(program, args, **({"stdout": output} if output else {}))
    output = watcher.stdout.read().decode()
    watcher.wait()
    seen = {}
    for line in output.splitlines():
        what, seconds = line.split()
        seen[what] = (float(seconds) - started) * 1000
    if watcher.returncode != 0 or set(seen) != set(moments):
        process.kill()
        process.wait()
        raise BenchFailure(f"{program}: not every moment was seen: {output!r}")
    return process, seen


def balloon_start(wine):
    balloon, seen = watched_start(wine, "balloon-watch", "VORNABalloon.exe", ["/c", "/to"],
                                  BALLOON_MOMENTS)
    quit_run = wine.run("VORNABalloon.exe", ["/q"])
    if balloon.wait(timeout=60) != 0 or quit_run.exit_code != 0:
        raise BenchFailure("the balloon did not end with exit code 0")
    return seen


def end_empty(wine, empty):
    if not end_window(wine, EMPTY_CLASS, lambda: empty.poll() is not None):
        empty.kill()
        empty.wait()
    if empty.returncode != 0:
        raise BenchFailure(f"empty_window.exe ended with {empty.returncode}, not 0")


def empty_start(wine):
    empty, seen = watched_start(wine, "paint-watch", "empty_window.exe", [], ("painted",))
    end_empty(wine, empty)
    return seen


def template_set(wine, name, key, runs, warm_ups):
    for _ in range(warm_ups):
        balloon_start(wine)
        empty_start(wine)
    figure = Figure(f"balloon.first_paint.{key}", f"Balloon first paint, {name}",
                    f"empty_window.exe's first paint + {ALLOWANCE_MS} ms (medians)", "<=", 1.0,
                    of_medians=True)
    balloons, empties = [], []
    for number in range(runs):
        if number % 2 == 0:
            balloon, empty = balloon_start(wine), empty_start(wine)
        else:
            empty, balloon = empty_start(wine), balloon_start(wine)
        balloons.append(balloon)
        empties.append(empty["painted"])
        figure.add(balloon["painted"], empty["painted"] + ALLOWANCE_MS)
    median = {what: statistics.median(run[what] for run in balloons) for what in BALLOON_MOMENTS}
    figure.measured = (f"balloon {median['painted']:.0f} ms, empty window "
                       f"{statistics.median(empties):.0f} ms after the start")
    log(f"{name}, ms after the start ({runs} starts): median min max")
    for what in BALLOON_MOMENTS:
        values = [run[what] for run in balloons]
        log(f"  balloon {what:<8} {median[what]:6.0f} {min(values):6.0f} {max(values):6.0f}")
    log(f"  empty window painted {statistics.median(empties):6.0f} {min(empties):6.0f} "
        f"{max(empties):6.0f}")
    where_the_time_goes(wine, name, PROFILE_RUNS if runs > 1 else 1)
    return figure


def own_times(output_path):
    """The moments and parts a profiled program printed: {what: ms}."""
    with open(output_path, "rb") as output:
        lines = output.read().decode("utf-8", "replace").splitlines()
    times = {}
    for line in lines:
        words = line.split()
        if len(words) == 2 and words[0] in ("entry", "painted"):
            times[words[0]] = float(words[1])
        elif len(words) == 3 and words[0] == "part":
            times[words[1]] = float(words[2])
    if "entry" not in times or "painted" not in times:
        raise BenchFailure(f"no moments in {lines}")
    return times


def where_the_time_goes(wine, name, runs):
    """balloon_profile.exe (the program with clocks on its start) and
    empty_window.exe, each started as above; the medians of their own
    moments and of the balloon's parts."""
    output_path = os.path.join(wine.prefix_dir, "own-times.txt")
    balloons, empties = [], []
    for _ in range(runs):
        with open(output_path, "wb") as output:
            process, _ = watched_start(wine, "balloon-watch", "balloon_profile.exe", ["/c", "/to"],
                                       BALLOON_MOMENTS, output)
            wine.run("VORNABalloon.exe", ["/q"])
            process.wait(timeout=60)
        balloons.append(own_times(output_path))
        with open(output_path, "wb") as output:
            process, _ = watched_start(wine, "paint-watch", "empty_window.exe", [], ("painted",),
                                       output)
            end_empty(wine, process)
        empties.append(own_times(output_path))
    median = lambda runs, what: statistics.median(run[what] for run in runs)  # noqa: E731
    in_balloon = statistics.median(run["painted"] - run["entry"] for run in balloons)
    in_empty = statistics.median(run["painted"] - run["entry"] for run in empties)
    log(f"{name}, where the time goes (medians of {runs} starts of balloon_profile.exe, the "
        f"program with clocks on its start, and of empty_window.exe), ms:")
    log(f"  process created to entry point (Wine, libraries): balloon "
        f"{median(balloons, 'entry'):6.1f}, empty window {median(empties, 'entry'):6.1f}")
    log(f"  entry point to first paint done:                 balloon {in_balloon:6.1f}, "
        f"empty window {in_empty:6.1f}")
    log("  of the balloon's: " + ", ".join(
        f"{part} {median(balloons, part):.1f}" for part in PROFILE_PARTS))
    library_costs(wine, runs, median(empties, "painted"))


def library_costs(wine, runs, plain_painted):
    """What each library the balloon imports and the empty window does not
    adds to the empty window's first paint when it loads that library alone
    (with what it needs), medians of the runs."""
    own = {name.lower() for name in imported_libraries(wine.program("empty_window.exe"))}
    libraries = [name for name in imported_libraries(wine.program("VORNABalloon.exe"))
                 if name.lower() not in own]
    output_path = os.path.join(wine.prefix_dir, "own-times.txt")
    costs = []
    for library in libraries:
        painted = []
        for _ in range(runs):
            with open(output_path, "wb") as output:
                process, _ = watched_start(wine, "paint-watch", "empty_window.exe", [library],
                                           ("painted",), output)
                end_empty(wine, process)
            painted.append(own_times(output_path)["painted"])
        costs.append(f"{library} {statistics.median(painted) - plain_painted:+.1f}")
    log("  each library the balloon imports, loaded alone by empty_window.exe (its first "
        "paint later by): " + ", ".join(costs))


def measure(run):
    wine = run.wine
    runs = run.runs(20, "BENCH_BALLOON_RUNS")
    warm_ups = 0 if run.smoke else WARM_UP_RUNS
    figures = [template_set(wine, "ＭＳ Ｐゴシック set", "ms_pgothic", runs, warm_ups)]
    with meiryo_installed(wine):
        figures.append(template_set(wine, "メイリオ set", "meiryo", runs, warm_ups))
    return figures
