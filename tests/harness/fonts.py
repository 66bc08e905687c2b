"""A machine with Meiryo, for the tests that need it.

Wine enumerates only installed font families, not the FontSubstitutes
names, so a program that asks whether "メイリオ" is installed (the balloon
program does) hears "no" on the test display. meiryo_installed(wine) puts a
copy of IPAPGothic into the prefix's font folder whose family is named
"Meiryo" (English) and "メイリオ" (Japanese), for as long as the context
lasts; Wine picks it up at the next start of a program.
"""

import contextlib
import os
import struct

SOURCE_FONT = "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"
FONT_FILE = "meiryo-stand-in.ttf"

WINDOWS_UNICODE = (3, 1)
ENGLISH, JAPANESE = 0x409, 0x411
# name id: (English, Japanese); 1 family, 2 subfamily, 4 full name, 6 PostScript name.
NAMES = {1: ("Meiryo", "メイリオ"), 2: ("Regular", "Regular"), 4: ("Meiryo", "メイリオ"),
         6: ("Meiryo", None)}


def _checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def _name_table():
    records, strings = [], b""
    for language, column in ((ENGLISH, 0), (JAPANESE, 1)):
        for name_id, texts in sorted(NAMES.items()):
            if texts[column] is None:
                continue
            text = texts[column].encode("utf-16-be")
            records.append((*WINDOWS_UNICODE, language, name_id, len(text), len(strings)))
            strings += text
    header = struct.pack(">HHH", 0, len(records), 6 + 12 * len(records))
    return header + b"".join(struct.pack(">6H", *record) for record in records) + strings


def renamed_font(source):
    """The font file with its name table replaced (appended at the end, the
    table directory pointing at it)."""
    data = bytearray(source)
    count = struct.unpack(">H", data[4:6])[0]
    table = _name_table()
    data += b"\0" * (-len(data) % 4)
    offset = len(data)
    data += table
    for index in range(count):
        entry = 12 + 16 * index
        if data[entry:entry + 4] == b"name":
            struct.pack_into(">III", data, entry + 4, _checksum(table), offset, len(table))
            return bytes(data)
    raise ValueError("the font has no name table")


@contextlib.contextmanager
def meiryo_installed(wine):
    path = os.path.join(wine.drive_c, "windows", "Fonts", FONT_FILE)
    with open(SOURCE_FONT, "rb") as source:
        font = renamed_font(source.read())
    with open(path, "wb") as out:
        out.write(font)
    try:
        yield
    finally:
        os.unlink(path)
