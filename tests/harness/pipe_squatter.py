"""A stranger's program on one of the monitor's pipes: monitor_probe.exe
squat serves the updater pipe or the monitor pipe before or instead of the
monitor, takes its first clients, each on an instance of its own, and then
neither writes nor reads nor lets go of them until it is killed.

    with PipeSquatter(wine, UPDATER_PIPE, clients=3) as squatter:
        squatter.wait_for_clients(3)       # three clients met it
    # killed: the name is free again (once its clients let go of it)
"""

import os
import time

from wine import StartedProgram

UPDATER_PIPE, MONITOR_PIPE = "updater", "monitor"
# The pipes' names as the programs' log lines write them.
PIPE_NAMES = {
    UPDATER_PIPE: "\\\\.\\pipe\\PaveOnlineUpdateLIClient_Updater",
    MONITOR_PIPE: "\\\\.\\pipe\\PaveOnlineUpdateLIClient_Monitor",
}

WAIT_S = 30


class PipeSquatter(StartedProgram):
    def __init__(self, wine, pipe, clients=1):
        """Returns once the squatter serves the pipe."""
        self.output_path = os.path.join(wine.prefix_dir, f"squatter_{pipe}.txt")
        self._out = open(self.output_path, "wb")
        super().__init__(wine.spawn("monitor_probe.exe", ["squat", pipe, str(clients)],
                                    stdout=self._out))
        try:
            self._wait_for_line("serving")
        except BaseException:
            self.__exit__()
            raise

    def __exit__(self, *exc):
        super().__exit__(*exc)
        self._out.close()

    def wait_for_clients(self, count, timeout=WAIT_S):
        """Waits until count clients have connected to it."""
        self._wait_for_line(f"connected {count}", timeout)

    def _wait_for_line(self, line, timeout=WAIT_S):
        deadline = time.monotonic() + timeout
        while line not in self.lines():
            assert self.running(), ("the squatter ended", self.lines())
            assert time.monotonic() < deadline, (line, self.lines())
            time.sleep(0.05)

    def lines(self):
        with open(self.output_path, "rb") as out:
            return out.read().decode("utf-8").splitlines()
