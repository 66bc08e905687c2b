"""The Windows programs of the test prefix as Linux processes: what they
hold in memory, stopping one for a moment, and killing a program with every
program it started, as a power cut or a forced end of a session would.

Each Windows process of Wine is one Linux process whose command line starts
with the program's path, and whose environment names the prefix. Wine's own
programs (services, the desktop, device drivers) run from C:\\windows and
are left alone. A program that Wine starts for another is not a Linux child
of it (its parent is init), so "what a program started" is every program of
the prefix that is not Wine's own.
"""

import os
import signal
import threading
import time

WINE_SYSTEM_FOLDER = "c:\\windows\\"


def _read(path):
    try:
        with open(path, "rb") as source:
            return source.read()
    except OSError:
        return None


def _environment(pid):
    data = _read(f"/proc/{pid}/environ")
    if data is None:
        return {}
    return dict(item.split(b"=", 1) for item in data.split(b"\0") if b"=" in item)


def prefix_programs(wine):
    """{pid: program path} of the prefix's Windows programs that are not
    Wine's own."""
    prefix = wine.prefix_dir.encode()
    found = {}
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        command = _read(f"/proc/{name}/cmdline")
        if not command:
            continue
        program = command.split(b"\0", 1)[0].decode("utf-8", "replace")
        if not program.lower().endswith(".exe") or program.lower().startswith(WINE_SYSTEM_FOLDER):
            continue
        if _environment(name).get(b"WINEPREFIX") == prefix:
            found[int(name)] = program
    return found


def memory_kib(pid):
    """(peak resident, resident) memory of the process in KiB, as Linux
    counts it (VmHWM, VmRSS); None when the process is gone."""
    status = _read(f"/proc/{pid}/status")
    if status is None:
        return None
    values = {}
    for line in status.decode().splitlines():
        key, _, value = line.partition(":")
        if key in ("VmHWM", "VmRSS"):
            values[key] = int(value.split()[0])
    return values.get("VmHWM"), values.get("VmRSS")


def pause(pid):
    os.kill(pid, signal.SIGSTOP)


def resume(pid):
    os.kill(pid, signal.SIGCONT)


def kill_programs(wine, timeout=30):
    """Stops every program of the prefix that is not Wine's own at once,
    then kills them all, and waits until they are gone. Returns their
    paths."""
    programs = prefix_programs(wine)
    for pid in programs:
        try:
            os.kill(pid, signal.SIGSTOP)
        except ProcessLookupError:
            pass
    # What a stopped program was starting in this moment shows up now.
    for pid in set(prefix_programs(wine)) - set(programs):
        programs[pid] = "?"
        try:
            os.kill(pid, signal.SIGSTOP)
        except ProcessLookupError:
            pass
    for pid in programs:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + timeout
    while set(prefix_programs(wine)) & set(programs):
        assert time.monotonic() < deadline, prefix_programs(wine)
        time.sleep(0.02)
    return sorted(programs.values())


class MemoryWatch:
    """The highest peak resident memory (VmHWM) a process reached while the
    body ran, read every few milliseconds until the process ends.

        with MemoryWatch(process.pid) as memory:
            ...
        memory.peak_kib
    """

    def __init__(self, pid, period_s=0.02):
        self.pid = pid
        self.peak_kib = 0
        self._period_s = period_s
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join(timeout=10)

    def _run(self):
        while not self._stop.is_set():
            memory = memory_kib(self.pid)
            if memory is None or memory[0] is None:
                return
            self.peak_kib = max(self.peak_kib, memory[0])
            time.sleep(self._period_s)
