"""Whole runs of VORNADownloaderWeb.exe against the local update service:
registered products in the registry, signed lists and module packages on the
server, and what the run leaves behind: the distribution table, the module
folders, the error log, the notices on the screen and the exit code."""

import os

import test_network
from distribution_tables import table_bytes, table_entry, target_line
from installed_targets import install_target_v1234
from module_packages import module_program_files, read_module_program_log
from notices import close_notice, wait_for_notice
from shared_machine import let_everyone_write
from update_service import module
from web_downloader_run import NO_COMMON_MODULES, TABLE, UPDATES, WebDownloaderRun

OLD_TABLE = ("<paveOnlineUpdate>\r\n\t<Q-CharterModule type=\"normal\">\r\n"
             "\t\t<updateInfoKey>productA</updateInfoKey>\r\n"
             "\t\t<id>00000000000000FF</id>\r\n\t\t<name>前回の登録</name>\r\n"
             "\t\t<lastWriteTime>2001.01.01 00:00</lastWriteTime>\r\n"
             "\t</Q-CharterModule>\r\n</paveOnlineUpdate>\r\n").encode("cp932")


def module_files(folder):
    return {name: open(os.path.join(folder, name), "rb").read() for name in os.listdir(folder)}


SPECIAL_NAME = "修正 <A&B> \"β\" 'γ'"


def test_a_run_registers_new_and_unpacked_modules_and_replaces_the_table(wine):
    install_target_v1234(wine, "RunTest", "C:\\run_targets", "shared.exe")
    description = {"keys": [
        {"key": "brixviewer", "modules": [module("normal", "ブリックス 更新", "b1", "2007.01.01 00:00")]},
        {"key": "productA", "modules": [
            module("normal", "適用済み", "a1", "2009.01.01 00:00"),
            module("normal", SPECIAL_NAME, "a2", "2009.01.03 00:00"),
            module("normal", "製品A 修正3", "a3", "2008.12.01 09:30"),
        ]},
        {"key": "vornaclient", "modules": [module("normal", "クライアント 更新", "c1", "2009.05.01 10:00")]},
        {"key": "pavecommon", "modules": [
            module("common", "共通 更新", "1a2b", "2008.06.01 08:00",
                   targets=[{"folder": "RunTest", "name": "shared.exe", "version": "1.2.3.5"}]),
        ]},
    ]}
    run = WebDownloaderRun(wine, "registers", description, {
        "brixviewer": ("ブリックスビューア", []),
        "productA": ("製品A", ["00000000000000a1"]),
        "vornaclient": ("PAVEオンラインアップデート", []),
    })
    packaged = {}
    for module_id, start_exit in [(0xb1, None), (0xa3, None), (0xc1, 0), (0x1a2b, None)]:
        packaged[module_id] = module_program_files(wine.bin_dir, start_exit=start_exit)
        run.package(f"{module_id:x}", packaged[module_id])
    # a2 was unpacked by an earlier run; its package is not even on the server.
    os.makedirs(run.module_folder(0xa2))
    with open(os.path.join(run.module_folder(0xa2), "setup.exe"), "wb") as setup:
        setup.write(b"unpacked before")
    with open(run.table, "wb") as old:
        old.write(OLD_TABLE)

    assert run.run() == 1

    with open(run.table, "rb") as table:
        assert table.read() == table_bytes(
            table_entry("vornaclient", "normal", 0xc1, "クライアント 更新", "2009.05.01 10:00"),
            table_entry("pavecommon", "common", 0x1a2b, "共通 更新", "2008.06.01 08:00",
                        target_line("RunTest", "shared.exe", "1.2.3.5")),
            table_entry("productA", "normal", 0xa3, "製品A 修正3", "2008.12.01 09:30"),
            table_entry("productA", "normal", 0xa2,
                        "修正 &lt;A&amp;B&gt; &quot;β&quot; &apos;γ&apos;", "2009.01.03 00:00"),
            table_entry("brixviewer", "normal", 0xb1, "ブリックス 更新", "2007.01.01 00:00"))
    assert run.read_table_as_updater() == [
        ("vornaclient", "00000000000000c1", "クライアント 更新", "2009.05.01 10:00", ""),
        ("pavecommon", "0000000000001a2b", "共通 更新", "2008.06.01 08:00", "shared.exe"),
        ("productA", "00000000000000a3", "製品A 修正3", "2008.12.01 09:30", ""),
        ("productA", "00000000000000a2", SPECIAL_NAME, "2009.01.03 00:00", ""),
        ("brixviewer", "00000000000000b1", "ブリックス 更新", "2007.01.01 00:00", ""),
    ]

    # Each new module was downloaded once and unpacked byte for byte; the
    # packages are gone; only the client's module ran its start program.
    assert sorted(run.packages_requested()) == sorted(
        f"/download/packages/{name}.exe" for name in ("b1", "a3", "c1", "1a2b"))
    assert sorted(os.listdir(run.updates)) == sorted(
        [f"{module_id:016x}" for module_id in (0xa2, 0xa3, 0xb1, 0xc1, 0x1a2b)] + [TABLE])
    for module_id, files in packaged.items():
        folder = run.module_folder(module_id)
        started = read_module_program_log(folder)
        unpacked = module_files(folder)
        unpacked.pop("module_program.log", None)
        assert unpacked == files, module_id
        assert [name for name, _ in started] == (["START.EXE"] if module_id == 0xc1 else [])
    assert run.error_log() == []


def test_failed_modules_keep_the_old_table_and_log_their_reasons(wine):
    description = {"keys": [NO_COMMON_MODULES, {"key": "productA", "modules": [
        module("normal", "末尾が斜線", "d1", "2009.01.01 00:00", package="packages/"),
        module("normal", "危険な名前", "d2", "2009.01.02 00:00", package="packages/a\\..\\..\\x.exe"),
        module("normal", "解凍失敗", "d3", "2009.01.03 00:00"),
        module("normal", "開始拒否", "d4", "2009.01.04 00:00"),
        module("normal", "見つからない", "d5", "2009.01.05 00:00"),
        module("normal", "デバイス名", "d6", "2009.01.06 00:00", package="packages/CON"),
    ]}]}
    run = WebDownloaderRun(wine, "failures", description, {"productA": ("製品A", [])})
    run.package("d3", module_program_files(wine.bin_dir), exit_code=2)
    run.package("d4", module_program_files(wine.bin_dir, start_exit=1))
    with open(run.table, "wb") as old:
        old.write(OLD_TABLE)

    assert run.run() == 0, run.error_log()

    with open(run.table, "rb") as table:
        assert table.read() == OLD_TABLE
    # Nothing of the failed modules is left, and nothing was written outside.
    assert os.listdir(run.updates) == [TABLE]
    assert not os.path.exists(os.path.join(wine.client_data_dir, "x.exe"))
    assert not os.path.exists(os.path.join(os.path.dirname(wine.client_data_dir), "x.exe"))
    # The names that cannot be files were never asked for.
    assert run.packages_requested() == [
        f"/download/packages/{name}.exe" for name in ("d3", "d4", "d5")], run.requests
    bad_path = "ダウンロード先フォルダのパス名が不正です。"
    logged = run.error_log()
    assert logged == [
        f"アップデートモジュール \"末尾が斜線\" がダウンロードできませんでした。{bad_path}",
        f"アップデートモジュール \"危険な名前\" がダウンロードできませんでした。{bad_path}",
        "アップデートモジュール \"解凍失敗\" が解凍できませんでした。",
        # "開始拒否": its start program said no; that is no error of the run.
        "アップデートモジュール \"見つからない\" がダウンロードできませんでした。ステータスコード：404",
        f"アップデートモジュール \"デバイス名\" がダウンロードできませんでした。{bad_path}",
    ], logged


def test_a_package_named_like_the_table_leaves_the_old_table_intact(wine):
    # Neither package is on the server: a download would create the file, fail
    # and delete it, and with it the table of that name.
    description = {"keys": [NO_COMMON_MODULES, {"key": "productA", "modules": [
        module("normal", "表の名前", "e1", "2009.01.01 00:00", package="packages/DistributionInfo.tbl"),
        module("normal", "一時的な名前", "e2", "2009.01.02 00:00",
               package="packages/distributioninfo.TBL.new"),
    ]}]}
    run = WebDownloaderRun(wine, "table_name", description, {"productA": ("製品A", [])})
    with open(run.table, "wb") as old:
        old.write(OLD_TABLE)

    assert run.run() == 0, run.error_log()

    with open(run.table, "rb") as table:
        assert table.read() == OLD_TABLE
    assert os.listdir(run.updates) == [TABLE]
    assert run.packages_requested() == [], run.requests
    bad_path = "ダウンロード先フォルダのパス名が不正です。"
    logged = run.error_log()
    assert logged == [
        f"アップデートモジュール \"表の名前\" がダウンロードできませんでした。{bad_path}",
        f"アップデートモジュール \"一時的な名前\" がダウンロードできませんでした。{bad_path}",
    ], logged


def test_a_package_cut_short_is_a_failed_download_and_shows_no_notice(wine):
    description = {"keys": [NO_COMMON_MODULES, {"key": "productA", "modules": [
        module("normal", "途中で切れた", "f1", "2009.01.01 00:00"),
    ]}]}
    run = WebDownloaderRun(wine, "cut_short", description, {"productA": ("製品A", [])})
    run.package("f1", module_program_files(wine.bin_dir))
    with open(run.service.package_path("packages/f1.exe"), "rb") as package:
        whole = package.read()
    # The connection ends halfway through the announced length.
    cut_short = {"/download/packages/f1.exe": {"body": whole[:len(whole) // 2],
                                               "content_length": str(len(whole))}}

    def ends_without_a_notice(process):
        # A notice would keep the run waiting for somebody to close it.
        process.wait(timeout=60)

    assert run.run(ends_without_a_notice, scripts=cut_short) == 0

    assert not os.path.exists(run.table)
    assert os.listdir(run.updates) == []
    logged = run.error_log()
    assert logged == [
        "アップデートモジュール \"途中で切れた\" がダウンロードできませんでした。ダウンロードに失敗しました。",
    ], logged


def test_untrusted_packages_and_start_programs_are_refused_with_a_notice(wine):
    description = {"keys": [NO_COMMON_MODULES, {"key": "productA", "modules": [
        module("normal", "他社の署名", "e1", "2009.01.01 00:00"),
        module("normal", "署名のない開始", "e2", "2009.01.02 00:00"),
        module("normal", "正しい更新", "e3", "2009.01.03 00:00"),
    ]}]}
    run = WebDownloaderRun(wine, "untrusted", description, {"productA": ("製品A", [])})
    run.package("e1", module_program_files(wine.bin_dir), signer="other_org")
    # Would end with 0 and so be registered, if it were run at all.
    run.package("e2", module_program_files(wine.bin_dir, start_exit=0, start_signer=None))
    run.package("e3", module_program_files(wine.bin_dir))
    with open(run.table, "wb") as old:
        old.write(OLD_TABLE)

    def close_both_notices(process):
        for name in ("他社の署名", "署名のない開始"):
            shown = wait_for_notice(wine, f"{name}が実行できません。")
            assert shown == f"{name}が実行できません。", (shown, run.error_log())
            assert process.poll() is None, "the run went on with the notice open"
            close_notice(wine)

    assert run.run(close_both_notices) == 1

    with open(run.table, "rb") as table:
        assert table.read() == table_bytes(
            table_entry("productA", "normal", 0xe3, "正しい更新", "2009.01.03 00:00"))
    assert sorted(os.listdir(run.updates)) == ["00000000000000e3", TABLE]
    addresses = ";".join(test_network.UPDATE_SERVER_ADDRESSES)
    logged = run.error_log()
    assert logged == [
        f"アップデートファイルの署名が不正です。 取得元：{addresses}、"
        f"ダウンロードしたファイル：{UPDATES}\\e1.exe",
        f"アップデートファイルの署名が不正です。{UPDATES}\\00000000000000e2\\START.EXE",
    ], logged


def test_an_updates_folder_another_account_may_change_is_not_used(wine):
    """What the downloader writes there, the updater runs as SYSTEM: a folder
    that another account may change gets nothing, and the run ends."""
    description = {"keys": [NO_COMMON_MODULES, {"key": "productA", "modules": [
        module("normal", "修正1", "a1", "2009.01.01 00:00")]}]}
    run = WebDownloaderRun(wine, "changeable_updates", description, {"productA": ("製品A", [])})
    run.package("a1", module_program_files(wine.bin_dir))
    let_everyone_write(wine, run.updates)

    assert run.run() == 0
    assert os.listdir(run.updates) == []
    assert run.packages_requested() == []
    assert run.error_log() == [
        f"他のアカウントが変更できるフォルダは使用しません。{UPDATES} (書込み \\Everyone)",
        "アップデートモジュールのダウンロード先フォルダが作成できませんでした。",
    ]
