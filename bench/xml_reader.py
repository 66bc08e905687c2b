"""The client's XML reader against pugixml, natively (xml_reader/): speed and
held memory on a large module list and on the documents of a real run (a
key list of 20 keys, a module list of 10 modules, parsed many times).

The optimised program of BUILD/bench (bench/run.sh configures it with
CLIENT_BENCH: -O2, no sanitizers) takes BENCH_XML_MIB (default 32),
BENCH_XML_RUNS (default 15) and BENCH_XML_PARSES (parses of each small
document per run, default 2000). A smoke run takes the sanitized program of
BUILD/native with a 1 MiB document, one run and 20 parses.
"""

import os
import subprocess

from figures import BenchFailure, Figure, log

TITLE = "XML reader against pugixml (native)"
NEEDS_WINE = False
DOCUMENTS = {"key-list-20": "key list, 20 keys", "module-list-10": "module list, 10 modules"}


def parse_output(text):
    """{case: {"bytes", "items", "parses", "runs": [{...}]}} from the
    program's "case" and "run" lines."""
    cases = {}
    for line in text.splitlines():
        words = line.split()
        if len(words) == 8 and words[0] == "case":
            cases[words[1]] = {"bytes": int(words[3]), "items": int(words[5]),
                               "parses": int(words[7]), "runs": []}
        elif len(words) == 10 and words[0] == "run":
            cases[words[1]]["runs"].append({
                "client_s": float(words[3]), "pugixml_s": float(words[5]),
                "client_held": int(words[7]), "pugixml_held": int(words[9])})
    return cases


def case_title(name):
    if name in DOCUMENTS:
        return DOCUMENTS[name]
    return "module list, " + name.rsplit("-", 1)[-1].replace("mib", " MiB")


def figures_of(cases):
    figures = []
    for name, case in cases.items():
        what = case_title(name)
        speed = Figure(f"xml.{name}.speed", f"XML reader speed, {what}",
                       "pugixml's speed on the same document", ">=", 1.0)
        held = Figure(f"xml.{name}.held", f"XML reader memory held, {what}",
                      "pugixml's tree and buffer", "<=", 1.0)
        for run in case["runs"]:
            speed.add(run["pugixml_s"], run["client_s"])  # MB/s ratio: the inverse of times
            held.add(run["client_held"], run["pugixml_held"])
        megabytes = case["bytes"] * case["parses"] / 1e6
        median = lambda key: sorted(run[key] for run in case["runs"])[len(case["runs"]) // 2]  # noqa: E731
        speed.measured = (f"client {megabytes / median('client_s'):.0f} MB/s, pugixml "
                          f"{megabytes / median('pugixml_s'):.0f} MB/s ({case['bytes']} bytes"
                          f" x {case['parses']} parses)")
        held.measured = (f"client {median('client_held') / 1024:.1f} KiB, pugixml "
                         f"{median('pugixml_held') / 1024:.1f} KiB")
        figures += [speed, held]
    return figures


GLIBC_HEAP_TUNABLES = "glibc.malloc.trim_threshold=1073741824:glibc.malloc.mmap_threshold=1073741824"


def measure(run):
    if run.smoke:
        program = os.path.join(run.build, "native", "bin", "xml_reader_bench")
        arguments = ["1", "1", "20"]
    else:
        program = os.path.join(run.build, "bench", "bin", "xml_reader_bench")
        arguments = [os.environ.get("BENCH_XML_MIB", "32"), os.environ.get("BENCH_XML_RUNS", "15"),
                     os.environ.get("BENCH_XML_PARSES", "20000")]
    # glibc returns freed heap to the system or keeps it by thresholds that
    # move with what was freed before; fixed, every parse of both readers
    # meets the same heap instead of page faults in some runs and none in
    # others.
    environment = dict(os.environ, GLIBC_TUNABLES=GLIBC_HEAP_TUNABLES)
    completed = subprocess.run([program, *arguments], stdin=subprocess.DEVNULL, env=environment,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=3600)
    output = completed.stdout.decode("utf-8", "replace")
    log(output.rstrip())
    if completed.returncode != 0:
        raise BenchFailure(f"xml_reader_bench ended with {completed.returncode}: "
                           f"{completed.stderr.decode('utf-8', 'replace').strip()}")
    cases = parse_output(output)
    expected_runs = int(arguments[1])
    if len(cases) != 3 or any(len(case["runs"]) != expected_runs for case in cases.values()):
        raise BenchFailure(f"xml_reader_bench printed no whole set of runs: {sorted(cases)}")
    return figures_of(cases)
