"""The notification area as the scenario tests see it: tray_probe.exe
(tests/win/helpers/tray_probe.cpp) stands in for the shell's notification
area and records every request a program makes (add, modify, delete) as the
shell received it, and this module reads what it recorded.

    with TrayProbe(wine) as tray:              # TrayProbe(wine, refuse=3)
        reminder = wine.spawn("VORNAMonitorReboot.exe")
        icon = tray.wait_for_icon()            # the one icon shown (a ShownIcon)
        assert icon.tip == "..."
        tray.records()                         # every request, oldest first
        tray.icons()                           # {(window, id): ShownIcon} shown now
        tray.wait_for(lambda records: ...)     # waits until the records satisfy it

The probe answers like a shell: an accepted add shows an icon (a window and
an id) until an accepted delete; an add of a shown icon is refused, and so is
every other request for an icon that is not shown. refuse=N refuses the
first N requests whatever they are, as a notification area that is not
ready yet. Leaving the with-block (or stop()) closes the probe with a close
message.

What the shell receives is less than what the program put into its record:
Wine sends the callback message only with NIF_MESSAGE, and the balloon
fields and the time-out only with NIF_INFO (a record without it shows a
time-out of 0).
"""

import json
import os
import subprocess
import time
from dataclasses import dataclass, replace

PROBE = "tray_probe.exe"
WINDOW_PROBE = "window_probe.exe"
TRAY_CLASS = "Shell_TrayWnd"

NIF_MESSAGE, NIF_ICON, NIF_TIP, NIF_STATE, NIF_INFO = 0x01, 0x02, 0x04, 0x08, 0x10

START_TIMEOUT_S = 60
CLOSE_WAIT_MS = 10000


@dataclass(frozen=True)
class TrayIconImage:
    """The icon's bitmaps as the shell received them."""
    width: int
    height: int
    planes: int
    bpp: int
    mask: bytes  # AND mask, 1 bit per pixel, rows of whole 16-bit words
    color: bytes  # rows top down; 32 bits per pixel: B, G, R, A

    def rgba_rows(self):
        """Rows top down of (r, g, b, a); for 32-bit icons only."""
        assert self.bpp == 32 and self.planes == 1, self
        row_bytes = self.width * 4
        return [[(self.color[x + 2], self.color[x + 1], self.color[x], self.color[x + 3])
                 for x in range(y * row_bytes, (y + 1) * row_bytes, 4)]
                for y in range(self.height)]


@dataclass(frozen=True)
class TrayRecord:
    """One request as the shell received it, and the probe's answer."""
    nim: str  # "add", "modify", "delete", "setfocus", "setversion" or a number
    answer: bool
    size: int
    window: int = 0  # the low 32 bits of the handle
    id: int = 0
    flags: int = 0
    callback: int = 0
    tip: str = ""
    state: int = 0
    state_mask: int = 0
    info: str = ""
    timeout: int = 0
    info_title: str = ""
    info_flags: int = 0
    icon: TrayIconImage = None
    malformed: bool = False


@dataclass(frozen=True)
class ShownIcon:
    """An icon in the notification area as a user sees it: the state that
    the accepted requests for it built up."""
    window: int
    id: int
    tip: str = ""
    info: str = ""
    info_title: str = ""
    info_flags: int = 0
    timeout: int = 0
    callback: int = 0
    icon: TrayIconImage = None


def _record(line):
    fields = json.loads(line)
    icon = fields.get("icon")
    return TrayRecord(
        nim=fields["nim"], answer=fields["answer"], size=fields["size"],
        window=fields.get("window", 0), id=fields.get("id", 0), flags=fields.get("flags", 0),
        callback=fields.get("callback", 0), tip=fields.get("tip", ""),
        state=fields.get("state", 0), state_mask=fields.get("stateMask", 0),
        info=fields.get("info", ""), timeout=fields.get("timeout", 0),
        info_title=fields.get("infoTitle", ""), info_flags=fields.get("infoFlags", 0),
        icon=None if icon is None else TrayIconImage(
            icon["width"], icon["height"], icon["planes"], icon["bpp"],
            bytes.fromhex(icon["mask"]), bytes.fromhex(icon["color"])),
        malformed=fields.get("malformed", False))


def read_tray_file(path):
    """(ready line's fields or None, [TrayRecord]) of a probe's output file;
    a last line still being written is left for the next read."""
    if not os.path.exists(path):
        return None, []
    with open(path, "rb") as output:
        text = output.read().decode("utf-8")
    lines = text.split("\n")[:-1]  # only whole lines
    ready = json.loads(lines[0]) if lines else None
    return ready, [_record(line) for line in lines[1:]]


def shown_icons(records):
    """{(window, id): ShownIcon} after the accepted requests, in order."""
    shown = {}
    for record in records:
        key = (record.window, record.id)
        if not record.answer:
            continue
        if record.nim == "delete":
            shown.pop(key, None)
            continue
        if record.nim not in ("add", "modify"):
            continue
        icon = shown.get(key, ShownIcon(record.window, record.id))
        if record.flags & NIF_ICON:
            icon = replace(icon, icon=record.icon)
        if record.flags & NIF_TIP:
            icon = replace(icon, tip=record.tip)
        if record.flags & NIF_MESSAGE:
            icon = replace(icon, callback=record.callback)
        if record.flags & NIF_INFO:
            icon = replace(icon, info=record.info, info_title=record.info_title,
                           info_flags=record.info_flags, timeout=record.timeout)
        shown[key] = icon
    return shown


class TrayProbe:
    def __init__(self, wine, refuse=0, output=None):
        self.wine = wine
        self.refuse = refuse
        self.output = output or os.path.join(wine.prefix_dir, "tray_probe.jsonl")
        self.window = None  # the probe's window handle, once it is ready
        self._process = None

    def start(self):
        if os.path.exists(self.output):
            os.unlink(self.output)
        arguments = [self.wine.windows_path(self.output)]
        if self.refuse:
            arguments += ["--refuse", str(self.refuse)]
        self._process = self.wine.spawn(PROBE, arguments)
        deadline = time.monotonic() + START_TIMEOUT_S
        ready, _ = read_tray_file(self.output)
        while ready is None:
            assert self._process.poll() is None, f"tray probe ended with {self._process.returncode}"
            assert time.monotonic() < deadline, "tray probe not ready"
            time.sleep(0.05)
            ready, _ = read_tray_file(self.output)
        self.window = ready["window"]
        return self

    def stop(self):
        """Closes the probe with a close message; its exit code."""
        if self._process is None:
            return None
        process, self._process = self._process, None
        self.wine.run(WINDOW_PROBE, ["end", TRAY_CLASS, str(CLOSE_WAIT_MS), str(self.window)],
                      timeout=60)
        try:
            return process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
            return process.wait()

    def __enter__(self):
        return self.start()

    def __exit__(self, exc_type, *exc):
        exit_code = self.stop()
        assert exc_type is not None or exit_code == 0, f"tray probe ended with {exit_code}"

    def records(self):
        """Every request received so far, oldest first."""
        return read_tray_file(self.output)[1]

    def icons(self):
        """{(window, id): ShownIcon} of the icons shown now."""
        return shown_icons(self.records())

    def wait_for(self, condition, timeout=30):
        """Waits until condition(records) is true; the records then."""
        deadline = time.monotonic() + timeout
        records = self.records()
        while not condition(records):
            assert time.monotonic() < deadline, ("notification area never got there", records)
            time.sleep(0.05)
            records = self.records()
        return records

    def wait_for_icon(self, timeout=30):
        """Waits until exactly one icon is shown and returns it."""
        self.wait_for(lambda records: len(shown_icons(records)) == 1, timeout)
        (icon,) = self.icons().values()
        return icon
