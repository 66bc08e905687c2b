"""Killing a program in the middle of its work, at a chosen point: after
its Nth operation on the files below a folder (inotify, file_events.py: a
file or folder made, a file written and closed, a name moved or removed;
single writes are not counted, there are thousands in a download), with
everything it started, as a power cut would
(windows_processes.kill_programs).

    with KillAtChange(wine, wine.client_data_dir, 17) as kill:
        process = wine.spawn(...)
        kill.watch(process.pid)
        process.wait()
    kill.killed        # whether the 17th change came (and the kill with it)
    kill.changes       # the operations seen
    kill.operations    # [(path, inotify mask)] of them, in order

The kill lands a moment after the change (the watcher reads the change,
then stops every program of the prefix): the program may have made one or
two more in between. A run that is not killed (count None) tells how many
changes a whole run makes.

Kill points come from a seeded random choice, so that a failure can be
repeated: kill_points(total, count, seed). CLIENT_KILL_POINTS (an
environment variable) asks for more points than a test's default.
"""

import os
import random
import threading

import windows_processes
from file_events import (IN_CLOSE_WRITE, IN_CREATE, IN_DELETE, IN_MOVED_FROM, IN_MOVED_TO,
                         FileEvents)

KILL_POINTS_VARIABLE = "CLIENT_KILL_POINTS"
OPERATIONS = IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE


def kill_point_count(default):
    """How many kill points a test tries: its default, or more when
    CLIENT_KILL_POINTS asks for more."""
    return max(default, int(os.environ.get(KILL_POINTS_VARIABLE, "0") or 0))


def kill_points(total, count, seed):
    """count points between 1 and total (the changes of a whole run), the
    first and the last among them, the others drawn with the seed; sorted,
    without repeats."""
    chosen = {1, total}
    draw = random.Random(seed)
    candidates = list(range(2, total))
    draw.shuffle(candidates)
    chosen.update(candidates[:max(0, count - len(chosen))])
    return sorted(chosen)


class KillAtChange:
    def __init__(self, wine, folder, count):
        self.wine = wine
        self.folder = folder
        self.count = count
        self.changes = 0
        self.operations = []
        self.killed = False
        self.killed_programs = []
        self._pid = None
        self._events = None
        self._lock = threading.Lock()

    def watch(self, pid):
        """The program: stopped for a moment whenever it makes a folder, so
        that what it does inside is seen too."""
        self._pid = pid

    def __enter__(self):
        self._events = FileEvents(self.folder, self._on_event, mask=OPERATIONS,
                                  hold=lambda: None if self.killed else self._pid).__enter__()
        return self

    def __exit__(self, *exc):
        self._events.__exit__(*exc)

    def _on_event(self, event):
        with self._lock:
            self.changes += 1
            self.operations.append((event.path, event.mask))
            if self.count is not None and self.changes == self.count and not self.killed:
                self.killed = True
                self.killed_programs = windows_processes.kill_programs(self.wine)
