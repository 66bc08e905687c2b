"""The include directions of the sources, read from the sources themselves.

  - core/base/ never includes core/client/: the foundation knows nothing of
    the client; and a base concern includes only the concerns below it
    (BASE_LAYERS, the order of the libraries in core/CMakeLists.txt);
  - core/ never includes a program's folder;
  - a program's folder never includes another program's (tools count as
    programs);
  - a portable file (one whose name does not end in "_win", and not a
    program's main.cpp) never includes a "*_win.h" header, so that it builds
    natively.

Run by run_all.py as the test "source include_directions"; alone:

    python3 tests/source/include_directions.py [ROOT]
"""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE_EXTENSIONS = (".h", ".cpp")
PROGRAM_FOLDERS = ("downloader_web", "downloader", "updater", "service", "monitor", "balloon",
                   "monitor_reboot", "tools/module_package", "tools/proxy_credentials",
                   "tools/status", "installer")
# What each base concern may include besides itself.
BASE_LAYERS = {
    "strings": set(),
    "win": {"strings"},
    "files": {"strings", "win"},
    "process": {"strings", "win", "files"},
    "xml": {"strings", "win", "files"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def source_files(root):
    for folder in ("core", *PROGRAM_FOLDERS, "tests/native", "tests/fuzz"):
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith(SOURCE_EXTENSIONS):
                    yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")


def program_of(path):
    for folder in sorted(PROGRAM_FOLDERS, key=len, reverse=True):
        if path.startswith(folder + "/"):
            return folder
    return None


def base_concern(path):
    parts = path.split("/")
    return parts[2] if len(parts) > 3 and parts[:2] == ["core", "base"] else None


def is_portable(path):
    stem = os.path.splitext(os.path.basename(path))[0]
    if stem.endswith("_win"):
        return False
    return not (program_of(path) and os.path.basename(path) == "main.cpp")


def violations(root=ROOT):
    """Every include against the directions, as "file: includes x (rule)"."""
    found = []
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8") as source:
            included = INCLUDE.findall(source.read())
        for header in included:
            rule = None
            if path.startswith("core/base/") and header.startswith("core/client/"):
                rule = "the base never includes the client"
            elif base_concern(path) and base_concern(header) and \
                    base_concern(header) != base_concern(path) and \
                    base_concern(header) not in BASE_LAYERS[base_concern(path)]:
                rule = f"base/{base_concern(path)} may include only " \
                       f"{sorted(BASE_LAYERS[base_concern(path)]) or 'itself'}"
            elif path.startswith("core/") and program_of(header):
                rule = "the core never includes a program"
            elif program_of(path) and program_of(header) and program_of(path) != program_of(header):
                rule = "a program never includes another program"
            elif is_portable(path) and os.path.splitext(header)[0].endswith("_win"):
                rule = "a portable file never includes a Windows header"
            if rule:
                found.append(f"{path}: includes {header} ({rule})")
    return found


def main():
    root = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ROOT
    found = violations(root)
    for line in found:
        print(line)
    print(f"{len(found)} include(s) against the directions")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
