"""The benchmarks' figures: each one a ratio of what the client measured to a
baseline measured in the same run on the same machine, with its goal, and
the one table (or JSON) that bench/run.sh ends with.

A benchmark makes one Figure per goal and adds one ratio per run (its
measurement over the baseline's of the same round); the figure is the
median of the runs, shown with their minimum and maximum.
"""

import json
import math
import statistics
import sys
from dataclasses import dataclass, field

COMPARISONS = {
    "<=": lambda ratio, bound: ratio <= bound,
    "<": lambda ratio, bound: ratio < bound,
    ">=": lambda ratio, bound: ratio >= bound,
}


class BenchFailure(Exception):
    """A run that gives no figure: a program that failed or a wrong result."""


def log(*parts):
    """Progress and details for people: on standard error, so that standard
    output carries only the table (or the JSON)."""
    print(*parts, file=sys.stderr, flush=True)


@dataclass
class Figure:
    name: str           # stable identifier, for scripts: "download.package_200mib.time"
    title: str          # what is measured, for people
    baseline: str       # what it is measured against
    comparison: str     # "<=", "<" or ">=": how the ratio must stand to the bound
    bound: float        # the goal, as a ratio
    ratios: list = field(default_factory=list)  # one per run
    measured: str = ""  # the medians behind the ratio, in their units
    error: str = None   # why there is no figure
    # The figure is the median of the values over the median of the
    # baselines, not the median of each run's ratio (min and max stay those
    # of the runs' ratios).
    of_medians: bool = False
    pairs: list = field(default_factory=list)  # (value, baseline) of each run

    def add(self, value, baseline):
        """One run: the client's value over the baseline's."""
        if not baseline > 0 or not value >= 0:
            raise BenchFailure(f"{self.name}: no ratio of {value} to {baseline}")
        self.ratios.append(value / baseline)
        self.pairs.append((value, baseline))

    @property
    def goal(self):
        return f"{self.comparison} {self.bound:g}"

    @property
    def ratio(self):
        if not self.ratios:
            return None
        if self.of_medians:
            return (statistics.median(value for value, _ in self.pairs) /
                    statistics.median(baseline for _, baseline in self.pairs))
        return statistics.median(self.ratios)

    @property
    def met(self):
        return (self.error is None and bool(self.ratios)
                and COMPARISONS[self.comparison](self.ratio, self.bound))

    def record(self):
        rounded = lambda value: None if value is None else round(value, 4)  # noqa: E731
        return {
            "name": self.name,
            "title": self.title,
            "baseline": self.baseline,
            "goal": self.goal,
            "comparison": self.comparison,
            "bound": self.bound,
            "ratio": rounded(self.ratio),
            "min": rounded(min(self.ratios)) if self.ratios else None,
            "max": rounded(max(self.ratios)) if self.ratios else None,
            "runs": len(self.ratios),
            "measured": self.measured,
            "met": self.met,
            "error": self.error,
        }


def check_measured(figures):
    """Each figure has at least one finite ratio, none negative (the smoke
    runs; a clock's coarse steps can make a short run's ratio 0)."""
    for figure in figures:
        assert figure.error is None, (figure.name, figure.error)
        assert figure.ratios, figure.name
        assert all(math.isfinite(ratio) and ratio >= 0 for ratio in figure.ratios), figure.record()


def table(figures):
    """The table for people: one line per figure."""
    lines = [f"{'figure':<58} {'goal':>7} {'ratio':>7} {'min':>7} {'max':>7} {'runs':>4}  result"]
    for figure in figures:
        if figure.error is not None or not figure.ratios:
            goal = figure.goal if figure.bound else "-"
            lines.append(f"{figure.title:<58} {goal:>7} {'-':>7} {'-':>7} {'-':>7} "
                         f"{0:>4}  missed: not measured ({figure.error})")
            continue
        lines.append(f"{figure.title:<58} {figure.goal:>7} {figure.ratio:>7.3f} "
                     f"{min(figure.ratios):>7.3f} {max(figure.ratios):>7.3f} "
                     f"{len(figure.ratios):>4}  {'met' if figure.met else 'MISSED'}")
        lines.append(f"    {figure.measured}; against {figure.baseline}")
    met = sum(figure.met for figure in figures)
    lines.append(f"{met} of {len(figures)} figures met their goals")
    return "\n".join(lines)


def json_lines(figures):
    """For scripts: one JSON object per figure, one per line."""
    return "\n".join(json.dumps(figure.record(), ensure_ascii=False) for figure in figures)
