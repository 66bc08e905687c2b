"""Cabinets whose entries carry names that no file system would let a
program create: the names are written into the cabinet's file list after
gcab made it from files of placeholder names of the same length."""

import os
import shutil
import struct

import pki


def rename_cabinet_entries(data, renames):
    """Renames entries in the cabinet's file list (CFFILE records) in place;
    a new name has the old one's length."""
    files_offset, = struct.unpack_from("<I", data, 16)
    count, = struct.unpack_from("<H", data, 28)
    position, renamed = files_offset, 0
    for _ in range(count):
        name_start = position + 16
        name_end = data.index(b"\0", name_start)
        old = data[name_start:name_end].decode("ascii")
        if old in renames:
            new = renames[old].encode("ascii")
            assert len(new) == len(old), (old, new)
            data[name_start:name_end] = new
            renamed += 1
        position = name_end + 1
    assert renamed == len(renames), renames


def make_cabinet_with_names(path_out, entries, work):
    """An unsigned cabinet of the entries {name: bytes}; a name may be any
    ASCII text, with folders, drives or ".." in it. work is a scratch
    folder."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    files, renames = [], {}
    for number, (name, data) in enumerate(entries.items()):
        plain = name
        if any(c in name for c in "/\\:") or name in (".", ".."):
            plain = "abcdefghijklmnopqrstuvwxyz"[number] * len(name)
            renames[plain] = name
        path = os.path.join(work, plain)
        with open(path, "wb") as out:
            out.write(data)
        files.append(path)
    pki.make_cabinet(path_out, files)
    if renames:
        with open(path_out, "rb") as source:
            data = bytearray(source.read())
        rename_cabinet_entries(data, renames)
        with open(path_out, "wb") as out:
            out.write(data)
    return path_out
