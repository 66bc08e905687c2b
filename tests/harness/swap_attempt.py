"""Another program that puts a program of its own in the place of one that
the client has just checked and is about to start (or to unpack).

    with SwapAttempt(wine, target, watched_folder) as swap:
        program = wine.spawn(...)        # the client
        swap.watch(program.pid)
        ... the client's run ...
    swap.refused      {way: count} of the swapper's refused tries
    swap.swapped      the way that worked, or None
    swap.swapped_program_ran()

The moment the client closes the target after reading it for its check
(inotify, file_events.py), the client is stopped and file_swapper.exe tries
ROUNDS rounds of every way it has (write over the file, rename another file
over it, delete it, rename its folder aside); the client goes on once the
swapper is done. So the swapper acts exactly between the check and the
start, for as long as it likes, and nothing of the run after the start is
disturbed.
"""

import os
import threading
import time

import windows_processes
from file_events import IN_ACCESS, IN_CLOSE_NOWRITE, FileEvents

SWAPPER = "file_swapper.exe"
SWAPPED_PROGRAM_LOG = "swapped_program.log"   # in C:\, written by a swapped-in copy that ran
ROUNDS = 20
WAIT_MS = 60000


class SwapAttempt:
    def __init__(self, wine, target, watched_folder):
        """target: the Linux path of the program the client will check;
        watched_folder: an existing folder above it."""
        self.wine = wine
        self.target = target
        self.watched_folder = watched_folder
        self.refused = {}
        self.swapped = None
        self.triggered = threading.Event()
        self._client = None
        self._read = False
        self._scratch = os.path.join(wine.drive_c, "swap_attempt")
        self._trigger = os.path.join(self._scratch, "go")
        self._output = os.path.join(self._scratch, "swapper.txt")
        self._log = os.path.join(wine.drive_c, SWAPPED_PROGRAM_LOG)
        self._events = None
        self._swapper = None
        self._out = None
        self._failure = None

    def watch(self, client_pid):
        """The client's process: it is stopped while the swapper tries."""
        self._client = client_pid

    def __enter__(self):
        os.makedirs(self._scratch, exist_ok=True)
        for path in (self._trigger, self._output, self._log):
            if os.path.exists(path):
                os.unlink(path)
        self._out = open(self._output, "wb")
        self._swapper = self.wine.spawn(
            SWAPPER, ["swap", self._windows(self.target), self.wine.windows_path(self._trigger),
                      str(ROUNDS), str(WAIT_MS)], stdout=self._out)
        self._events = FileEvents(self.watched_folder, self._on_event,
                                  mask=IN_ACCESS | IN_CLOSE_NOWRITE,
                                  hold=lambda: self._client).__enter__()
        return self

    def __exit__(self, *exc):
        self._events.__exit__(*exc)
        if not self.triggered.is_set():
            open(self._trigger, "w").close()  # let the swapper end
        try:
            self._swapper.wait(timeout=WAIT_MS / 1000 + 30)
        finally:
            if self._swapper.poll() is None:
                self._swapper.kill()
                self._swapper.wait()
            self._out.close()
        with open(self._output, "rb") as output:
            for line in output.read().decode("utf-8").splitlines():
                words = line.split()
                if words[0] == "refused":
                    self.refused[words[1]] = int(words[2])
                elif words[0] == "swapped":
                    self.swapped = words[1]
        if self._failure and not exc[0]:
            raise AssertionError(self._failure)

    def swapped_program_ran(self):
        """The lines the swapped-in program wrote when it ran."""
        if not os.path.exists(self._log):
            return []
        with open(self._log, "rb") as log:
            return log.read().decode("utf-8").splitlines()

    # -- the watcher's thread ------------------------------------------------

    def _windows(self, linux_path):
        relative = os.path.relpath(linux_path, self.wine.drive_c)
        return "C:\\" + relative.replace("/", "\\")

    def _on_event(self, event):
        if event.path != self.target or self.triggered.is_set():
            return
        # The check reads the file; its close after reading is the moment.
        if event.mask & IN_ACCESS:
            self._read = True
            return
        if not self._read:
            return
        self.triggered.set()
        if self._client:
            windows_processes.pause(self._client)
        try:
            open(self._trigger, "w").close()
            deadline = time.monotonic() + WAIT_MS / 1000
            while self._swapper.poll() is None:
                if time.monotonic() > deadline:
                    self._failure = "the swapper did not end"
                    break
                time.sleep(0.005)
        finally:
            if self._client:
                windows_processes.resume(self._client)
