"""The web downloader's transfers and signed documents against the local
update server (tests/harness/update_server.py), through the prefix's system
proxy: download_probe.exe runs one DownloadToFile or FetchSignedDocument and
prints the status the calling operation would return."""

import contextlib
import os
import shutil
import struct

import pki
from cabinets import make_cabinet_with_names
from client_logs import ERROR_LOG, log_texts
from shared_machine import let_everyone_write, others_may_write
from update_server import UpdateServer, basic_credentials

HOST = "li-update.example"
BASE = f"http://{HOST}/download/nvupdate"

DL_OK = 0
DL_DOWNLOAD_FAILED = 0x80043001
DL_NOT_TRUSTED = 0x80045003
DL_UNKNOWN_ERROR = 0x8004FFFF


def http_status(code):
    return 0x80044000 | code


def build_dir(wine):
    return os.path.dirname(os.path.dirname(wine.bin_dir))


def fresh_folder(wine, name):
    folder = os.path.join(build_dir(wine), "download_session", name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def linux_path(wine, windows_path):
    drive, _, rest = windows_path.partition(":")
    assert drive.upper() == "C", windows_path
    return os.path.join(wine.drive_c, *[part for part in rest.split("\\") if part])


class Probe:
    def __init__(self, result):
        assert not result.timed_out, result
        self.lines = result.stdout.splitlines()
        values = dict(line.split(" ", 1) for line in self.lines if " " in line)
        assert "status" in values, result
        self.status = int(values["status"], 16)
        self.cache = values.get("cache")
        self.elements = [line.split(" ", 1)[1] for line in self.lines
                         if line.startswith("element ")]


def credentials_args(credentials):
    return [] if credentials is None else ["--credentials", *credentials]


def get(wine, url, credentials=None):
    """(probe, bytes of the file written)."""
    out_dir = os.path.join(wine.drive_c, "download_probe")
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    probe = Probe(wine.run("download_probe.exe",
                           ["get", url, "C:\\download_probe\\out.bin",
                            *credentials_args(credentials)], timeout=120))
    with open(os.path.join(out_dir, "out.bin"), "rb") as written:
        return probe, written.read()


def fetch(wine, url, credentials=None):
    return Probe(wine.run("download_probe.exe", ["fetch", url, *credentials_args(credentials)],
                          timeout=120))


@contextlib.contextmanager
def serve(wine, name):
    """An update server for the prefix's proxy, stopped when the context ends."""
    with UpdateServer(fresh_folder(wine, name)) as server:
        wine.load_registry(server.proxy_registry())
        yield server


# -- transfers ---------------------------------------------------------------

def test_transfers_end_with_the_status_a_user_sees(wine):
    body = bytes(range(256)) * 40 + b"tail"  # several 1024-byte pieces, not a multiple
    cases = [
        # name, script arguments, expected status, expected file bytes
        ("served file", None, DL_OK, body),
        ("no Content-Length", {"body": b"no length given", "content_length": None},
         DL_OK, b"no length given"),
        ("non-numeric Content-Length", {"body": b"abc", "content_length": "3x"},
         DL_DOWNLOAD_FAILED, b""),
        ("negative Content-Length", {"body": b"abc", "content_length": "-3"},
         DL_DOWNLOAD_FAILED, b""),
        ("not found", {"status": 404, "body": b"missing"}, http_status(404), b""),
        ("redirect without a target", {"status": 302}, http_status(302), b""),
        ("server error", {"status": 503, "body": b"busy"}, http_status(503), b""),
    ]
    with serve(wine, "transfers") as server:
        for name, script, expected_status, expected_bytes in cases:
            path = "/download/nvupdate/" + name.replace(" ", "_") + ".bin"
            if script is None:
                server.put_file(HOST, path, body)
            else:
                server.script(path, **script)
            probe, written = get(wine, f"http://{HOST}{path}")
            assert (probe.status, written) == (expected_status, expected_bytes), (name, probe.lines)
            last = server.requests[-1]
            assert (last.host, last.path, last.user_agent) == (
                HOST, path, "PaveOnlineUpdateLiClient"), name


def test_an_ftp_url_fails_before_any_connection(wine):
    with serve(wine, "ftp") as server:
        probe, written = get(wine, f"ftp://{HOST}/download/nvupdate/li_updateinfokey.cab")
        assert probe.status == DL_DOWNLOAD_FAILED, probe.lines
        assert written == b""
        assert server.requests == []


def test_a_proxy_that_asks_for_credentials_gets_one_retry(wine):
    user, password = "proxyuser", "proxy-secret"
    stored = basic_credentials(user, password)
    cases = [
        # name, refusals, required credentials, stored record, status,
        # whether a request carried the stored credentials
        ("no stored record", 1, None, None, http_status(407), False),
        ("stored record accepted", 1, (user, password), (user, password), DL_OK, True),
        ("refused again after the retry", 1000, None, (user, password), http_status(407), True),
        ("stored record with empty user name", 1000, None, ("", ""), http_status(407), False),
    ]
    for name, refusals, required, record, expected_status, carried in cases:
        with serve(wine, "proxy_auth") as server:
            server.put_file(HOST, "/download/nvupdate/li_updateinfokey.cab", b"cabinet bytes")
            server.demand_proxy_auth(refusals, required)
            probe, written = get(wine, f"{BASE}/li_updateinfokey.cab", record)
            assert probe.status == expected_status, (name, probe.lines)
            assert written == (b"cabinet bytes" if expected_status == DL_OK else b""), name
            authorizations = server.proxy_authorizations()
            # The first attempt never carries credentials.
            assert authorizations[0] is None, (name, authorizations)
            assert (stored in authorizations) == carried, (name, authorizations)
            assert all(value in (None, stored) for value in authorizations), (name, authorizations)
            if record is None:
                assert len(server.requests) == 1, name
            if record == ("", ""):
                assert len(server.requests) == 2, name


# -- signed documents --------------------------------------------------------

DOCUMENT = (b'<?xml version="1.0" encoding="Shift_JIS"?>\r\n'
            b'<UpdateInfoKeys><UpdateInfoKey name="nvpave01"/></UpdateInfoKeys>\r\n')


def make_signed_cabinet(folder, cabinet_name, entries, signer):
    """A cabinet of the entries {name in the cabinet: bytes}, any names
    (cabinets.py), signed by the signer (None: unsigned)."""
    unsigned = make_cabinet_with_names(os.path.join(folder, "unsigned.cab"), entries,
                                       os.path.join(folder, "work"))
    result = os.path.join(folder, cabinet_name)
    if signer is None:
        shutil.copyfile(unsigned, result)
    else:
        pki.sign(unsigned, result, signer)
    with open(result, "rb") as source:
        return source.read()


def test_a_publisher_signed_cabinet_gives_its_document(wine):
    with serve(wine, "good_document") as server:
        cabinet = make_signed_cabinet(server.root, "good.cab",
                                      {"li_updateinfokey.tbl": DOCUMENT}, "nortavi")
        server.put_file(HOST, "/download/nvupdate/li_updateinfokey.cab", cabinet)
        probe = fetch(wine, f"{BASE}/li_updateinfokey.cab")
        assert probe.status == DL_OK, probe.lines
        assert probe.elements == ["UpdateInfoKeys"]
        cache = linux_path(wine, probe.cache)
        assert probe.cache.endswith("\\{BCECC050-9601-4AE5-9351-B5993A31BEAF}\\infos")
        with open(os.path.join(cache, "li_updateinfokey.tbl"), "rb") as unpacked:
            assert unpacked.read() == DOCUMENT
        with open(os.path.join(cache, "li_updateinfokey.cab"), "rb") as kept:
            assert kept.read() == cabinet

        # The next run finds the last run's document in the cache: a new
        # cabinet replaces it, and one without the document never falls
        # back on it.
        newer = DOCUMENT.replace(b"UpdateInfoKeys", b"NewerKeyList__")
        server.put_file(HOST, "/download/nvupdate/li_updateinfokey.cab", make_signed_cabinet(
            server.root, "newer.cab", {"li_updateinfokey.tbl": newer}, "nortavi"))
        probe = fetch(wine, f"{BASE}/li_updateinfokey.cab")
        assert (probe.status, probe.elements) == (DL_OK, ["NewerKeyList__"]), probe.lines
        server.put_file(HOST, "/download/nvupdate/li_updateinfokey.cab", make_signed_cabinet(
            server.root, "without.cab", {"other.tbl": DOCUMENT}, "nortavi"))
        probe = fetch(wine, f"{BASE}/li_updateinfokey.cab")
        assert probe.status == DL_UNKNOWN_ERROR, probe.lines
        assert not os.path.exists(os.path.join(cache, "li_updateinfokey.tbl"))


def test_a_cache_folder_another_account_may_change_is_never_used(wine):
    """The document cache has a fixed name in the temporary folder, where a
    user may create folders: one that another account made first, or may
    change, is removed with what it holds before a document is unpacked."""
    with serve(wine, "planted_cache") as server:
        cabinet = make_signed_cabinet(server.root, "good.cab",
                                      {"li_updateinfokey.tbl": DOCUMENT}, "nortavi")
        server.put_file(HOST, "/download/nvupdate/li_updateinfokey.cab", cabinet)
        cache = fetch(wine, f"{BASE}/li_updateinfokey.cab").cache
        guid_folder = os.path.dirname(linux_path(wine, cache))
        shutil.rmtree(guid_folder)
        planted = os.path.join(linux_path(wine, cache), "li_updateinfokey.tbl")
        os.makedirs(os.path.dirname(planted))
        with open(planted, "wb") as out:
            out.write(DOCUMENT.replace(b"UpdateInfoKeys", b"PlantedKeyList"))
        let_everyone_write(wine, guid_folder)

        probe = fetch(wine, f"{BASE}/li_updateinfokey.cab")
        assert (probe.status, probe.elements) == (DL_OK, ["UpdateInfoKeys"]), probe.lines
        assert not others_may_write(guid_folder)
        assert sorted(os.listdir(linux_path(wine, cache))) == ["li_updateinfokey.cab",
                                                              "li_updateinfokey.tbl"]
        assert log_texts(wine, ERROR_LOG, "") == [
            f"信頼できないため取り除きました。{cache[:-len(chr(92) + 'infos')]} (書込み \\Everyone)"]


def test_a_cabinet_of_another_signer_is_reported_as_not_trusted(wine):
    with serve(wine, "other_signer") as server:
        cabinet = make_signed_cabinet(server.root, "other.cab",
                                      {"li_modules.tbl": DOCUMENT}, "other_org")
        server.put_file(HOST, "/download/nvupdate/li_modules.cab", cabinet)
        error_log = os.path.join(wine.client_data_dir, "VORNAError.log")

        # Without the client data folder the report is not written.
        probe = fetch(wine, f"{BASE}/li_modules.cab")
        assert probe.status == DL_NOT_TRUSTED, probe.lines
        assert not os.path.exists(wine.client_data_dir)

        os.makedirs(wine.client_data_dir)
        probe = fetch(wine, f"{BASE}/li_modules.cab")
        assert probe.status == DL_NOT_TRUSTED, probe.lines
        with open(error_log, "rb") as log:
            lines = log.read().decode("cp932").split("\r\n")
        cabinet_path = probe.cache + "\\li_modules.cab"
        expected = ("アップデートファイルの署名が不正です。 取得元：不明、"
                    f"ダウンロードしたファイル：{cabinet_path}")
        assert lines[-1] == "", lines
        assert len(lines) == 2 and lines[0].endswith("\t" + expected), lines
        assert "VORNADownloader.exe" in lines[0], lines
        # Nothing of the untrusted cabinet was unpacked.
        assert not os.path.exists(os.path.join(linux_path(wine, probe.cache), "li_modules.tbl"))


def test_a_cabinet_without_its_document_fails(wine):
    with serve(wine, "other_name") as server:
        cabinet = make_signed_cabinet(server.root, "renamed.cab",
                                      {"something_else.tbl": DOCUMENT}, "nortavi")
        server.put_file(HOST, "/download/nvupdate/li_renamed.cab", cabinet)
        probe = fetch(wine, f"{BASE}/li_renamed.cab")
        assert probe.status == DL_UNKNOWN_ERROR, probe.lines
        cache = linux_path(wine, probe.cache)
        assert os.path.exists(os.path.join(cache, "something_else.tbl"))
        assert not os.path.exists(os.path.join(cache, "li_renamed.tbl"))


def test_cabinet_entries_cannot_leave_the_cache_folder(wine):
    hostile_names = ["..\\..\\hostile1.txt", "C:\\hostile_2.txt", "sub/hostile3.txt",
                     "\\hostile4.txt", "..", "."]
    with serve(wine, "hostile") as server:
        for number, hostile in enumerate(hostile_names):
            cabinet = make_signed_cabinet(
                server.root, f"hostile{number}.cab",
                {hostile: b"hostile entry\r\n", f"li_hostile{number}.tbl": DOCUMENT}, "nortavi")
            server.put_file(HOST, f"/download/nvupdate/li_hostile{number}.cab", cabinet)
            probe = fetch(wine, f"{BASE}/li_hostile{number}.cab")
            assert probe.status == DL_OK, (hostile, probe.lines)
            assert probe.elements == ["UpdateInfoKeys"], hostile
            cache = linux_path(wine, probe.cache)
            temp = os.path.dirname(os.path.dirname(cache))
            found = []
            for top in (wine.drive_c, temp):
                for folder, _, names in os.walk(top):
                    found += [os.path.join(folder, name) for name in names
                              if name.startswith(("hostile", "q")) and name.endswith(".txt")]
            assert found == [], (hostile, found)


def test_https_goes_through_a_tunnel_to_the_same_tree(wine):
    with serve(wine, "https") as server:
        server.put_file(HOST, "/download/nvupdate/li_updateinfokey.cab", b"over TLS")
        probe, written = get(wine, f"https://{HOST}/download/nvupdate/li_updateinfokey.cab")
        assert (probe.status, written) == (DL_OK, b"over TLS"), (probe.lines, server.requests)
        assert [(r.method, r.host, r.tunnelled) for r in server.requests] == [
            ("CONNECT", HOST, True), ("GET", HOST, True)], server.requests


def corrupt_cabinet_data(data):
    """Breaks the first data block of the cabinet: a wrong checksum and
    fewer bytes than its header announces to the unpacker."""
    data_offset, = struct.unpack_from("<I", data, 36)  # first folder's coffCabStart
    checksum, = struct.unpack_from("<I", data, data_offset)
    struct.pack_into("<I", data, data_offset, (checksum ^ 0x5A5A5A5A) or 1)
    compressed, = struct.unpack_from("<H", data, data_offset + 4)
    struct.pack_into("<H", data, data_offset + 6, compressed + 7)


def test_a_cabinet_that_fails_to_unpack_leaves_no_file(wine):
    with serve(wine, "broken") as server:
        work = os.path.join(server.root, "work")
        os.makedirs(work)
        names = ["li_broken.tbl", "second.bin"]
        for name, data in zip(names, [DOCUMENT, b"x" * 5000]):
            with open(os.path.join(work, name), "wb") as out:
                out.write(data)
        unsigned = os.path.join(work, "unsigned.cab")
        pki.make_cabinet(unsigned, [os.path.join(work, name) for name in names])
        with open(unsigned, "rb") as source:
            data = bytearray(source.read())
        corrupt_cabinet_data(data)
        with open(unsigned, "wb") as out:
            out.write(data)
        signed = os.path.join(server.root, "broken.cab")
        pki.sign(unsigned, signed, "nortavi")
        with open(signed, "rb") as source:
            server.put_file(HOST, "/download/nvupdate/li_broken.cab", source.read())

        probe = fetch(wine, f"{BASE}/li_broken.cab")
        assert probe.status == DL_UNKNOWN_ERROR, probe.lines
        # The cache folder is shared with earlier fetches: only this
        # cabinet's names count.
        left = os.listdir(linux_path(wine, probe.cache))
        assert "li_broken.cab" in left, left
        assert [name for name in names if name in left] == [], left


def test_a_cabinet_that_names_a_continuation_is_refused_and_leaves_no_file(wine):
    """A signed cabinet whose document goes on in a next cabinet: the next one
    would be opened from the cache folder, where nobody checked it. The
    unpacking fails, as for a damaged cabinet, and leaves none of its files."""
    with serve(wine, "continued") as server:
        work = os.path.join(server.root, "work")
        os.makedirs(work)
        # A document long enough to span two cabinets of at most 16 KiB.
        document = DOCUMENT.replace(b"<UpdateInfoKeys>",
                                    b"<!--" + b"-" * 24000 + b"--><UpdateInfoKeys>")
        with open(os.path.join(work, "li_continued.tbl"), "wb") as out:
            out.write(document)
        result = wine.run("cabinet_set.exe", [wine.windows_path(work), "16384",
                                              wine.windows_path(os.path.join(work, "li_continued.tbl"))])
        assert result.exit_code == 0, result
        assert sorted(name for name in os.listdir(work) if name.endswith(".cab")) == [
            "set1.cab", "set2.cab"]
        signed = os.path.join(server.root, "li_continued.cab")
        pki.sign(os.path.join(work, "set1.cab"), signed, "nortavi")
        with open(signed, "rb") as source:
            server.put_file(HOST, "/download/nvupdate/li_continued.cab", source.read())

        # The continuation lies in the cache folder already.
        probe = fetch(wine, f"{BASE}/li_updateinfokey.cab")
        cache = linux_path(wine, probe.cache)
        shutil.copy(os.path.join(work, "set2.cab"), cache)

        probe = fetch(wine, f"{BASE}/li_continued.cab")
        assert probe.status == DL_UNKNOWN_ERROR, probe.lines
        assert probe.elements == []
        assert "li_continued.tbl" not in os.listdir(cache)
