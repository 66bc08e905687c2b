"""The updater idling under Wine, on a machine without a monitor (every poll:
one look for the absent updater pipe, one dropped done report).

updater_idle_bench.exe is VORNAUpdater's program with its own timings whose
polls follow each other at once (updater_idle/); it samples itself after a
warm-up of 100 polls and then ten times until BENCH_UPDATER_POLLS more
(default 100,000) have passed. Figures:

  CPU per poll      the process's CPU time per poll in each tenth of the
                    run, against 0.1 % of the shipped 10 s poll period
  private bytes,    at the end against after the warm-up: flat means no
  handles, threads  growth at all over the polls

A smoke run takes 1,000 polls.
"""

import os

from figures import BenchFailure, Figure, log

TITLE = "VORNAUpdater idling without a monitor"
NEEDS_WINE = True

PROGRAM = "updater_idle_bench.exe"
POLL_PERIOD_US = 10_000_000
CPU_SHARE = 0.001  # of the poll period


def parse_samples(text):
    """[(polls, cpu_100ns, private, working_set, handles, threads)]"""
    samples = []
    for line in text.splitlines():
        words = line.split()
        if len(words) == 7 and words[0] == "sample":
            samples.append(tuple(int(word) for word in words[1:]))
    return samples


def measure(run):
    polls = 1000 if run.smoke else int(os.environ.get("BENCH_UPDATER_POLLS", "100000"))
    result = run.wine.run(PROGRAM, [str(polls)], timeout=polls // 50 + 600)
    samples = parse_samples(result.stdout)
    if result.timed_out or result.exit_code != 0 or len(samples) != 11 or samples[-1][0] != polls:
        raise BenchFailure(f"{PROGRAM} gave no whole set of samples: {result}")
    start, end = samples[0], samples[-1]
    log(f"polls {polls} after a warm-up of 100; samples (polls, CPU 100 ns, private bytes, "
        f"working set, handles, threads):")
    for sample in samples:
        log("  " + " ".join(str(value) for value in sample))

    cpu = Figure("updater_idle.cpu_per_poll", "Updater idle: CPU time per poll",
                 "0.1 % of the 10 s poll period (10 ms)", "<=", 1.0)
    for before, after in zip(samples, samples[1:]):
        per_poll_us = (after[1] - before[1]) / 10 / (after[0] - before[0])
        cpu.add(per_poll_us, POLL_PERIOD_US * CPU_SHARE)
    per_poll = (end[1] - start[1]) / 10 / polls
    cpu.measured = f"{per_poll:.1f} us per poll over {polls} polls"

    figures = [cpu]
    for index, key, title in ((2, "private_bytes", "private bytes"), (4, "handles", "handles"),
                              (5, "threads", "threads")):
        flat = Figure(f"updater_idle.{key}", f"Updater idle: {title} after {polls} polls",
                      f"its {title} after the warm-up", "<=", 1.0)
        flat.add(end[index], start[index])
        flat.measured = f"{start[index]} after the warm-up, {end[index]} at the end"
        figures.append(flat)
    return figures
