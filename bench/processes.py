"""Windows programs under Wine as Linux processes: their peak resident set
and the libraries they loaded, read from /proc while they run.

Wine's loader execs in place, so the process that `wine PROGRAM` starts
runs the program; Wine sets its command line to the program's Windows
path, by which a program that another one started is found too. The peak
is VmHWM as polled every 10 ms until the program ends and, for a program
started here, the maximum resident set that the kernel reports when it is
reaped: GNU time starts it and writes that figure (the kernel's figure for
a child of this Python process would count the resident set of the Python
process it was forked from).

    watch = spawn_watched(wine, "VORNABalloon.exe", ["/c"])
    ...                                  # the program does its job
    result = watch.finish(timeout=60)   # waits for its end
    result.peak_kib, result.libraries, result.exit_code

PeakWatch(process, name) watches a program that something else started.
"""

import os
import subprocess
import tempfile
import threading
import time
from dataclasses import dataclass

POLL_S = 0.01
TIME = "/usr/bin/time"  # GNU time (Debian package time)
LIBRARY_SUFFIXES = (".dll", ".drv")


def program_path(pid):
    """The first word of the process's command line, in lower case."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as source:
            return source.read().split(b"\0", 1)[0].lower()
    except OSError:
        return b""


def runs(pid, name):
    """Whether the process runs the program of that file name."""
    path = program_path(pid).replace(b"\\", b"/")
    return path.rsplit(b"/", 1)[-1] == name.lower().encode("utf-8")


def children(pid):
    """The process's child processes."""
    found = []
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children", encoding="ascii") as source:
                found += [int(child) for child in source.read().split()]
    except OSError:
        pass
    return found


def status_kib(pid, field):
    """A KiB field of /proc/PID/status: VmHWM (the peak resident set so far)
    or VmRSS (the resident set now); 0 when the process is gone."""
    try:
        with open(f"/proc/{pid}/status", encoding="ascii", errors="replace") as source:
            for line in source:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except (OSError, ValueError, IndexError):
        pass
    return 0


def resident_by_mapping(pid):
    """{what: KiB resident}: file mappings by file name, the rest as
    "anonymous" (heaps, stacks, Wine's own allocations)."""
    found = {}
    name = "anonymous"
    try:
        with open(f"/proc/{pid}/smaps", encoding="utf-8", errors="replace") as source:
            for line in source:
                words = line.split()
                if "-" in words[0] and len(words) >= 5 and ":" in words[3]:
                    path = words[5] if len(words) > 5 else ""
                    name = os.path.basename(path) if path.startswith("/") else "anonymous"
                elif words[0] == "Rss:":
                    found[name] = found.get(name, 0) + int(words[1])
    except (OSError, ValueError, IndexError):
        pass
    return found


def loaded_libraries(pid):
    """The Windows libraries (and drivers) mapped into the process, by file
    name in lower case."""
    found = set()
    try:
        with open(f"/proc/{pid}/maps", encoding="utf-8", errors="replace") as source:
            for line in source:
                path = line.rstrip("\n").split(None, 5)[-1] if line.count(" ") >= 5 else ""
                name = os.path.basename(path).lower()
                if name.endswith(LIBRARY_SUFFIXES):
                    found.add(name)
    except OSError:
        pass
    return found


@dataclass
class Watched:
    exit_code: int
    wall_s: float
    peak_kib: int                 # the program's peak resident set (VmHWM, last polled)
    libraries: set                # the libraries it had loaded
    resident: dict                # {mapping: KiB} when its resident set was largest


class PeakWatch:
    """Polls a started program's peak resident set and libraries until the
    started process ends, and reaps it."""

    def __init__(self, process, program, started=None, report=None, details=False):
        self.process = process
        self.program = program
        # The libraries and the resident set by mapping: read only when asked
        # for, since reading them often competes with the local server, which
        # runs in this process, for the interpreter's lock.
        self.details = details
        self.started = started if started is not None else time.monotonic()
        self.report = report  # where GNU time writes the peak, when it started the program
        self._pid = None
        self._result = None
        self._thread = threading.Thread(target=self._poll, daemon=True)
        self._thread.start()

    def _poll(self):
        peak, libraries, status = 0, set(), None
        largest, resident = 0, {}
        while True:
            try:
                pid, status = os.waitpid(self.process.pid, os.WNOHANG)
            except ChildProcessError:  # reaped by whoever waited for it first
                break
            if pid:
                break
            program_pid = self._find()
            if program_pid is not None:
                peak = max(peak, status_kib(program_pid, "VmHWM"))
                if self.details:
                    libraries |= loaded_libraries(program_pid)
                    now = status_kib(program_pid, "VmRSS")
                    if now > largest:
                        largest, resident = now, resident_by_mapping(program_pid) or resident
            time.sleep(POLL_S)
        wall = time.monotonic() - self.started
        if status is not None:
            self.process.returncode = os.waitstatus_to_exitcode(status)  # reaped here
        if self.report is not None:
            with open(self.report, encoding="ascii", errors="replace") as report:
                reported = report.read().split()
            os.unlink(self.report)
            if reported and reported[-1].isdigit():
                peak = max(peak, int(reported[-1]))
        self._result = Watched(self.process.returncode, wall, peak, libraries, resident)

    def _find(self):
        """The process that runs the program: the started one or one of its
        descendants (GNU time's child), remembered once found."""
        if self._pid is not None and runs(self._pid, self.program):
            return self._pid
        pending = [self.process.pid]
        while pending:
            pid = pending.pop()
            if runs(pid, self.program):
                self._pid = pid
                return pid
            pending += children(pid)
        return None

    def ended(self):
        """Whether the started process has ended (and been reaped)."""
        return not self._thread.is_alive()

    def finish(self, timeout):
        """Waits for the program's end; its figures. Kills it after the
        time-out."""
        self._thread.join(timeout)
        if self._thread.is_alive():
            self.process.kill()
            self._thread.join(30)
            raise TimeoutError(f"{self.program} still running after {timeout} s")
        return self._result


def spawn_watched(wine, program, args=(), extra_env=None, output=None, details=False):
    """Starts a program of the build (or any path) through GNU time and
    watches it from its start; with details, its libraries and resident set
    by mapping too."""
    path = program if os.path.isabs(program) else wine.program(program)
    report = tempfile.NamedTemporaryFile(prefix="peak-", dir=wine.prefix_dir, delete=False)
    report.close()
    stream = output if output is not None else subprocess.DEVNULL
    env = dict(wine.env, **(extra_env or {}))
    started = time.monotonic()
    process = subprocess.Popen([TIME, "-q", "-f", "%M", "-o", report.name, "wine", path, *args],
                               env=env, stdin=subprocess.DEVNULL, stdout=stream, stderr=stream)
    return PeakWatch(process, os.path.basename(program), started, report.name, details)


def end_window(wine, window_class, ended, tries=3, wait_s=20):
    """Ends a program through a close message to its window of that class
    (window_probe end), and again while ended() does not say it has ended
    within wait_s (on a busy machine a message can come before the window
    is ready for it). True once it has ended."""
    for _ in range(tries):
        wine.run("window_probe.exe", ["end", window_class, "10000"], timeout=60)
        deadline = time.monotonic() + wait_s
        while time.monotonic() < deadline:
            if ended():
                return True
            time.sleep(0.05)
    return False


def where_the_memory_goes(measured, baseline, shown=10):
    """The mappings (Watched.resident) whose resident share in the measured
    run is largest beyond the baseline's, when each was at its largest."""
    differences = sorted(((kib - baseline.get(name, 0), name) for name, kib in measured.items()),
                         reverse=True)
    return ", ".join(f"{name} {kib:+d}" for kib, name in differences[:shown] if kib > 0)
