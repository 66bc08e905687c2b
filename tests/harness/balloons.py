"""The balloon program's notification window as a user sees it on the test
display: window_probe.exe finds it through the program's message-only frame
and reports its rectangle, styles and controls, moves and presses the mouse
and presses keys; screen pixels come from the harness's screenshots.

The templates, sizes and colours the program must show are listed here
once, for every scenario that looks at a balloon."""

import time
from dataclasses import dataclass, field

from wine import StartedProgram

PROGRAM = "VORNABalloon.exe"
# VORNABalloon with a time-out of the test's choosing (tests/win/helpers).
DRIVER = "balloon_driver.exe"
WAIT_MS = "30000"
MARGIN = 8

HEADER, ICON, TITLE, TEXT, FOOTER, HEADLINE, NOTE_LABEL, NOTE, CLOSE = (
    1005, 1001, 1002, 1003, 1004, 1008, 1009, 1011, 8)


@dataclass(frozen=True)
class Kind:
    option: str
    meiryo_template: int
    pgothic_template: int
    meiryo_height: int  # dialog units; every template is 204 wide
    pgothic_height: int
    controls: frozenset
    header_top: tuple
    header_bottom: tuple
    border: tuple

    def template(self, meiryo):
        return self.meiryo_template if meiryo else self.pgothic_template

    def height(self, meiryo):
        return self.meiryo_height if meiryo else self.pgothic_height


_RED = dict(header_top=(225, 0, 50), header_bottom=(199, 0, 16), border=(169, 0, 13))
_AMBER = dict(header_top=(225, 169, 0), header_bottom=(199, 116, 0), border=(139, 96, 0))
_BLUE = dict(header_top=(0, 150, 225), header_bottom=(0, 92, 199), border=(0, 70, 171))

CANNOT_RUN = Kind("/a", 132, 135, 73, 112,
                  frozenset({HEADER, ICON, TITLE, TEXT, CLOSE, FOOTER}), **_RED)
STARTED = Kind("/i", 130, 137, 57, 84, frozenset({HEADER, ICON, TITLE, CLOSE, FOOTER}), **_AMBER)
STARTED_WITH_NOTE = Kind("/l", 129, 134, 73, 108,
                         frozenset({HEADER, ICON, TITLE, NOTE_LABEL, NOTE, CLOSE, FOOTER}),
                         **_AMBER)
RESTART_NEEDED = Kind("/r", 131, 138, 57, 84,
                      frozenset({HEADER, ICON, HEADLINE, TEXT, FOOTER}), **_AMBER)
COMPLETED = Kind("/c", 133, 136, 41, 60, frozenset({HEADER, ICON, HEADLINE, FOOTER}), **_BLUE)
KINDS = (CANNOT_RUN, STARTED, STARTED_WITH_NOTE, RESTART_NEEDED, COMPLETED)


@dataclass
class BalloonWindow:
    """What window_probe balloon-show reported (screen pixels)."""
    facts: dict = field(default_factory=dict)
    children: dict = field(default_factory=dict)  # control id: (left, top, right, bottom)

    @property
    def rect(self):
        return tuple(self.facts["rect"])

    @property
    def size(self):
        left, top, right, bottom = self.rect
        return right - left, bottom - top

    def fact(self, name):
        return self.facts[name][0]

    def centre(self, control_id):
        left, top, right, bottom = self.children[control_id]
        return (left + right) // 2, (top + bottom) // 2


def probe(wine, *args):
    return wine.run("window_probe.exe", list(args), timeout=90)


def look(wine, wait_ms=WAIT_MS):
    """The balloon window on the screen once it has faded in (waits for it)."""
    result = probe(wine, "balloon-show", wait_ms)
    assert result.exit_code == 0, ("no balloon on the screen", result)
    window = BalloonWindow()
    for line in result.stdout.splitlines():
        kind, _, rest = line.partition(" ")
        numbers = [int(number) for number in rest.split(" ")]
        if kind == "child":
            window.children[numbers[0]] = tuple(numbers[1:])
        else:
            window.facts[kind] = numbers
    return window


def title(wine, wait_ms=WAIT_MS):
    """The title line of the balloon window on the screen once it has faded
    in (waits for it): the module's name and its verb, as drawn; None for a
    kind without one."""
    result = probe(wine, "balloon-title", wait_ms)
    assert result.exit_code in (0, 2), ("no balloon on the screen", result)
    return result.stdout[:-1] if result.exit_code == 0 else None


def wait_for_title(wine, text, timeout=60):
    """Waits until a balloon window with that title line is on the screen."""
    deadline = time.monotonic() + timeout
    seen = title(wine)
    while seen != text:
        assert time.monotonic() < deadline, (text, seen)
        time.sleep(0.1)
        seen = title(wine)


def is_gone(wine, wait_ms=WAIT_MS):
    """True when no balloon program's frame is left within the wait."""
    return probe(wine, "balloon-gone", wait_ms).exit_code == 0


def template_size(wine, template_id):
    """((width, height) in dialog units, (width, height) in pixels) of one
    of the program's templates, as the system lays it out."""
    result = probe(wine, "template-size", wine.windows_path(wine.program(PROGRAM)),
                   str(template_id))
    assert result.exit_code == 0, result
    facts = {kind: tuple(int(n) for n in rest.split(" "))
             for kind, _, rest in (line.partition(" ") for line in result.stdout.splitlines())}
    return facts["units"], facts["size"]


def press_keys(wine):
    """Enter and Escape, handled by the balloon window."""
    result = probe(wine, "balloon-keys", WAIT_MS)
    assert result.exit_code == 0, result


# Input is queued: the window has handled it when the next screenshot is taken
# a moment later.
INPUT_SETTLE_S = 0.3


def mouse(wine, *steps):
    """Mouse steps: (x, y) moves the pointer there, "down" and "up" press
    and release the left button."""
    for step in steps:
        args = ["mouse-move", str(step[0]), str(step[1])] if isinstance(step, tuple) \
            else [f"mouse-{step}"]
        result = probe(wine, *args)
        assert result.exit_code == 0, (step, result)
        time.sleep(INPUT_SETTLE_S)


class Balloon(StartedProgram):
    """A balloon program started with arguments (killed at the end of the
    context if it is still running)."""

    def __init__(self, wine, *args, program=PROGRAM):
        super().__init__(wine.spawn(program, list(args)))


def close_all(wine):
    """Closes whatever balloon is shown, as "/q" does."""
    assert wine.run(PROGRAM, ["/q"], timeout=60).exit_code == 0
    assert is_gone(wine)


def near(colour, expected, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def blend(top, bottom, fraction):
    return tuple(round(a + (b - a) * fraction) for a, b in zip(top, bottom))


# The close button's fill, top and bottom colour, by state.
CLOSE_BUTTON_FILLS = {
    "normal": ((255, 255, 255), (214, 214, 214)),
    "hover": ((227, 239, 247), (166, 213, 246)),
    "pressed": ((145, 189, 219), (195, 224, 245)),
}
