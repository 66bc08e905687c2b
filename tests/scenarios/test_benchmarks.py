"""Each benchmark of bench/ run once with tiny sizes, in the tests' prefix
(bench/bench.py --smoke does the same on its own): a benchmark that no
longer runs, or whose programs give a wrong result (a benchmark checks what
each run must leave behind and fails otherwise), fails here instead of
rotting until the next time somebody measures. No figure is judged: every
one must only have been measured."""

import os
import sys

import pki

BENCH_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))), "bench")
sys.path.insert(0, BENCH_DIR)

import balloon_start  # noqa: E402
import downloads  # noqa: E402
import fleet_cost  # noqa: E402
import footprint  # noqa: E402
import memory  # noqa: E402
import updater_idle  # noqa: E402
import whole_pass  # noqa: E402
import xml_reader  # noqa: E402
from bench_run import BenchRun  # noqa: E402
from figures import check_measured  # noqa: E402


def smoke(wine):
    """A smoke run of the benchmarks in the tests' prefix, trusting the
    tests' PKI."""
    build = os.path.dirname(os.path.dirname(wine.bin_dir))
    return BenchRun(build, wine, pki.pki_dir_of(build), smoke=True)


def smoke_run(wine, benchmark):
    check_measured(benchmark.measure(smoke(wine)))


def test_xml_reader_benchmark(wine):
    smoke_run(wine, xml_reader)


def test_downloads_benchmark(wine):
    smoke_run(wine, downloads)


def test_memory_benchmark(wine):
    smoke_run(wine, memory)


def test_updater_idle_benchmark(wine):
    smoke_run(wine, updater_idle)


def test_balloon_start_benchmark(wine):
    smoke_run(wine, balloon_start)


def test_whole_pass_benchmark(wine):
    smoke_run(wine, whole_pass)


def test_footprint_benchmark(wine):
    smoke_run(wine, footprint)


def test_fleet_cost_report(wine):
    text = fleet_cost.report(smoke(wine))
    assert "GETs" in text and "bytes read" in text, text
