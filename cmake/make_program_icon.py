#!/usr/bin/env python3
"""Draws the client programs' icons and writes one as a .ico file.

    make_program_icon.py OUTPUT.ico [update|restart]

Each icon is a rounded square with a white sign, at 32 x 32 and 16 x 16
pixels, 32 bits with alpha:

  update   (default) the program icon: the client's blue with an arrow
           pointing up (an update arriving)
  restart  the reboot reminder's notification icon: amber with an arrow
           going round clockwise (a restart)

The pictures are computed here, so the build needs no image file. Other
pictures of the programs (balloon/make_balloon_images.py) are written with
the same functions and a colour function of their own.
"""

import math
import struct
import sys
from collections import namedtuple

ARROW = (0xFF, 0xFF, 0xFF)
SIZES = (32, 16)
SAMPLES = 4  # per axis, for smooth edges


def _inside_rounded_square(x, y, inset, radius):
    """x, y in 0..1; a square inset from the border with rounded corners."""
    low, high = inset, 1.0 - inset
    if not (low <= x <= high and low <= y <= high):
        return False
    cx = min(max(x, low + radius), high - radius)
    cy = min(max(y, low + radius), high - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def _inside_arrow(x, y):
    """An arrow pointing up: a triangular head over a shaft (y grows down)."""
    head_top, head_bottom, head_half_width = 0.18, 0.52, 0.30
    if head_top <= y <= head_bottom:
        half = head_half_width * (y - head_top) / (head_bottom - head_top)
        if abs(x - 0.5) <= half:
            return True
    return head_bottom <= y <= 0.82 and abs(x - 0.5) <= 0.11


def _inside_triangle(x, y, corners):
    (ax, ay), (bx, by), (cx, cy) = corners
    sides = [(bx - ax) * (y - ay) - (by - ay) * (x - ax),
             (cx - bx) * (y - by) - (cy - by) * (x - bx),
             (ax - cx) * (y - cy) - (ay - cy) * (x - cx)]
    return all(side >= 0 for side in sides) or all(side <= 0 for side in sides)


# The round arrow: a ring open between two angles (degrees, counter-clockwise
# from the right, y up), its head at the upper end pointing into the gap.
RING_INNER, RING_OUTER = 0.16, 0.31
GAP_FROM, GAP_TO = 35.0, 100.0


def _round_arrow_head():
    angle = math.radians(GAP_TO)
    middle = (RING_INNER + RING_OUTER) / 2
    cx, cy = 0.5 + middle * math.cos(angle), 0.5 - middle * math.sin(angle)
    outward = (math.cos(angle), -math.sin(angle))  # screen coordinates, y down
    clockwise = (math.sin(angle), math.cos(angle))
    half_base, length = 0.17, 0.20
    return ((cx + half_base * outward[0], cy + half_base * outward[1]),
            (cx - half_base * outward[0], cy - half_base * outward[1]),
            (cx + length * clockwise[0], cy + length * clockwise[1]))


ROUND_ARROW_HEAD = _round_arrow_head()


def _inside_round_arrow(x, y):
    """An arrow going round the middle clockwise (y grows down)."""
    radius = math.hypot(x - 0.5, y - 0.5)
    angle = math.degrees(math.atan2(0.5 - y, x - 0.5)) % 360
    if RING_INNER <= radius <= RING_OUTER and not GAP_FROM < angle < GAP_TO:
        return True
    return _inside_triangle(x, y, ROUND_ARROW_HEAD)


Picture = namedtuple("Picture", "background background_edge inside_sign")

PICTURES = {
    "update": Picture((0x1E, 0x5A, 0x96), (0x14, 0x3C, 0x64), _inside_arrow),  # R, G, B
    "restart": Picture((0xD9, 0x7A, 0x10), (0x9A, 0x52, 0x08), _inside_round_arrow),
}


def picture_colour(picture):
    """The colour function of a picture: (r, g, b, a) of a point x, y in 0..1."""
    def colour_at(x, y):
        if not _inside_rounded_square(x, y, 0.03, 0.18):
            return (0, 0, 0, 0)
        if picture.inside_sign(x, y):
            return ARROW + (255,)
        if not _inside_rounded_square(x, y, 0.08, 0.14):
            return picture.background_edge + (255,)
        return picture.background + (255,)
    return colour_at


PROGRAM_ICON_COLOUR = picture_colour(PICTURES["update"])


def pixels(size, colour_at=PROGRAM_ICON_COLOUR):
    """Rows top to bottom of (r, g, b, a), each averaged over SAMPLES^2 points
    of colour_at(x, y) with x, y in 0..1."""
    rows = []
    for row in range(size):
        line = []
        for column in range(size):
            total = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (column + (sx + 0.5) / SAMPLES) / size
                    y = (row + (sy + 0.5) / SAMPLES) / size
                    r, g, b, a = colour_at(x, y)
                    total[0] += r * a
                    total[1] += g * a
                    total[2] += b * a
                    total[3] += a
            alpha_sum = total[3]
            if alpha_sum == 0:
                line.append((0, 0, 0, 0))
            else:
                line.append(tuple(round(c / alpha_sum) for c in total[:3]) +
                            (round(alpha_sum / SAMPLES ** 2),))
        rows.append(line)
    return rows


def icon_image(size, colour_at=PROGRAM_ICON_COLOUR, rows=None):
    """One icon image: BITMAPINFOHEADER, bottom-up BGRA pixels, AND mask.
    rows: the pixels, when they are not to be sampled from colour_at."""
    rows = rows if rows is not None else pixels(size, colour_at)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(bytes((b, g, r, a)) for line in reversed(rows) for r, g, b, a in line)
    mask_row_bytes = ((size + 31) // 32) * 4
    mask = bytearray()
    for line in reversed(rows):
        bits = bytearray(mask_row_bytes)
        for column, (_, _, _, a) in enumerate(line):
            if a == 0:  # transparent where alpha is not honoured
                bits[column // 8] |= 0x80 >> (column % 8)
        mask += bits
    return header + colour + bytes(mask)


def icon_file(images=None, hotspot=None):
    """A .ico file of (size, image) pairs (the program icon by default), or
    a .cur file when hotspot is the (x, y) of the pointer's point."""
    if images is None:
        images = [(size, icon_image(size)) for size in SIZES]
    data = struct.pack("<HHH", 0, 1 if hotspot is None else 2, len(images))
    offset = 6 + 16 * len(images)
    for size, image in images:
        # Icons give planes and bits per pixel here, cursors the hot spot.
        first, second = (1, 32) if hotspot is None else hotspot
        data += struct.pack("<BBBBHHII", size, size, 0, 0, first, second, len(image), offset)
        offset += len(image)
    return data + b"".join(image for _, image in images)


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and sys.argv[2] not in PICTURES):
        sys.exit("usage: make_program_icon.py OUTPUT.ico [update|restart]")
    colour_at = picture_colour(PICTURES[sys.argv[2] if len(sys.argv) == 3 else "update"])
    with open(sys.argv[1], "wb") as out:
        out.write(icon_file([(size, icon_image(size, colour_at)) for size in SIZES]))


if __name__ == "__main__":
    main()
