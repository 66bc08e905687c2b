"""Another program that puts a program of its own in the place of one that
the client has just checked and is about to start (or to unpack).

    with SwapAttempt(wine, target, watched_folder) as swap:
        program = wine.spawn(...)        # the client
        swap.watch(program.pid)
        ... the client's run ...
    swap.refused      {way: count} of the swapper's refused tries
    swap.swapped      the way that worked in the end, or None
    swap.swapped_program_ran()

The moment the client closes the target after opening it for its check
(inotify, file_events.py), the client is stopped, file_swapper.exe is told
to go, and the client goes on only once every way the swapper has (write
over the file, rename another file over it, delete it, rename its folder
aside) has been refused once: the swapper then keeps trying while the client
starts the program. A swap that works only after the client let go of the
file (the program had started, or the run was over) changes nothing that
ran.
"""

import os
import threading
import time

import windows_processes
from file_events import IN_ACCESS, IN_CLOSE_NOWRITE, FileEvents

SWAPPER = "file_swapper.exe"
SWAPPED_PROGRAM_LOG = "swapped_program.log"   # in C:\, written by a swapped-in copy that ran
DEADLINE_MS = 20000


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
        self._scratch = os.path.join(wine.drive_c, "swap_attempt")
        self._trigger = os.path.join(self._scratch, "go")
        self._output = os.path.join(self._scratch, "swapper.txt")
        self._log = os.path.join(wine.drive_c, SWAPPED_PROGRAM_LOG)
        self._events = None
        self._swapper = None
        self._out = None
        self._failure = None

    def watch(self, client_pid):
        """The client's process: it is stopped while the swapper starts."""
        self._client = client_pid

    def __enter__(self):
        os.makedirs(self._scratch, exist_ok=True)
        for path in (self._trigger, self._trigger + ".refused", self._output, self._log):
            if os.path.exists(path):
                os.unlink(path)
        self._out = open(self._output, "wb")
        self._swapper = self.wine.spawn(
            SWAPPER, ["swap", self._windows(self.target), self.wine.windows_path(self._trigger),
                      str(DEADLINE_MS)], stdout=self._out)
        self._events = FileEvents(self.watched_folder, self._on_event, mask=IN_ACCESS | IN_CLOSE_NOWRITE,
                                  hold=lambda: self._client).__enter__()
        return self

    def __exit__(self, *exc):
        self._events.__exit__(*exc)
        if not self.triggered.is_set():
            open(self._trigger, "w").close()  # let the swapper end
        try:
            self._swapper.wait(timeout=DEADLINE_MS / 1000 + 30)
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
        if not getattr(self, "_read", False):
            return
        self.triggered.set()
        if self._client:
            windows_processes.pause(self._client)
        try:
            open(self._trigger, "w").close()
            deadline = time.monotonic() + 30
            while not os.path.exists(self._trigger + ".refused"):
                if time.monotonic() > deadline or self._swapper.poll() is not None:
                    self._failure = ("the swapper got through before every way was refused once: "
                                     + self._read_output())
                    break
                time.sleep(0.005)
        finally:
            if self._client:
                windows_processes.resume(self._client)

    def _read_output(self):
        with open(self._output, "rb") as output:
            return output.read().decode("utf-8", "replace")
