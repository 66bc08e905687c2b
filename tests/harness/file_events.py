"""What programs do to the files of a folder tree, as Linux reports it
(inotify), for tests that act at a given moment of a program's run: when it
closes a file after its check, or after its Nth change to the folder.

    with FileEvents(folder, on_event) as events:
        ...                 # on_event(event) runs on the watcher's thread
    events.count            # the events seen

Wine's programs open, write and rename files with the system calls that
inotify reports, in the order they make them. Folders made below the
watched folder are watched as soon as their creation is seen; the program
that hold() names (a Linux process ID, when given) is stopped meanwhile, so
that nothing it does in the new folder goes unseen.
"""

import ctypes
import ctypes.util
import os
import select
import struct
import threading
from dataclasses import dataclass

import windows_processes

IN_ACCESS = 0x001
IN_MODIFY = 0x002
IN_ATTRIB = 0x004
IN_CLOSE_WRITE = 0x008
IN_CLOSE_NOWRITE = 0x010
IN_OPEN = 0x020
IN_MOVED_FROM = 0x040
IN_MOVED_TO = 0x080
IN_CREATE = 0x100
IN_DELETE = 0x200
IN_DELETE_SELF = 0x400
IN_ISDIR = 0x40000000
IN_IGNORED = 0x8000

# What changes a folder tree: every write, and every name made, moved or
# removed.
CHANGES = IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE

_EVENT_HEADER = struct.Struct("iIII")

_libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)


@dataclass
class FileEvent:
    path: str   # the file or folder the event is about
    mask: int

    @property
    def is_folder(self):
        return bool(self.mask & IN_ISDIR)


class FileEvents:
    def __init__(self, root, on_event, mask=CHANGES, hold=None):
        self.root = root
        self.count = 0
        self._on_event = on_event
        self._hold = hold
        self._counted = mask
        self._mask = mask | IN_CREATE | IN_MOVED_TO
        self._watches = {}
        self._fd = None
        self._stop_read, self._stop_write = None, None
        self._thread = None

    def __enter__(self):
        self._fd = _libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self._fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        self._stop_read, self._stop_write = os.pipe()
        self._watch_tree(self.root)
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()
        return self

    def __exit__(self, *exc):
        os.write(self._stop_write, b"x")
        self._thread.join(timeout=30)
        for fd in (self._fd, self._stop_read, self._stop_write):
            os.close(fd)

    def _watch(self, folder):
        watch = _libc.inotify_add_watch(self._fd, os.fsencode(folder), self._mask)
        if watch >= 0:
            self._watches[watch] = folder

    def _watch_tree(self, folder):
        self._watch(folder)
        for top, folders, _ in os.walk(folder):
            for name in folders:
                # A link to a folder is watched where it leads, if at all.
                if not os.path.islink(os.path.join(top, name)):
                    self._watch(os.path.join(top, name))

    def _watch_new_tree(self, folder):
        held = self._hold() if self._hold else None
        if held:
            windows_processes.pause(held)
        try:
            self._watch_tree(folder)
        finally:
            if held:
                windows_processes.resume(held)

    def _run(self):
        while True:
            ready, _, _ = select.select([self._fd, self._stop_read], [], [])
            if self._stop_read in ready:
                return
            try:
                data = os.read(self._fd, 65536)
            except BlockingIOError:
                continue
            offset = 0
            while offset < len(data):
                watch, mask, _, length = _EVENT_HEADER.unpack_from(data, offset)
                offset += _EVENT_HEADER.size
                name = data[offset:offset + length].rstrip(b"\0")
                offset += length
                if mask & IN_IGNORED or watch not in self._watches:
                    continue
                event = FileEvent(os.path.join(self._watches[watch], os.fsdecode(name)), mask)
                if event.is_folder and mask & (IN_CREATE | IN_MOVED_TO):
                    self._watch_new_tree(event.path)
                if mask & self._counted:
                    self.count += 1
                    self._on_event(event)
