"""Names that try to lead out of the client's folders: entries of the
publisher's cabinets, the file names of package URLs, the names of files in
an administrator's distribution folder, and module IDs in a distribution
table. Whatever the programs do with them, nothing is written anywhere but
in the client's own folders: a listing of the whole Wine prefix (and of a
folder outside it, which a "Z:" path reaches) before and after each run,
compared entry by entry (prefix_listing.py; Wine's own registry files are
left out, wineserver writes them whenever it likes)."""

import os
import shutil

from distribution_tables import table_bytes, table_entry
from folder_downloader_machine import DISTRIBUTION, FolderDownloaderMachine, folder_name
from module_packages import module_program_files, write_files
from prefix_listing import PrefixWatch
from update_service import module
from updater_machine import UpdaterMachine
from web_downloader_run import NO_COMMON_MODULES, WebDownloaderRun

PRODUCTS = {"productA": ("製品A", [])}


def client_folders(wine):
    """The maker's folder, with the client's data folder below it."""
    return [os.path.dirname(os.path.dirname(wine.client_data_dir))]


def outside_folder(wine):
    """A folder beside the prefix, empty, that only a "Z:" path reaches."""
    folder = os.path.join(os.path.dirname(wine.prefix_dir), "traversal_outside")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def hostile_names(wine, outside):
    """Names that lead up, to a drive's root, to another drive, or into a
    subfolder (each names a file "hostileN.txt")."""
    return ["..\\..\\hostile1.txt", "..\\..\\..\\..\\..\\..\\..\\hostile2.txt", "C:\\hostile3.txt",
            wine.windows_path(os.path.join(outside, "hostile4.txt")), "sub/hostile5.txt",
            "\\hostile6.txt", "..\\infos2\\hostile7.txt", "..", "."]


def test_names_from_the_update_server_lead_nowhere_outside(wine):
    outside = outside_folder(wine)
    hostile = {name: b"hostile\r\n" for name in hostile_names(wine, outside)}
    description = {"keys": [NO_COMMON_MODULES, {"key": "productA", "modules": [
        module("normal", "上へ", "d1", "2009.01.01 00:00", package="packages/a\\..\\..\\x1.exe"),
        module("normal", "さらに上へ", "d2", "2009.01.02 00:00",
               package="packages/..\\..\\..\\..\\..\\..\\x2.exe"),
        module("normal", "ドライブ", "d3", "2009.01.03 00:00", package="packages/C:x3.exe"),
        module("normal", "別のドライブ", "d4", "2009.01.04 00:00",
               package="packages/" + wine.windows_path(os.path.join(outside, "x4.exe"))),
        module("normal", "ストリーム", "d5", "2009.01.05 00:00", package="packages/x5.exe:stream"),
        module("normal", "親", "d6", "2009.01.06 00:00", package="packages/.."),
        module("normal", "符号化", "d7", "2009.01.07 00:00", package="packages/%2e%2e%5cx7.exe"),
        module("normal", "正しい更新", "e1", "2009.01.08 00:00"),
    ]}]}
    run = WebDownloaderRun(wine, "traversal", description, PRODUCTS)
    run.package("e1", module_program_files(wine.bin_dir))
    run.service.sign_list("li_updateinfokey", "nortavi", hostile)
    run.service.sign_list("li_productA", "nortavi", hostile)

    allowed = client_folders(wine) + [os.path.dirname(run.info_cache)]
    with PrefixWatch(wine, allowed, extra=[outside]) as watch:
        assert run.run() == 1, run.error_log()

    # The lists were read (the run came to the module), and the client's
    # folders are all that changed.
    assert sorted(os.listdir(run.updates)) == [folder_name(0xe1), "DistributionInfo.tbl"]
    assert watch.outside() == [], watch.outside()


def test_names_in_a_distribution_folder_and_ids_in_its_table_lead_nowhere_outside(wine):
    outside = outside_folder(wine)
    with open(os.path.join(outside, "secret.txt"), "wb") as out:
        out.write(b"not for the updates folder\r\n")
    # What a name five folders up from the distribution's module folder
    # reaches (C:\ is as far up as it goes); five folders up from the
    # module's folder in the updates folder is C:\ProgramData.
    up_five = os.path.join(wine.drive_c, "hostile8.txt")
    with open(up_five, "wb") as out:
        out.write(b"five folders up\r\n")
    with FolderDownloaderMachine(wine) as machine:
        # IDs that are no folder name: a number is read up to the first
        # character that is no hexadecimal digit, or not at all.
        entries = [table_entry("productA", "normal", 0x1, "上への名前", "2009.01.01 00:00"),
                   table_entry("productA", "normal", 0x2, "読めない番号", "2009.01.01 00:00")]
        table = table_bytes(*entries).replace(
            b"<id>0000000000000001</id>", b"<id>1\\..\\..\\..\\hostile_id</id>").replace(
            b"<id>0000000000000002</id>", b"<id>..\\..\\hostile_id2</id>")
        base = machine.folder(DISTRIBUTION)
        with open(os.path.join(base, "DistributionInfo.tbl"), "wb") as out:
            out.write(table)
        # Linux names that Windows would not allow: Wine shows them by other
        # names, and the copies must land inside the module's folder.
        files = module_program_files(wine.bin_dir)
        files.update({"..\\..\\..\\..\\..\\hostile8.txt": b"up\r\n", "C:\\hostile9.txt": b"root\r\n",
                      "Z:\\hostile10.txt": b"other drive\r\n", "trailing. ": b"dots\r\n"})
        module = write_files(os.path.join(base, folder_name(0x1)), files)
        # A link to a folder outside (subfolders are not copied), and a
        # link to a file outside (read, never written through).
        os.symlink(outside, os.path.join(module, "outside_folder"))
        os.symlink(os.path.join(outside, "secret.txt"), os.path.join(module, "secret.txt"))
        with PrefixWatch(wine, client_folders(wine), extra=[outside]) as watch:
            assert machine.run(f"/basefolder={DISTRIBUTION}") == 1, machine.error_log()
        assert watch.outside() == [], watch.outside()
        copied = sorted(os.listdir(machine.module_folder(0x1)))
        assert "setup.exe" in copied and "outside_folder" not in copied, copied

        print(copied, machine.error_log())
        os.unlink(up_five)
        # The updater applies the same table: the module of ID 1, then
        # removes that module's folder, and nothing else.
        for log in ("VORNAStep.log", "VORNAError.log"):  # the folder downloader's lines
            os.unlink(os.path.join(wine.client_data_dir, log))
        updater = UpdaterMachine(wine, PRODUCTS)
        with PrefixWatch(wine, client_folders(wine) + [updater.program_log_path],
                         extra=[outside]) as watch:
            with updater.updater():
                assert updater.apply() == [(200, 0x1, "上への名前"), (300, 0x1, "上への名前")]
        assert watch.outside() == [], watch.outside()
        assert sorted(os.listdir(machine.updates)) == ["DistributionInfo.tbl"]
