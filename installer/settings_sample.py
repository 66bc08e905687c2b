#!/usr/bin/env python3
"""Writes the settings sample as the client reads it: the UTF-8 source
(VORNAClientSettings.ini.in) in code page 932, every line ended by CR LF.

    settings_sample.py SOURCE OUT
"""

import sys


def main():
    source, out = sys.argv[1:3]
    with open(source, encoding="utf-8") as text:
        lines = text.read().splitlines()
    with open(out, "wb") as sample:
        sample.write("".join(line + "\r\n" for line in lines).encode("cp932"))


if __name__ == "__main__":
    main()
