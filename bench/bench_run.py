"""What a benchmark's measure(run) gets: the build, a work folder of its
own, a Wine prefix on the private test network whose root store trusts the
run's test PKI, and whether this is a smoke run (tiny sizes, one run)."""

import os


class BenchRun:
    def __init__(self, build, wine, pki_dir, smoke):
        self.build = build
        self.bin_dir = os.path.join(build, "win", "bin")
        self.wine = wine
        self.pki_dir = pki_dir
        self.smoke = smoke

    def work_dir(self, name):
        path = os.path.join(self.build, "bench", name)
        os.makedirs(path, exist_ok=True)
        return path

    def runs(self, full, variable=None):
        """The number of runs: 1 in a smoke run, else the variable's value
        or full."""
        if self.smoke:
            return 1
        return int(os.environ.get(variable, full)) if variable else full
