"""What one client costs the update server, and a distribution share, per
run of its scheduled download task, measured under Wine; and what the
task's triggers make of that for a fleet (docs/administration.md).

Web downloader, against the local update server (tests/harness/
update_server.py): its request log gives the GET requests and the CONNECT
tunnels (new TLS connections through the proxy); the bytes on the wire are
the growth of the loopback interface's counter in the private test network,
where nothing else talks over IP (IP and TCP headers, TLS, HTTP headers and
bodies, both directions). Cases: nothing new with 1, 5 and 20 installed
keys (each key's module list holding 10 modules, all applied), the same with
40 modules in one list, and 20 keys with one new module of a 1 MiB package.

Folder downloader, on a distribution folder: what it opens and reads there,
seen through inotify (every file or folder opened, and the size of every
file read; attribute look-ups, which a file share also answers, do not show).
Cases: 20 keys x 10 modules all applied, and one of them new (a 1 MiB
module folder).

The fleet: 10,000 machines, the download task's daily trigger (12:00 plus a
random delay of up to 4 hours, spread evenly) and its boot trigger (5 minutes
after start-up, no random delay; start-ups spread evenly over one morning
hour), each run's requests sent at once. The peak is the busiest second of
the window that a Poisson process of the runs' mean rate gives with 99.9 %
certainty.
"""

import ctypes
import math
import os
import random
import shutil
import struct

from distribution_tables import table_bytes, table_entry
from figures import BenchFailure, log
from module_packages import write_files
from processes import spawn_watched
from update_service import UpdateService, module, product_registry

import downloads

TITLE = "The update server's and a share's cost of one client"
NEEDS_WINE = True

MIB = 1024 * 1024
MODULES_PER_KEY = 10
NEW_PACKAGE_MIB = 1
COMMON_KEY = {"key": "pavecommon", "modules": []}
DISTRIBUTION = "C:\\Distribution"
FLEET = 10_000
DAILY_WINDOW_S = 4 * 3600
BOOT_WINDOW_S = 3600


def id_text(module_id):
    return f"{module_id:016x}"


def keys_of(count):
    return [f"product{number:02d}" for number in range(1, count + 1)]


def module_ids(key_index, modules):
    return [(key_index << 8) | number for number in range(1, modules + 1)]


def loopback_bytes():
    with open("/proc/net/dev", encoding="ascii") as source:
        for line in source:
            name, _, counters = line.partition(":")
            if name.strip() == "lo":
                return int(counters.split()[0])
    raise BenchFailure("no loopback interface")


# -- the web downloader -------------------------------------------------------------


def web_run(run, keys, modules_per_key, new_module=False, long_list=False):
    """One run of VORNADownloaderWeb.exe; its GETs, tunnels, document bytes
    and bytes on the wire."""
    wine, work = run.wine, run.work_dir("fleet")
    names = keys_of(keys)
    description, applied = [], {}
    for index, key in enumerate(names, start=1):
        count = 40 if long_list and index == 1 else modules_per_key
        ids = module_ids(index, count)
        described = [module("normal", f"{key} 修正 {module_id:x}", id_text(module_id),
                            "2009.01.02 10:00", size=4096, description="表示の不具合を修正しました")
                     for module_id in ids]
        applied[key] = [id_text(module_id) for module_id in ids]
        description.append({"key": key, "modules": described})
    service = UpdateService(os.path.join(work, "service"), run.pki_dir)
    package_bytes = 0
    if new_module:
        package = downloads.build_package(run.bin_dir, work, NEW_PACKAGE_MIB).package_path
        new_id = (1 << 8) | 0xFF
        description[0]["modules"].append(module("normal", "新しいモジュール", id_text(new_id),
                                                 "2009.01.03 10:00",
                                                 size=os.path.getsize(package)))
        service.put_package(f"packages/{id_text(new_id)}.exe", package)
        package_bytes = os.path.getsize(package)
    service.publish({"keys": [*description, COMMON_KEY]})
    wine.reset()
    wine.load_registry(product_registry({key: (f"製品 {key}", applied[key]) for key in names}))
    os.makedirs(os.path.join(wine.client_data_dir, "updates"))
    with service.server() as server:
        wine.load_registry(server.proxy_registry())
        before = loopback_bytes()
        watched = spawn_watched(wine, "VORNADownloaderWeb.exe").finish(300)
        wire = loopback_bytes() - before
        requests = list(server.requests)
    gets = [request for request in requests if request.method == "GET"]
    tunnels = [request for request in requests if request.method == "CONNECT"]
    documents = 0
    for request in gets:
        path = os.path.join(service.root, request.host, *request.path.strip("/").split("/"))
        documents += os.path.getsize(path) if request.status == 200 else 0
    if watched.exit_code != (1 if new_module else 0):
        raise BenchFailure(f"VORNADownloaderWeb.exe ended with {watched.exit_code}")
    if any(request.status != 200 for request in gets):
        raise BenchFailure(f"a request failed: {[(r.path, r.status) for r in gets]}")
    log(f"web downloader, {keys} keys" + (", one new module" if new_module else "") +
        (", one list of 40 modules" if long_list else "") +
        f": exit code {watched.exit_code}, {len(gets)} GETs, {len(tunnels)} tunnels, "
        f"{documents} bytes of documents, {wire} bytes on the wire")
    return {"gets": len(gets), "tunnels": len(tunnels), "documents": documents, "wire": wire,
            "package": package_bytes}


# -- the folder downloader ------------------------------------------------------------

IN_ACCESS, IN_OPEN, IN_CLOSE_NOWRITE, IN_ISDIR, IN_NONBLOCK = 0x1, 0x20, 0x10, 0x40000000, 0x800
EVENT = struct.Struct("iIII")


class FolderReads:
    """What is opened and read below a folder, through inotify: every
    folder and file opened, and for each opened file that was read, its
    size."""

    def __init__(self, folder):
        self.folder = folder
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(IN_NONBLOCK)
        if self.fd < 0:
            raise BenchFailure("no inotify")
        self.watches = {}
        for root, folders, _ in os.walk(folder):
            watch = self.libc.inotify_add_watch(self.fd, root.encode(), IN_OPEN | IN_ACCESS)
            self.watches[watch] = root

    def close(self):
        """(folders opened, files opened, bytes of the files read)."""
        folders, files, read, opened = 0, 0, 0, {}
        data = b""
        while True:
            try:
                piece = os.read(self.fd, 65536)
            except BlockingIOError:
                break
            data += piece
        os.close(self.fd)
        at = 0
        while at < len(data):
            watch, mask, _, length = EVENT.unpack_from(data, at)
            name = data[at + EVENT.size:at + EVENT.size + length].rstrip(b"\0").decode()
            at += EVENT.size + length
            path = os.path.join(self.watches[watch], name) if name else self.watches[watch]
            if mask & IN_OPEN:
                if mask & IN_ISDIR:
                    # A folder opened shows on its own watch and on its parent's.
                    folders += 0 if name else 1
                else:
                    files += 1
                    opened[path] = False
            elif mask & IN_ACCESS and not mask & IN_ISDIR and opened.get(path) is False:
                opened[path] = True
                read += os.path.getsize(path)
        return folders, files, read


def folder_run(run, keys, modules_per_key, new_module=False):
    wine = run.wine
    names = keys_of(keys)
    folder = os.path.join(wine.drive_c, DISTRIBUTION[3:])
    shutil.rmtree(folder, ignore_errors=True)
    entries, applied = [], {}
    for index, key in enumerate(names, start=1):
        ids = module_ids(index, modules_per_key)
        applied[key] = [id_text(module_id) for module_id in ids]
        for module_id in ids:
            entries.append(table_entry(key, "normal", module_id, f"{key} 修正 {module_id:x}",
                                       "2009.01.02 10:00"))
            write_files(os.path.join(folder, id_text(module_id)), {"setup.exe": b"setup\r\n"})
    if new_module:
        applied[names[0]].pop()  # the last module of the first key is new here
        write_files(os.path.join(folder, id_text(module_ids(1, modules_per_key)[-1])),
                    {"setup.exe": random.Random(2).randbytes(NEW_PACKAGE_MIB * MIB)})
    with open(os.path.join(folder, "DistributionInfo.tbl"), "wb") as out:
        out.write(table_bytes(*entries))
    wine.reset()
    wine.load_registry(product_registry({key: (f"製品 {key}", applied[key]) for key in names}))
    reads = FolderReads(folder)
    watched = spawn_watched(wine, "VORNADownloader.exe", [f"/basefolder={DISTRIBUTION}"]).finish(300)
    folders, files, read = reads.close()
    expected = 1 if new_module else 0
    if watched.exit_code != expected:
        raise BenchFailure(f"VORNADownloader.exe ended with {watched.exit_code}, not {expected}")
    log(f"folder downloader, {keys} keys x {modules_per_key} modules" +
        (", one new" if new_module else "") +
        f": {folders} folders and {files} files opened, {read} bytes read")
    return {"folders": folders, "files": files, "read": read,
            "table": os.path.getsize(os.path.join(folder, "DistributionInfo.tbl"))}


# -- the fleet ----------------------------------------------------------------------------


def busiest_second(runs, window_s, certainty=0.999):
    """The number of runs in the busiest second of the window that a
    Poisson process of runs / window_s runs a second exceeds only with
    probability 1 - certainty."""
    rate = runs / window_s
    count = 0
    while True:
        # P(a given second holds at most count runs)
        below = sum(math.exp(-rate) * rate ** k / math.factorial(k) for k in range(count + 1))
        if below ** window_s >= certainty:
            return count
        count += 1


def report(run):
    """The report's text; a smoke run takes 1, 2 and 3 keys instead of 1, 5
    and 20."""
    few, some, many = (1, 2, 3) if run.smoke else (1, 5, 20)
    one = web_run(run, few, MODULES_PER_KEY)
    five = web_run(run, some, MODULES_PER_KEY)
    twenty = web_run(run, many, MODULES_PER_KEY)
    long_list = web_run(run, few, MODULES_PER_KEY, long_list=True)
    new = web_run(run, many, MODULES_PER_KEY, new_module=True)
    share = folder_run(run, many, MODULES_PER_KEY)
    share_new = folder_run(run, many, MODULES_PER_KEY, new_module=True)
    if share_new["read"] <= share["read"] or new["gets"] != twenty["gets"] + 1:
        raise BenchFailure(f"a new module cost nothing more: {share} {share_new} {twenty} {new}")

    per_key = {what: (twenty[what] - one[what]) / (many - few)
               for what in ("gets", "wire", "documents")}
    fixed = {what: one[what] - per_key[what] for what in per_key}
    per_module = (long_list["wire"] - one["wire"]) / 30
    lines = [
        "Web downloader, one run (module lists of 10 modules):",
        f"  nothing new, {few:2} key{'s' if few > 1 else ' '}: {one['gets']} GETs, {one['tunnels']} TLS connections, "
        f"{one['wire']} bytes on the wire ({one['documents']} bytes of documents)",
        f"  nothing new, {some:2} keys: {five['gets']} GETs, {five['tunnels']} TLS connections, "
        f"{five['wire']} bytes on the wire ({five['documents']} bytes of documents)",
        f"  nothing new, {many:2} keys: {twenty['gets']} GETs, {twenty['tunnels']} TLS connections, "
        f"{twenty['wire']} bytes on the wire ({twenty['documents']} bytes of documents)",
        f"  one new module (a package of {new['package']} bytes), {many} keys: {new['gets']} GETs, "
        f"{new['tunnels']} TLS connections, {new['wire']} bytes on the wire",
        f"  formula: GETs = {fixed['gets']:.0f} + {per_key['gets']:.0f} x keys (+1 per new "
        f"module); bytes = {fixed['wire']:.0f} + {per_key['wire']:.0f} x keys "
        f"(+{per_module:.0f} per further module listed, + each new package's size)",
        f"Folder downloader on a distribution folder of {many} keys x 10 modules:",
        f"  nothing new : {share['folders']} folders and {share['files']} files opened, "
        f"{share['read']} bytes read (the table: {share['table']} bytes)",
        f"  one new module (a folder of {share_new['read'] - share['read']} bytes): "
        f"{share_new['folders']} folders and "
        f"{share_new['files']} files opened, {share_new['read']} bytes read",
        f"Fleet of {FLEET} machines with {many} keys, nothing new:",
    ]
    for name, window in (("daily 12:00 + up to 4 h", DAILY_WINDOW_S),
                         ("at boot + 5 min, start-ups over 1 h", BOOT_WINDOW_S)):
        mean = FLEET / window
        peak = busiest_second(FLEET, window)
        lines.append(f"  {name}: {mean:.2f} runs/s on average, {mean * twenty['gets']:.0f} GETs/s, "
                     f"{mean * twenty['wire'] / 1e6:.2f} MB/s; busiest second {peak} runs, "
                     f"{peak * twenty['gets']} GETs, {peak * twenty['wire'] / 1e6:.1f} MB")
    lines.append(f"  daily 12:00 without the random delay: {FLEET} runs within the same seconds, "
                 f"{FLEET * twenty['gets']} GETs, {FLEET * twenty['wire'] / 1e6:.0f} MB")
    return "\n".join(lines)
