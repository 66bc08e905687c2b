#!/usr/bin/env python3
"""Draws the balloon program's own pictures and writes them as files:

    make_balloon_images.py CANNOT_RUN.ico INFORMATION.ico HAND.cur

- CANNOT_RUN.ico (icon 131, the header of a module that cannot run): a
  white disc with a red rim and a red exclamation mark;
- INFORMATION.ico (icon 132, the header of every other kind): a white disc
  with a blue rim and the client's blue arrow pointing up;
- HAND.cur (cursor 130, over the close button): a white pointing hand with
  a black outline, its hot spot at the tip of the finger.

The icons are 32 x 32 and 16 x 16 pixels, 32 bits with alpha, written with
the program icon's functions (cmake/make_program_icon.py).
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cmake"))

from make_program_icon import SIZES, icon_file, icon_image  # noqa: E402

WHITE = (0xFF, 0xFF, 0xFF)
BLACK = (0x00, 0x00, 0x00)
RED = (0xC8, 0x00, 0x1E)
BLUE = (0x1E, 0x5A, 0x96)
CURSOR_SIZE = 32
HAND_HOTSPOT = (11, 1)


def _in_disc(x, y, radius):
    return (x - 0.5) ** 2 + (y - 0.5) ** 2 <= radius ** 2


def _in_box(x, y, left, top, right, bottom):
    return left <= x <= right and top <= y <= bottom


def _badge(mark, colour):
    """A white disc with a rim of the colour and a mark in it."""
    def colour_at(x, y):
        if not _in_disc(x, y, 0.47):
            return (0, 0, 0, 0)
        if not _in_disc(x, y, 0.39):
            return colour + (255,)
        return (colour if mark(x, y) else WHITE) + (255,)
    return colour_at


def _exclamation(x, y):
    if 0.22 <= y <= 0.58:
        half = 0.07 - 0.03 * (y - 0.22) / 0.36
        return abs(x - 0.5) <= half
    return (x - 0.5) ** 2 + (y - 0.71) ** 2 <= 0.07 ** 2


def _arrow(x, y):
    head_top, head_bottom = 0.2, 0.5
    if head_top <= y <= head_bottom and abs(x - 0.5) <= 0.24 * (y - head_top) / (head_bottom - head_top):
        return True
    return head_bottom <= y <= 0.78 and abs(x - 0.5) <= 0.08


def _in_hand(x, y):
    """A hand pointing up with its index finger, in 0..1 (y grows down)."""
    finger = _in_box(x, y, 0.28, 0.10, 0.42, 0.60) or (x - 0.35) ** 2 + (y - 0.10) ** 2 <= 0.07 ** 2
    knuckles = any(_in_box(x, y, left, 0.40, left + 0.12, 0.60) or
                   (x - left - 0.06) ** 2 + (y - 0.40) ** 2 <= 0.06 ** 2
                   for left in (0.42, 0.54, 0.66))
    palm = _in_box(x, y, 0.28, 0.50, 0.78, 0.80) or _in_box(x, y, 0.33, 0.80, 0.73, 0.92)
    thumb = abs((y - 0.52) - (x - 0.12)) <= 0.08 and 0.10 <= x <= 0.30 and y <= 0.78
    return finger or knuckles or palm or thumb


def hand_rows(size):
    """White inside, black on the edge (a pixel inside with a neighbour
    outside), transparent outside."""
    inside = [[_in_hand((column + 0.5) / size, (row + 0.5) / size) for column in range(size)]
              for row in range(size)]

    def at(row, column):
        return 0 <= row < size and 0 <= column < size and inside[row][column]

    rows = []
    for row in range(size):
        line = []
        for column in range(size):
            if not inside[row][column]:
                line.append((0, 0, 0, 0))
                continue
            edge = any(not at(row + dy, column + dx)
                       for dy in (-1, 0, 1) for dx in (-1, 0, 1) if dx or dy)
            line.append((BLACK if edge else WHITE) + (255,))
        rows.append(line)
    return rows


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: make_balloon_images.py CANNOT_RUN.ico INFORMATION.ico HAND.cur")
    cannot_run, information, hand = sys.argv[1:]
    for path, colour_at in ((cannot_run, _badge(_exclamation, RED)),
                            (information, _badge(_arrow, BLUE))):
        with open(path, "wb") as out:
            out.write(icon_file([(size, icon_image(size, colour_at)) for size in SIZES]))
    with open(hand, "wb") as out:
        cursor = icon_image(CURSOR_SIZE, rows=hand_rows(CURSOR_SIZE))
        out.write(icon_file([(CURSOR_SIZE, cursor)], hotspot=HAND_HOTSPOT))


if __name__ == "__main__":
    main()
