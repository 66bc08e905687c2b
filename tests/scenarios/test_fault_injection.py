"""Failures on the way, injected into real runs: the server drops the
connection in the middle of a list, and the disk (small_disk.py) fills
while a module unpacks and while the table is written. Each run fails the
way its users are told about (an error-log line, where the disk still has
room for one), leaves the old table whole and leaves nothing half made
behind; what it could do, it did.

Covered elsewhere:
  the connection dropped in the middle of a package:
    downloader_web/test_downloader_web_run.py
    test_a_package_cut_short_is_a_failed_download_and_shows_no_notice
  the disk full while a package downloads: test_hostile_servers.py
    test_a_package_without_end_fills_the_disk_never_the_memory
  the disk full while a module is copied from a distribution folder:
    test_downloader.py
    test_a_copy_that_the_full_disk_cuts_short_leaves_no_file_under_its_name
  the disk full while a log is written: test_core_logs.py
    test_a_full_disk_costs_the_new_line_never_the_old_ones
"""

import os

from distribution_tables import table_bytes, table_entry
from folder_downloader_machine import DISTRIBUTION, FolderDownloaderMachine
from folder_downloader_machine import table_entry as folder_table_entry
from module_packages import module_program_files
from small_disk import fill_disk, small_client_disk
from update_service import module
from web_downloader_run import NO_COMMON_MODULES, TABLE, WebDownloaderRun

OLD_TABLE = table_bytes(table_entry("productA", "normal", 0xff, "前回の登録", "2001.01.01 00:00"))
PRODUCTS = {"productA": ("製品A", []), "productB": ("製品B", [])}
DOWNLOAD_FAILED = "ダウンロードに失敗しました。"


def description():
    return {"keys": [NO_COMMON_MODULES] + [
        {"key": key, "modules": [module("normal", f"{key} 修正", module_id, "2009.01.01 00:00")]}
        for key, module_id in (("productA", "a1"), ("productB", "b1"))]}


def prepared_run(wine, name):
    run = WebDownloaderRun(wine, name, description(), PRODUCTS)
    for module_id in ("a1", "b1"):
        run.package(module_id, module_program_files(wine.bin_dir))
    with open(run.table, "wb") as out:
        out.write(OLD_TABLE)
    return run


def cut_in_half(path):
    """The server's script for a file whose connection ends halfway through
    its announced length."""
    with open(path, "rb") as source:
        whole = source.read()
    return {"body": whole[:len(whole) // 2], "content_length": str(len(whole))}


def test_a_list_cut_short_is_a_failed_download_and_nothing_of_it_is_used(wine):
    cases = [
        # (the list cut short, the error-log line, the modules still brought)
        ("li_updateinfokey", f"アップデートキー情報がダウンロードできませんでした。{DOWNLOAD_FAILED}", []),
        ("li_productA", f"アップデート情報 \"productA\" がダウンロードできませんでした。{DOWNLOAD_FAILED}",
         [0xb1]),
    ]
    for base, logged, brought in cases:
        wine.reset()
        run = prepared_run(wine, "cut_list")
        cut = cut_in_half(os.path.join(run.service.lists_folder, base + ".cab"))

        exit_code = run.run(scripts={f"/download/nvupdate/{base}.cab": cut})

        assert exit_code == (1 if brought else 0), base
        assert run.error_log() == [logged], base
        assert not os.path.exists(os.path.join(run.info_cache, base + ".tbl")), base
        if brought:
            assert run.packages_requested() == ["/download/packages/b1.exe"], base
        else:
            assert run.requests == ["/download/nvupdate/li_updateinfokey.cab"], base
            with open(run.table, "rb") as table:
                assert table.read() == OLD_TABLE, base
        assert sorted(os.listdir(run.updates)) == sorted(
            [TABLE] + [f"{module_id:016x}" for module_id in brought]), base


def test_a_disk_that_fills_while_a_module_unpacks_keeps_nothing_of_it(wine):
    # The package fits, its files beside it do not.
    with small_client_disk(wine, 6 << 20):
        run = WebDownloaderRun(wine, "full_unpack", {"keys": [NO_COMMON_MODULES, {
            "key": "productA", "modules": [module("normal", "大きな修正", "a1", "2009.01.01 00:00")]}]},
            PRODUCTS)
        run.package("a1", module_program_files(wine.bin_dir, data_bytes=3 << 20))
        with open(run.table, "wb") as out:
            out.write(OLD_TABLE)

        assert run.run() == 0

        assert run.error_log() == ["アップデートモジュール \"大きな修正\" が解凍できませんでした。"]
        assert sorted(os.listdir(run.updates)) == [TABLE]
        with open(run.table, "rb") as table:
            assert table.read() == OLD_TABLE


def test_a_disk_that_fills_before_the_web_downloader_writes_its_table_keeps_the_old_one(wine):
    with small_client_disk(wine, 8 << 20):
        run = WebDownloaderRun(wine, "full_table", description(), PRODUCTS)
        run.package("a1", module_program_files(wine.bin_dir))
        # The last module's START.EXE fills the disk as it says yes: nothing
        # is left to write but the table.
        run.package("b1", dict(module_program_files(wine.bin_dir, start_exit=0),
                               **{"START.fill": b""}))
        with open(run.table, "wb") as out:
            out.write(OLD_TABLE)

        assert run.run() == 0

        with open(run.table, "rb") as table:
            assert table.read() == OLD_TABLE
        assert not os.path.exists(run.table + ".new")
        # The disk had no room for the line that tells it either.
        assert run.error_log() == []
        # The modules are whole in their folders: the next run registers them.
        os.unlink(os.path.join(run.module_folder(0xb1), "START.filler"))
        assert run.run() == 1
        assert [row[1] for row in run.read_table_as_updater()] == [f"{0xa1:016x}", f"{0xb1:016x}"]


def test_a_full_disk_keeps_the_old_table_when_the_folder_downloader_copies_its_table(wine):
    with small_client_disk(wine, 1 << 20):
        with FolderDownloaderMachine(wine) as machine:
            machine.distribution(entries=[folder_table_entry("productA", 0xd1, "修正プログラム")],
                                 modules={0xd1: module_program_files(wine.bin_dir)})
            os.makedirs(machine.updates)
            with open(os.path.join(machine.updates, TABLE), "wb") as out:
                out.write(OLD_TABLE)
            filler = fill_disk(wine.client_data_dir)

            assert machine.run(f"/basefolder={DISTRIBUTION}") == 0

            assert machine.updates_table() == OLD_TABLE
            assert sorted(os.listdir(machine.updates)) == [TABLE]
            os.unlink(filler)
            assert machine.run(f"/basefolder={DISTRIBUTION}") == 1
