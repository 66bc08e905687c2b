"""What another account on a shared machine can do to the client's folders
and files, for the tests of what the client does against it.

Wine keeps no access lists: it shows a file's or folder's list from its
mode bits (others' bits as Everyone), so a list that lets everyone write is
mode 777 on the Linux side, and a list the client sets is seen there too.
Links made from the Linux side show as links to the Windows programs (for
folders; a link to a file is followed without a trace).
"""

import os
import stat


def let_everyone_write(wine, path):
    """Gives the file or folder (a Linux path) a list that lets everyone do
    everything, through the security API, as a user who owns it could."""
    result = wine.run("core_probe.exe", ["let-everyone-write", wine.windows_path(path)])
    assert result.exit_code == 0, result
    assert others_may_write(path), oct(os.stat(path).st_mode)


def others_may_write(path):
    return bool(os.stat(path, follow_symlinks=False).st_mode & stat.S_IWOTH)


def outside_folder(wine, name, files):
    """A folder outside the client's, holding the files {name: bytes}, which
    a link may lead to: what the client does must not reach them."""
    folder = os.path.join(wine.drive_c, name)
    os.makedirs(folder, exist_ok=True)
    for file_name, data in files.items():
        with open(os.path.join(folder, file_name), "wb") as out:
            out.write(data)
    return folder


def folder_bytes(folder):
    """{relative path: bytes} of every file below the folder."""
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as data:
                found[os.path.relpath(path, folder)] = data.read()
    return found
