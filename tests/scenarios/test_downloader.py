"""Whole runs of VORNADownloader.exe, the folder downloader: an
administrator's distribution folder on the machine (a distribution table and
one folder per module), registered products in the registry, and what a run
leaves behind: the updates folder, the step log, the error log, the notices
on the screen and the exit code."""

import os
import shutil
import time

from client_settings import write_settings_file
from distribution_tables import table_bytes
from downloaders_lock import downloaders_lock_held, snapshot
from folder_downloader_machine import (DISTRIBUTION, TABLE, UPDATES, FolderDownloaderMachine,
                                       files_below, folder_name, table_entry)
from installed_targets import install_target_v1234
from module_packages import module_program_files, read_module_program_log
from notices import close_notice, wait_for_notice
from shared_machine import let_everyone_write
from small_disk import small_client_disk
from update_service import KEY_ROOT
from wine import StartedProgram

BASE_FOLDER_POLICY = "HKCU\\Software\\Policies\\Nortavi\\PaveOnlineUpdateLI\\Client\\Download"
NOT_FOUND = "アップデートモジュールの取得先フォルダが見つかりませんでした。"


def steps_to_modules(base_folder, module_count):
    """The step log of a run up to its modules."""
    return ["Step 1", "Step 2", "Step 3", "Step 4", "Step 5", "Step 6", "Step 7",
            f"Step 7 : DESTFOLDER = {UPDATES}", "Step 8",
            f"Step 8 : Copy {base_folder} -> {UPDATES}", f"Step 8 : NumUpdates = {module_count}"]


def with_base_folder_line(steps, line):
    return steps[:3] + [f"Step 3 : {line}"] + steps[3:]


def pending_line(module_id, pending, key):
    return f"Step 8 : {module_id:016x} : Target = {'TRUE' if pending else 'FALSE'} (Key = {key})"


def copy_line(module_id, base_folder=DISTRIBUTION):
    name = folder_name(module_id)
    return f"Step 8 : Copy {base_folder}\\{name} -> {UPDATES}\\{name}"


LONGEST_FOLDER = "C:\\" + "d" * 97  # 100 characters
TOO_LONG_FOLDER = "C:\\" + "d" * 98


def test_the_base_folder_comes_from_the_argument_then_the_policy_then_the_settings_file(wine):
    # (arguments, policy value, settings file value, folder used and its
    # step-3 line, error-log lines)
    cases = [
        (["/basefolder=C:\\Distribution"], "C:\\Elsewhere", None,
         (DISTRIBUTION, "BASEFOLDER(ARG) = C:\\Distribution"), []),
        ([" -BaseFolder = C:\\Distribution "], None, "C:\\Elsewhere",
         (DISTRIBUTION, "BASEFOLDER(ARG) = C:\\Distribution"), []),
        ([], LONGEST_FOLDER, "C:\\Elsewhere", (LONGEST_FOLDER, f"BASEFOLDER(REG) = {LONGEST_FOLDER}"), []),
        ([], None, "C:\\Elsewhere", ("C:\\Elsewhere", "BASEFOLDER(INI) = C:\\Elsewhere"), []),
        ([], TOO_LONG_FOLDER, "C:\\Elsewhere", None, [f"フォルダ名が長すぎます。{TOO_LONG_FOLDER}"]),
        ([], None, None, None, ["アップデートモジュールの取得先フォルダを指定してください。"]),
    ]
    for arguments, policy, settings, used, errors in cases:
        case = (arguments, policy, settings)
        wine.reset()
        with FolderDownloaderMachine(wine) as machine:
            # Each folder's table names a module of its own, of a product this
            # machine does not have.
            tables = {}
            for module_id, folder in enumerate([DISTRIBUTION, "C:\\Elsewhere", LONGEST_FOLDER,
                                                TOO_LONG_FOLDER], start=1):
                tables[folder] = (module_id, machine.distribution(
                    folder, [table_entry("otherproduct", module_id, f"他製品 {module_id}")]))
            if policy is not None:
                wine.load_registry({BASE_FOLDER_POLICY: {"BaseFolder": policy}})
            if settings is not None:
                write_settings_file(wine, "DOWNLOAD", "BASEFOLDER", settings)

            assert machine.run(*arguments) == 0, case

            assert machine.error_log() == errors, case
            if used is None:
                assert machine.step_log() == ["Step 1", "Step 2", "Step 3"], case
                assert not os.path.exists(machine.updates), case
                continue
            folder, step_line = used
            module_id, table = tables[folder]
            assert machine.step_log() == with_base_folder_line(
                steps_to_modules(folder, 1), step_line) + [
                    pending_line(module_id, False, "otherproduct"), "Step 9"], case
            assert machine.updates_table() == table, case


def test_a_base_folder_that_is_not_there_is_logged_with_the_systems_reason(wine):
    not_a_folder = os.path.join(wine.drive_c, "NotAFolder")
    shutil.rmtree(not_a_folder, ignore_errors=True)
    os.makedirs(not_a_folder)
    with open(os.path.join(not_a_folder, "file.txt"), "wb") as out:
        out.write(b"a file, not a folder\r\n")
    try:
        # (base folder, the system's error code; 0 adds no reason)
        for base_folder, code in [("C:\\Missing", 2), ("C:\\Missing\\Deeper", 3),
                                  ("C:\\NotAFolder\\file.txt", 0)]:
            wine.reset()
            machine = FolderDownloaderMachine(wine)
            assert machine.run(f"/basefolder={base_folder}") == 0, base_folder

            expected = NOT_FOUND
            if code:
                reason = wine.run("core_probe.exe", ["system-message", str(code)])
                assert reason.exit_code == 0 and reason.stdout.strip(), reason
                expected += reason.stdout.rstrip("\n") + f"({code})"
            assert machine.error_log() == [expected], base_folder
            assert machine.step_log() == [
                "Step 1", "Step 2", "Step 3", f"Step 3 : BASEFOLDER(ARG) = {base_folder}",
                "Step 4"], base_folder
            assert not os.path.exists(machine.updates), base_folder
    finally:
        shutil.rmtree(not_a_folder, ignore_errors=True)


def test_only_the_modules_this_machine_still_needs_are_copied(wine):
    targets = install_target_v1234(wine, "FolderTest", "C:\\fdl_targets", "shared.exe")
    with FolderDownloaderMachine(wine, {
        "productA": ("製品A", ["00000000000000a1"]),
        "productB": ("製品B", []),
    }) as machine:
        # A product whose key has no "ID" subkey at all.
        wine.load_registry({f"{KEY_ROOT}\\productN": {"CaptionName": "製品N"}})

        programs = module_program_files(wine.bin_dir)
        modules = {module_id: dict(programs, **{"readme.txt": f"module {module_id:x}\r\n".encode("ascii")})
                   for module_id in (0xa1, 0xa2, 0xb1, 0x1c01, 0x1c02, 0xe1)}
        table = machine.distribution(entries=[
            table_entry("productA", 0xa1, "製品A 適用済み"),
            table_entry("productA", 0xa2, "製品A 修正2"),
            table_entry("productB", 0xb1, "製品B 修正1"),
            table_entry("pavecommon", 0x1c01, "共通 1.2.3.5", "common",
                        [("FolderTest", "shared.exe", "1.2.3.5")]),
            table_entry("pavecommon", 0x1c02, "共通 1.2.3.4", "common",
                        [("FolderTest", "shared.exe", "1.2.3.4")]),
            table_entry("productN", 0xe1, "製品N 修正1"),
        ], modules=modules)
        try:
            assert machine.run(f"/basefolder={DISTRIBUTION}") == 1

            brought = (0xa2, 0xb1, 0x1c01)
            assert machine.updates_table() == table
            assert sorted(os.listdir(machine.updates)) == sorted(
                [TABLE] + [folder_name(module_id) for module_id in brought])
            for module_id in brought:
                assert files_below(machine.module_folder(module_id)) == modules[module_id], module_id
            # The product key's ID names are looked at one by one (step 8 too).
            assert machine.step_log() == with_base_folder_line(
                steps_to_modules(DISTRIBUTION, 6), f"BASEFOLDER(ARG) = {DISTRIBUTION}") + [
                "Step 8 : 00000000000000a1", pending_line(0xa1, False, "productA"),
                "Step 8 : 00000000000000a1", pending_line(0xa2, True, "productA"), copy_line(0xa2),
                pending_line(0xb1, True, "productB"), copy_line(0xb1),
                pending_line(0x1c01, True, "pavecommon"), copy_line(0x1c01),
                pending_line(0x1c02, False, "pavecommon"),
                pending_line(0xe1, False, "productN"),
                "Step 9"]
            assert machine.error_log() == []
        finally:
            shutil.rmtree(targets, ignore_errors=True)


def test_only_the_files_of_a_module_folder_are_copied_and_a_failed_file_does_not_stop_the_others(wine):
    with FolderDownloaderMachine(wine) as machine:
        files = module_program_files(wine.bin_dir)
        files.update({"readme.txt": b"read me\r\n", "説明.txt": "説明書\r\n".encode("cp932")})
        machine.distribution(entries=[table_entry("productA", 0xd1, "修正プログラム")],
                             modules={0xd1: files})
        source = os.path.join(machine.linux_path(DISTRIBUTION), folder_name(0xd1))
        os.makedirs(os.path.join(source, "docs"))
        with open(os.path.join(source, "docs", "manual.txt"), "wb") as out:
            out.write(b"not copied\r\n")
        # A folder in the way of readme.txt: that file cannot be copied (the
        # system's code 80: a file or folder of that name exists).
        os.makedirs(os.path.join(machine.module_folder(0xd1), "readme.txt"))
        assert machine.run(f"/basefolder={DISTRIBUTION}") == 1

        expected = dict(files)
        expected["readme.txt"] = None
        assert files_below(machine.module_folder(0xd1)) == expected
        logged = machine.error_log()
        assert logged == ["修正プログラム(readme.txt)がダウンロードできませんでした。(80)"], logged


def test_a_copy_that_the_full_disk_cuts_short_leaves_no_file_under_its_name(wine):
    with FolderDownloaderMachine(wine) as machine:
        files = {"setup.bin": os.urandom(256 * 1024), "readme.txt": b"read me\r\n"}
        machine.distribution(entries=[table_entry("productA", 0xd1, "修正プログラム")],
                             modules={0xd1: files})
        # Room for the table and the small file, not for the large one.
        with small_client_disk(wine, 128 * 1024):
            assert machine.run(f"/basefolder={DISTRIBUTION}") == 1
            # The updater finds the whole file or none: nothing half-copied
            # under its name, and no temporary copy left behind.
            assert files_below(machine.module_folder(0xd1)) == {"readme.txt": b"read me\r\n"}
            logged = machine.error_log()
            assert logged == ["修正プログラム(setup.bin)がダウンロードできませんでした。(112)"], logged


def test_the_start_program_decides_whether_a_module_stays(wine):
    # (case, module files (None: no module folder), the run's exit code, the
    # module folder kept, START.EXE's step line, error-log lines, the notice)
    folder = f"{UPDATES}\\{folder_name(0xf1)}"
    cases = [
        ("accepted", module_program_files(wine.bin_dir, start_exit=0), 1, True,
         "START.EXE : 0", [], None),
        # While START.EXE runs, the run still answers what is sent to every
        # window: a setup that announces a change must not wait for it forever.
        ("announces to every window", module_program_files(
            wine.bin_dir, start_exit=0, start_broadcasts=True), 1, True, "START.EXE : 0", [], None),
        ("refused", module_program_files(wine.bin_dir, start_exit=3), 0, False,
         "START.EXE : 3", [], None),
        ("unsigned", module_program_files(wine.bin_dir, start_exit=0, start_signer=None), 0, False,
         None, [f"アップデートファイルの署名が不正です。{folder}\\START.EXE"], "開始する修正が実行できません。"),
        ("no module folder", None, 0, False,
         None, [f"開始する修正({folder_name(0xf1)})がダウンロードできませんでした。(3)"], None),
    ]
    for case, files, exit_code, kept, start_line, errors, notice in cases:
        wine.reset()
        with FolderDownloaderMachine(wine) as machine:
            machine.distribution(entries=[table_entry("productA", 0xf1, "開始する修正")],
                                 modules={0xf1: files} if files else {})
            with StartedProgram(machine.spawn(f"/basefolder={DISTRIBUTION}")) as program:
                process = program.process
                if notice:
                    assert wait_for_notice(wine, notice) == notice, case
                    time.sleep(0.5)
                    assert process.poll() is None, (case, "the run went on with the notice open")
                    close_notice(wine)
                assert process.wait(timeout=60) == exit_code, case

            assert os.path.isdir(machine.module_folder(0xf1)) == kept, case
            if kept:
                started = read_module_program_log(machine.module_folder(0xf1))
                assert [name for name, _ in started] == ["START.EXE"], case
            steps = machine.step_log()
            assert [line for line in steps if "START.EXE" in line] == (
                [f"Step 8 : {start_line}"] if start_line else []), (case, steps)
            assert steps[-1] == "Step 9", (case, steps)
            assert machine.error_log() == errors, case


def test_where_nobody_sees_a_window_an_untrusted_start_program_is_refused_without_a_notice(wine):
    """Run as SYSTEM by a scheduled task, nobody could close the notice, and
    the run would hold the downloaders' lock for good: the notice is skipped
    as if it had been closed. downloader_driver.exe is the program as it runs
    there."""
    folder = f"{UPDATES}\\{folder_name(0xf1)}"
    with FolderDownloaderMachine(wine) as machine:
        machine.distribution(entries=[table_entry("productA", 0xf1, "開始する修正")],
                             modules={0xf1: module_program_files(wine.bin_dir, start_exit=0,
                                                                 start_signer=None)})
        assert machine.run(f"/basefolder={DISTRIBUTION}", program="downloader_driver.exe") == 0
        assert machine.error_log() == [f"アップデートファイルの署名が不正です。{folder}\\START.EXE"]
        assert not os.path.exists(machine.module_folder(0xf1))
        assert machine.step_log()[-1] == "Step 9"


def test_a_second_run_copies_nothing_again_but_asks_the_start_programs_again(wine):
    with FolderDownloaderMachine(wine) as machine:
        files = module_program_files(wine.bin_dir, start_exit=0)
        machine.distribution(entries=[table_entry("productA", 0x51, "二度目の修正")],
                             modules={0x51: files})
        destination = machine.module_folder(0x51)
        assert machine.run(f"/basefolder={DISTRIBUTION}") == 1
        assert [name for name, _ in read_module_program_log(destination)] == ["START.EXE"]

        # A file changed here and one lost (an interrupted copy): the second
        # run keeps the one and brings back the other.
        with open(os.path.join(destination, "setup.exe"), "wb") as changed:
            changed.write(b"changed on this machine")
        os.remove(os.path.join(destination, "setup.exit"))

        assert machine.run(f"/basefolder={DISTRIBUTION}") == 1

        expected = dict(files)
        expected["setup.exe"] = b"changed on this machine"
        expected.pop("module_program.log", None)
        found = files_below(destination)
        found.pop("module_program.log")
        assert found == expected
        assert [name for name, _ in read_module_program_log(destination)] == ["START.EXE", "START.EXE"]
        assert [line for line in machine.step_log() if "START.EXE" in line] == [
            "Step 8 : START.EXE : 0", "Step 8 : START.EXE : 0"]


def test_files_from_read_only_media_arrive_writable(wine):
    # A distribution folder on a CD or a read-only share: its files are
    # read-only. Their copies must not be, or the next run could not replace
    # the table and the updater could not remove the module.
    with FolderDownloaderMachine(wine) as machine:
        source = machine.linux_path(DISTRIBUTION)
        first = [table_entry("productA", 0x61, "読み取り専用")]
        machine.distribution(entries=first, modules={0x61: module_program_files(wine.bin_dir)})
        read_only = [os.path.join(root, name) for root, _, names in os.walk(source) for name in names]
        try:
            for path in read_only:
                os.chmod(path, 0o444)
            assert machine.run(f"/basefolder={DISTRIBUTION}") == 1

            table = os.path.join(source, TABLE)
            os.chmod(table, 0o644)
            newer = table_bytes(*first, table_entry("productA", 0x62, "二枚目"))
            with open(table, "wb") as out:
                out.write(newer)
            os.chmod(table, 0o444)
            assert machine.run(f"/basefolder={DISTRIBUTION}") == 1

            with open(os.path.join(machine.updates, TABLE), "rb") as copied:
                assert copied.read() == newer
            for root, _, names in os.walk(machine.updates):
                for name in names:
                    assert os.stat(os.path.join(root, name)).st_mode & 0o200, (root, name)
        finally:
            for path in read_only:
                os.chmod(path, 0o644)


def test_while_the_web_downloader_runs_the_folder_downloader_waits_3_s_and_ends_untouched(wine):
    with FolderDownloaderMachine(wine) as machine:
        machine.distribution(entries=[table_entry("productA", 0x71, "待つ修正")],
                             modules={0x71: module_program_files(wine.bin_dir)})
        with downloaders_lock_held(wine):
            before = snapshot(os.path.join(wine.drive_c, "ProgramData"))
            began = time.monotonic()
            exit_code = machine.run(f"/basefolder={DISTRIBUTION}")
            waited = time.monotonic() - began

            assert exit_code == 0
            assert waited >= 2.9, f"gave up after {waited:.1f} s"
            assert snapshot(os.path.join(wine.drive_c, "ProgramData")) == before


def test_an_updates_folder_another_account_may_change_is_not_used(wine):
    """What the downloader copies there, the updater runs as SYSTEM: a folder
    that another account may change gets nothing."""
    with FolderDownloaderMachine(wine) as machine:
        machine.distribution(entries=[table_entry("productA", 0xd1, "修正プログラム")],
                             modules={0xd1: {"setup.exe": b"setup"}})
        os.makedirs(machine.updates)
        let_everyone_write(wine, machine.updates)
        assert machine.run(f"/basefolder={DISTRIBUTION}") == 0
        assert os.listdir(machine.updates) == []
        assert machine.error_log() == [
            f"他のアカウントが変更できるフォルダは使用しません。{UPDATES} (書込み \\Everyone)"]
