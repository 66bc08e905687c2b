"""Everything in the Wine prefix (and in other folders a test names), for
tests that a program wrote nowhere but where it may: a listing before and
after, compared entry by entry, and every write Linux reports meanwhile
(inotify, file_events.py), so that a file made and removed again in the
meantime shows too.

    with PrefixWatch(wine, allowed=[wine.client_data_dir], extra=[outside]) as watch:
        ... the run ...
    assert watch.outside() == []

What Wine itself changes while programs run is left out (WINE_OWN_FILES):
the registry files, which wineserver writes back from memory whenever it
likes (through a "reg*.tmp" file it renames), and the stamp of the prefix's
last update; and so are the registry
fixtures that the harness imports ("*.reg" beside them, wine.py). Wine's own
programs (C:\\windows) change nothing else while the client runs.
"""

import os
import stat
import threading

from file_events import IN_CREATE, IN_DELETE, IN_MODIFY, IN_MOVED_FROM, IN_MOVED_TO, FileEvents

# Relative to the prefix.
WINE_OWN_FILES = ("system.reg", "user.reg", "userdef.reg", ".update-timestamp")
WRITES = IN_CREATE | IN_MODIFY | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE


def _entry(status):
    if stat.S_ISLNK(status.st_mode):
        return ("link", 0, status.st_mtime_ns)
    if stat.S_ISDIR(status.st_mode):
        return ("folder", 0, 0)  # its files tell what changed in it
    return ("file", status.st_size, status.st_mtime_ns)


def _not_the_programs(wine, path):
    folder, name = os.path.split(path)
    return folder == wine.prefix_dir and (name in WINE_OWN_FILES or name.endswith(".reg")
                                          or (name.startswith("reg") and name.endswith(".tmp")))


def listing(wine, extra=()):
    """{path: (kind, size, modification time)} of every file, folder and
    link below the prefix and the extra folders, links not followed."""
    found = {}
    for top in [wine.prefix_dir, *extra]:
        for folder, folders, files in os.walk(top):
            for name in folders + files:
                path = os.path.join(folder, name)
                if not _not_the_programs(wine, path):
                    try:
                        found[path] = _entry(os.lstat(path))
                    except FileNotFoundError:
                        pass  # gone while listing
    return found


def _inside(path, allowed):
    return any(path == folder or path.startswith(os.path.join(folder, "")) for folder in allowed)


def changes(before, after, allowed=()):
    """[(path, before, after)] of what was made, changed or removed outside
    the allowed folders (and their contents)."""
    return [(path, before.get(path), after.get(path)) for path in sorted(set(before) | set(after))
            if not _inside(path, allowed) and before.get(path) != after.get(path)]


class PrefixWatch:
    def __init__(self, wine, allowed, extra=()):
        self.wine = wine
        self.allowed = list(allowed)
        self.extra = list(extra)
        self.writes = []   # (path, inotify mask) of writes outside the allowed folders
        self._lock = threading.Lock()
        self._before = None
        self._after = None
        self._watches = []

    def __enter__(self):
        self._before = listing(self.wine, self.extra)
        for top in [self.wine.prefix_dir, *self.extra]:
            self._watches.append(FileEvents(top, self._on_event, mask=WRITES).__enter__())
        return self

    def __exit__(self, *exc):
        for watch in self._watches:
            watch.__exit__(*exc)
        self._after = listing(self.wine, self.extra)

    def _on_event(self, event):
        if _not_the_programs(self.wine, event.path) or _inside(event.path, self.allowed):
            return
        with self._lock:
            self.writes.append((event.path, event.mask))

    def outside(self):
        """What changed outside the allowed folders: [(path, before, after)]
        of the listings, then [(path, inotify mask)] of every write seen."""
        return changes(self._before, self._after, self.allowed) + sorted(set(self.writes))
