"""VORNADownloaderWeb.exe under Wine against the local update server
(tests/harness/update_service.py), each figure against a baseline of the
same run:

  one 200 MiB package   the program's wall time (key list, module list,
                        download, signature check, unpacking by the
                        package's own process, table) against bare_fetch.exe
                        fetching the same package URL through the same proxy
                        with the same WinINet flags and 1 KiB reads
  1 GiB against 1 MiB   the program's peak resident set with a 1 GiB package
                        against its peak with a 1 MiB one (3 rounds of both,
                        BENCH_DOWNLOAD_FLAT_RUNS), and the same for
                        the package's own process (started here with the
                        command line the program gives it, so that its peak
                        is known to its very end): flat means that nothing
                        holds the package in memory
  20 keys x 10 modules  a run whose 200 modules are all unpacked already (the
                        key list and 21 module lists, no package) against
                        bare_fetch.exe fetching the documents the run
                        fetched, as the server's request log shows them

Each program run starts from a reset client (no registry tree, no data
folder) and must end with exit code 1, an empty error log and its result
(200 modules in the table, or the payload unpacked at its full size and the
package deleted); each bare run must fetch every byte. Otherwise the
benchmark fails with the reason. In every round of the timed figures
"bare_fetch.exe --checks" also fetches the same files while making the
system calls the downloader makes around each transfer (a connectivity test
before it, the file flushed and its signature checked after it): the
details print the program's ratio to that too, which leaves the client's
own cost, judged by no goal. After the timed runs,
downloader_web_profile.exe (the program with clocks on its system calls)
runs each case once more and shows where the time goes.

BENCH_DOWNLOAD_RUNS sets the rounds of the timed figures (default 9, the
200 MiB case 3), BENCH_DOWNLOAD_LARGE_MIB the large package of the memory
figure (default 1024). The random payloads are kept in BUILD/bench/downloads;
the packages are signed again in every run, by the run's test PKI.
"""

import os
import random
import shutil
import time

from figures import BenchFailure, Figure, log
from module_packages import make_module_package, module_program_files
from processes import spawn_watched, where_the_memory_goes
from update_service import HOST, UpdateService, module, product_registry

TITLE = "VORNADownloaderWeb.exe against bare_fetch.exe"
NEEDS_WINE = True

PROGRAM = "VORNADownloaderWeb.exe"
PROFILE = "downloader_web_profile.exe"
BARE = "bare_fetch.exe"
EXPECTED_EXIT = 1  # modules were registered and the table rewritten
RUN_TIMEOUT_S = 900
MIB = 1024 * 1024
PACKAGE_MODULE_ID = 0xA1
PAYLOAD_NAME = "payload.bin"
PAYLOAD_SEED = 20090601
# Every run also asks for the list of updates common to all products.
COMMON_KEY = {"key": "pavecommon", "modules": []}
BARE_FOLDER = "C:\\bare_fetch"
UNPACK_FOLDER = "C:\\bench_unpack"
PROFILE_PARTS = ("transfer", "connectivity", "signature", "libraries", "unpacking", "package", "table", "files",
                 "security", "registry")
PART_TEXTS = {
    "transfer": "transfer (WinINet: sessions, requests, 1 KiB reads)",
    "connectivity": "connectivity tests (InternetGetConnectedState)",
    "signature": "signature checks (WinVerifyTrust, the signer's name)",
    "libraries": "system libraries loaded and unloaded on demand",
    "unpacking": "unpacking the documents (SetupIterateCabinetW)",
    "package": "the package's own process (unpacking the module)",
    "table": "the distribution table (add, sort, write)",
    "files": "files and folders (made, written, flushed, deleted)",
    "security": "the folders' protection (access lists, tokens)",
    "registry": "reading the registry",
}


def id_text(module_id):
    return f"{module_id:016x}"


def updates_folder(wine):
    return os.path.join(wine.client_data_dir, "updates")


def error_log(wine):
    path = os.path.join(wine.client_data_dir, "VORNAError.log")
    if not os.path.exists(path):
        return ""
    with open(path, "rb") as log_file:
        return log_file.read().decode("cp932", "replace")


def registered_products(keys):
    """The products with no module applied yet: every listed module is
    pending."""
    return product_registry({key: (f"製品 {key}", []) for key in keys})


# -- the cases --------------------------------------------------------------------


class KeysCase:
    """Many keys and modules, all unpacked already: nothing to download."""

    def __init__(self, keys, modules_per_key):
        self.name = f"{keys} keys x {modules_per_key} modules, unpacked"
        self.keys = [f"product{number:02d}" for number in range(1, keys + 1)]
        self.ids = {key: [(index << 8) | number for number in range(1, modules_per_key + 1)]
                    for index, key in enumerate(self.keys, start=1)}
        self.modules = keys * modules_per_key

    def publish(self, service):
        service.publish({"keys": [
            *({"key": key, "modules": [
                module("normal", f"{key} 修正 {module_id:x}", id_text(module_id),
                       "2009.01.02 10:00", size=4096, description="表示の不具合を修正しました")
                for module_id in self.ids[key]]}
              for key in self.keys),
            COMMON_KEY]})

    def prepare(self, wine):
        wine.reset()
        wine.load_registry(registered_products(self.keys))
        for ids in self.ids.values():
            for module_id in ids:
                folder = os.path.join(updates_folder(wine), id_text(module_id))
                os.makedirs(folder)
                with open(os.path.join(folder, "setup.exe"), "wb") as setup:
                    setup.write(b"unpacked by an earlier run\r\n")

    def check(self, wine):
        with open(os.path.join(updates_folder(wine), "DistributionInfo.tbl"), "rb") as table:
            listed = table.read().count(b"<id>")
        if listed != self.modules:
            raise BenchFailure(f"{self.name}: the table lists {listed} modules, not {self.modules}")


class PackageCase:
    """One module whose package must be downloaded, checked and unpacked."""

    def __init__(self, package_path, payload_bytes):
        self.package_path = package_path
        self.payload_bytes = payload_bytes
        self.package_name = os.path.basename(package_path)
        self.name = f"one module, {payload_bytes // MIB} MiB package"
        self.path_text = "packages/" + self.package_name
        self.url = f"https://{HOST}/download/{self.path_text}"

    def publish(self, service):
        service.publish({"keys": [{"key": "product01", "modules": [
            module("normal", "大きなモジュール", id_text(PACKAGE_MODULE_ID), "2009.01.02 10:00",
                   package=self.path_text, size=os.path.getsize(self.package_path))]},
            COMMON_KEY]})
        # A link, not a copy: the large packages stay on disk once.
        os.link(self.package_path, service.package_path(self.path_text))

    def prepare(self, wine):
        wine.reset()
        wine.load_registry(registered_products(["product01"]))
        os.makedirs(updates_folder(wine))

    def check(self, wine):
        folder = os.path.join(updates_folder(wine), id_text(PACKAGE_MODULE_ID))
        payload = os.path.join(folder, PAYLOAD_NAME)
        if not os.path.isfile(payload) or os.path.getsize(payload) != self.payload_bytes:
            raise BenchFailure(f"{self.name}: {payload} is not the unpacked payload "
                               f"of {self.payload_bytes} bytes")
        if os.path.exists(os.path.join(updates_folder(wine), self.package_name)):
            raise BenchFailure(f"{self.name}: the package was left in the updates folder")
        # What the run unpacked is not needed again.
        shutil.rmtree(folder)


def random_payload(out_dir, size_mib):
    """A file of random (incompressible) bytes, the same for every run; kept
    in the build tree and written again only when missing."""
    path = os.path.join(out_dir, f"payload_{size_mib}mib.bin")
    if os.path.exists(path) and os.path.getsize(path) == size_mib * MIB:
        return path
    generator = random.Random(PAYLOAD_SEED + size_mib)
    with open(path + ".new", "wb") as out:
        for _ in range(size_mib):
            out.write(generator.randbytes(MIB))
    os.replace(path + ".new", path)
    return path


def build_package(bin_dir, out_dir, size_mib):
    """A signed package with a random payload of that size, signed by this
    run's test PKI."""
    path = os.path.join(out_dir, f"module_{size_mib}mib.exe")
    files = dict(module_program_files(bin_dir))
    files[PAYLOAD_NAME] = random_payload(out_dir, size_mib)
    started = time.monotonic()
    make_module_package(bin_dir, path, files)
    log(f"package {os.path.basename(path)}: {os.path.getsize(path) / MIB:.1f} MiB, "
        f"built in {time.monotonic() - started:.1f} s")
    return PackageCase(path, size_mib * MIB)


# -- runs ---------------------------------------------------------------------------


def run_program(wine, case, work_dir, program=PROGRAM, details=False):
    """One run of the program (or its profile) on a freshly prepared client;
    its Watched figures (with details, its libraries and resident set by
    mapping too) and output, after the checks."""
    case.prepare(wine)
    output_path = os.path.join(work_dir, "program-output.txt")
    with open(output_path, "wb") as output:
        watched = spawn_watched(wine, program, output=output, details=details).finish(
            RUN_TIMEOUT_S)
    with open(output_path, "rb") as output:
        text = output.read().decode("utf-8", "replace")
    if watched.exit_code != EXPECTED_EXIT:
        raise BenchFailure(f"{case.name}: {program} ended with {watched.exit_code}, not "
                           f"{EXPECTED_EXIT}; error log:\n{error_log(wine)}")
    if error_log(wine):
        raise BenchFailure(f"{case.name}: {program} logged errors:\n{error_log(wine)}")
    case.check(wine)
    return watched, text


def run_bare(wine, urls, sizes, checks=False):
    """bare_fetch.exe fetching the URLs (with checks: also making the
    downloader's connectivity tests, flushes and signature checks); its
    Watched figures, after checking that every body arrived whole."""
    folder = os.path.join(wine.drive_c, BARE_FOLDER[3:])
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    output_path = os.path.join(wine.prefix_dir, "bare-output.txt")
    with open(output_path, "wb") as output:
        arguments = (["--checks"] if checks else []) + [BARE_FOLDER, *urls]
        watched = spawn_watched(wine, BARE, arguments, output=output).finish(RUN_TIMEOUT_S)
    with open(output_path, "rb") as output:
        lines = output.read().decode("utf-8", "replace").splitlines()
    fetched = [int(line.split()[1]) for line in lines if line.startswith("fetched ")]
    shutil.rmtree(folder, ignore_errors=True)
    if watched.exit_code != 0 or fetched != sizes:
        raise BenchFailure(f"{BARE} ended with {watched.exit_code}, fetched {fetched}, "
                           f"not {sizes}")
    return watched


def served_documents(server, since):
    """The URLs and sizes of the documents the server sent after request
    number `since`, in order."""
    urls, sizes = [], []
    for request in server.requests[since:]:
        if request.method == "GET" and request.status == 200:
            scheme = "https" if request.tunnelled else "http"
            urls.append(f"{scheme}://{request.host}{request.path}")
            path = os.path.join(server.root, request.host, *request.path.strip("/").split("/"))
            sizes.append(os.path.getsize(path))
    return urls, sizes


def timed_rounds(wine, case, server, work_dir, rounds, figure, only=None):
    """A warm-up of each, then rounds of the program and the bare fetch of
    what it fetched (only the URL `only`, when given), in alternating order;
    one ratio of wall times per round."""
    program_s, bare_s, peaks, checked_s = [], [], [], []
    for number in range(-1, rounds):
        log(f"{case.name}: " + (f"round {number + 1} of {rounds}" if number >= 0 else "warm-up"))
        first_request = len(server.requests)
        if number % 2 != 0:
            program = run_program(wine, case, work_dir)[0]
            urls, sizes = served_documents(server, first_request)
            if only is not None:
                sizes = [size for url, size in zip(urls, sizes) if url == only]
                urls = [only]
            bare = run_bare(wine, urls, sizes)
        else:
            # What the last program run fetched, fetched first this time.
            bare = run_bare(wine, urls, sizes)
            program = run_program(wine, case, work_dir)[0]
        checked = run_bare(wine, urls, sizes, checks=True)
        if number < 0:
            continue
        checked_s.append(checked.wall_s)
        figure.add(program.wall_s, bare.wall_s)
        program_s.append(program.wall_s)
        bare_s.append(bare.wall_s)
        peaks.append((program.peak_kib, bare.peak_kib))
    median = lambda values: sorted(values)[len(values) // 2]  # noqa: E731
    figure.measured = (f"{PROGRAM} {median(program_s):.2f} s, {BARE} {median(bare_s):.2f} s "
                       f"({len(urls)} files)")
    log(f"{case.name}: peak memory {median([p for p, _ in peaks]) / 1024:.1f} MiB, {BARE} "
        f"(the transfers alone) {median([b for _, b in peaks]) / 1024:.1f} MiB")
    ratios = [program / checked for program, checked in zip(program_s, checked_s)]
    log(f"{case.name}: against {BARE} --checks, which also makes the downloader's connectivity "
        f"test before each request and flushes and checks the signature of each file (not "
        f"judged): {PROGRAM} {median(program_s):.2f} s, {BARE} --checks "
        f"{median(checked_s):.2f} s, ratio {median(ratios):.3f} ({min(ratios):.3f} to "
        f"{max(ratios):.3f})")
    return urls


def profile(wine, case, work_dir):
    """Where the time of one run goes: downloader_web_profile.exe's parts,
    and the rest of its wall time."""
    watched, text = run_program(wine, case, work_dir, PROFILE)
    parts, calls = {}, []
    for line in text.splitlines():
        words = line.split()
        if len(words) == 3 and words[0] == "part":
            parts[words[1]] = float(words[2])
        elif len(words) == 2 and words[0] == "in-process":
            parts["in-process"] = float(words[1])
        elif len(words) == 4 and words[0] == "call":
            calls.append((float(words[3]), words[1], int(words[2])))
    if set(PROFILE_PARTS) - set(parts) or "in-process" not in parts:
        raise BenchFailure(f"{PROFILE} printed no whole profile: {text!r}")
    wall_ms = watched.wall_s * 1000
    log(f"where the time of one run goes ({case.name}; {PROFILE}, the program with clocks "
        f"on its system calls):")
    for part in PROFILE_PARTS:
        log(f"  {PART_TEXTS[part]:<56} {parts[part]:8.0f} ms")
    in_process = parts["in-process"] - sum(parts[part] for part in PROFILE_PARTS)
    log(f"  {'the rest in the process (the XML reader, folders, logs)':<56} {in_process:8.0f} ms")
    log(f"  {'starting and ending the process under Wine':<56} "
        f"{wall_ms - parts['in-process']:8.0f} ms")
    log(f"  {'whole run (wall time)':<56} {wall_ms:8.0f} ms")
    log("  the system calls that took longest: " + ", ".join(
        f"{name} {count}x {spent:.0f} ms" for spent, name, count in sorted(calls)[::-1][:8]))


# -- the figures ----------------------------------------------------------------------


def timed_case(run, work_dir, case, figure, rounds, only=None):
    """The timed rounds of a case against the bare fetch, then where the time
    of one run goes."""
    service = UpdateService(os.path.join(work_dir, "service"), run.pki_dir)
    case.publish(service)
    with service.server() as server:
        run.wine.load_registry(server.proxy_registry())
        timed_rounds(run.wine, case, server, work_dir, rounds, figure, only)
        profile(run.wine, case, work_dir)
    return [figure]


def package_time(run, work_dir, size_mib, rounds):
    case = build_package(run.bin_dir, work_dir, size_mib)
    figure = Figure(f"download.package_{size_mib}mib.time",
                    f"Web downloader, one {size_mib} MiB package: wall time",
                    f"{BARE} fetching the same package URL", "<=", 1.1)
    return timed_case(run, work_dir, case, figure, rounds, only=case.url)


def unpack_directly(wine, case):
    """The package's own process unpacking the package, started here with
    the command line the program gives it (so that it is this process's
    child, whose peak the kernel reports when it is reaped); its peak."""
    folder = os.path.join(wine.drive_c, UNPACK_FOLDER[3:])
    shutil.rmtree(folder, ignore_errors=True)
    watched = spawn_watched(wine, case.package_path, ["/C", "/T:" + UNPACK_FOLDER]).finish(
        RUN_TIMEOUT_S)
    payload = os.path.join(folder, PAYLOAD_NAME)
    unpacked = os.path.getsize(payload) if os.path.exists(payload) else None
    shutil.rmtree(folder, ignore_errors=True)
    if watched.exit_code != 0 or unpacked != case.payload_bytes:
        raise BenchFailure(f"{case.name}: the package ended with {watched.exit_code} and "
                           f"unpacked {unpacked} bytes, not {case.payload_bytes}")
    return watched.peak_kib


def peak_memory(run, work_dir, small_mib, large_mib, rounds):
    """The program's peak with a large package against a small one, and the
    package's own process's: rounds of both sizes in turn, and where the
    program's resident set beyond the small run's lies."""
    cases = {size: build_package(run.bin_dir, work_dir, size) for size in (small_mib, large_mib)}
    figures = [Figure(f"{key}.peak_{large_mib}mib.memory",
                      f"{title} peak memory, {large_mib} MiB package",
                      f"its peak with a {small_mib} MiB package", "<=", 1.05)
               for key, title in (("download", "Web downloader"),
                                  ("unpacker", "Package's own process"))]
    peaks = {size: [] for size in cases}
    for number in range(rounds):
        watched = {}
        for size in (small_mib, large_mib) if number % 2 == 0 else (large_mib, small_mib):
            case = cases[size]
            service = UpdateService(os.path.join(work_dir, "service"), run.pki_dir)
            case.publish(service)
            with service.server() as server:
                run.wine.load_registry(server.proxy_registry())
                log(f"{case.name}: peak memory, round {number + 1} of {rounds}")
                watched[size] = run_program(run.wine, case, work_dir, details=True)[0]
            peaks[size].append((watched[size].peak_kib, unpack_directly(run.wine, case)))
        for index, figure in enumerate(figures):
            figure.add(peaks[large_mib][-1][index], peaks[small_mib][-1][index])
        log(f"  resident beyond the {small_mib} MiB run's, by mapping (KiB): " +
            where_the_memory_goes(watched[large_mib].resident, watched[small_mib].resident))
    os.unlink(cases[large_mib].package_path)  # made again from its kept payload next time
    median = lambda values: sorted(values)[len(values) // 2]  # noqa: E731
    for index, figure in enumerate(figures):
        figure.measured = (f"{median([p[index] for p in peaks[large_mib]]) / 1024:.1f} MiB, "
                           f"against {median([p[index] for p in peaks[small_mib]]) / 1024:.1f} MiB")
    return figures


def keys_time(run, work_dir, keys, modules_per_key, rounds):
    case = KeysCase(keys, modules_per_key)
    figure = Figure(f"download.keys_{keys}x{modules_per_key}.time",
                    f"Web downloader, {keys} keys x {modules_per_key} modules: wall time",
                    f"{BARE} fetching the same documents", "<=", 1.2)
    return timed_case(run, work_dir, case, figure, rounds)


def measure(run):
    work_dir = run.work_dir("downloads")
    if run.smoke:
        return (package_time(run, work_dir, 1, 1) + peak_memory(run, work_dir, 1, 2, 1)
                + keys_time(run, work_dir, 2, 2, 1))
    rounds = run.runs(9, "BENCH_DOWNLOAD_RUNS")
    large = int(os.environ.get("BENCH_DOWNLOAD_LARGE_MIB", "1024"))
    return (package_time(run, work_dir, 200, min(rounds, 3))
            + peak_memory(run, work_dir, 1, large, run.runs(3, "BENCH_DOWNLOAD_FLAT_RUNS"))
            + keys_time(run, work_dir, 20, 10, rounds))
