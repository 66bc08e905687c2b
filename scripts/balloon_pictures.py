#!/usr/bin/env python3
"""Pictures of what VORNABalloon.exe shows, taken on a private X display
(Xvfb) in a fresh Wine prefix, for a person to look at:

  <kind>_meiryo.png, <kind>_pgothic.png   every kind in both template sets
                                          (kinds: cannot_run, started,
                                          started_with_note, restart_needed,
                                          completed)
  close_button_hover.png, close_button_pressed.png
                                          the drawn button under the mouse
  file_not_trusted.png                    the untrusted-file notice ("/fnt")

Each picture is the window with a few pixels of the desktop around it.
The メイリオ set is taken with the test harness's Meiryo stand-in
(tests/harness/fonts.py), the other with "/xp"; the pointer rests in the
top left corner except for the close button's pictures.

Usage: scripts/balloon_pictures.py [--build BUILD] [--out DIR] [--docs]
  BUILD  the build tree of scripts/build.sh (default build), whose win/bin
         holds the programs; the prefix goes to BUILD/wine/pictures
  DIR    where the pictures go (default BUILD/balloon_pictures)
  --docs also copies the balloon page's set (the five kinds in the メイリオ set
         and the notice) to docs/balloon/
"""

import argparse
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "harness"))

import balloons  # noqa: E402
from balloons import CLOSE, KINDS, Balloon  # noqa: E402
from fonts import meiryo_installed  # noqa: E402
from notices import CAPTION, close_notice  # noqa: E402
from screen import screen_ppm  # noqa: E402
from wine import WinePrefix  # noqa: E402

NAME = "Q-Charter アップデート 2.1.0"
KIND_NAMES = {"/a": "cannot_run", "/i": "started", "/l": "started_with_note",
              "/r": "restart_needed", "/c": "completed"}
AROUND = 6  # pixels of desktop around a window
DOCS = [f"{name}_meiryo.png" for name in KIND_NAMES.values()] + ["file_not_trusted.png"]


def save_window(wine, rect, path):
    left, top, right, bottom = rect
    left, top = max(left - AROUND, 0), max(top - AROUND, 0)
    ppm = screen_ppm(wine.env["DISPLAY"])
    cut = subprocess.run(["pamcut", "-left", str(left), "-top", str(top),
                          "-right", str(right + AROUND - 1), "-bottom", str(bottom + AROUND - 1),
                          "-pad"], input=ppm, stdout=subprocess.PIPE, check=True).stdout
    with open(path, "wb") as png:
        subprocess.run(["pnmtopng"], input=cut, stdout=png, stderr=subprocess.DEVNULL, check=True)
    print(path)


def kinds(wine, out, suffix, switch):
    """switch: "/to" or "/xp"; they share one slot, so the ＭＳ Ｐゴシック
    pictures are taken within the time-out."""
    for kind in KINDS:
        with Balloon(wine, kind.option, NAME, switch):
            window = balloons.look(wine)
            save_window(wine, window.rect, os.path.join(out, f"{KIND_NAMES[kind.option]}_{suffix}.png"))
            balloons.close_all(wine)


def close_button(wine, out):
    with Balloon(wine, "/l", NAME):
        window = balloons.look(wine)
        point = window.centre(CLOSE)
        balloons.mouse(wine, point)
        save_window(wine, window.rect, os.path.join(out, "close_button_hover.png"))
        balloons.mouse(wine, "down")
        save_window(wine, window.rect, os.path.join(out, "close_button_pressed.png"))
        balloons.mouse(wine, (window.rect[0] - 40, window.rect[1] - 40), "up")
        balloons.close_all(wine)


def notice(wine, out):
    with Balloon(wine, "/fnt", NAME) as program:
        shown = wine.run("window_probe.exe", ["show", CAPTION, balloons.WAIT_MS], timeout=90)
        assert shown.exit_code == 0, shown
        rect = next([int(n) for n in line.split()[1:]] for line in shown.stdout.splitlines()
                    if line.startswith("rect "))
        save_window(wine, rect, os.path.join(out, "file_not_trusted.png"))
        close_notice(wine)
        program.exit_code()


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--out")
    parser.add_argument("--docs", action="store_true")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    out = os.path.abspath(args.out or os.path.join(build, "balloon_pictures"))
    os.makedirs(out, exist_ok=True)

    with WinePrefix(os.path.join(build, "wine", "pictures"), os.path.join(build, "win", "bin")) as wine:
        balloons.mouse(wine, (0, 0))
        with meiryo_installed(wine):
            kinds(wine, out, "meiryo", "/to")
            kinds(wine, out, "pgothic", "/xp")
            close_button(wine, out)
        notice(wine, out)

    if args.docs:
        docs = os.path.join(ROOT, "docs", "balloon")
        os.makedirs(docs, exist_ok=True)
        for name in DOCS:
            shutil.copy(os.path.join(out, name), os.path.join(docs, name))


if __name__ == "__main__":
    main()
