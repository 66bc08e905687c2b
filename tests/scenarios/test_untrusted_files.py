"""Files that fail their signature check, at every place where the client
checks one, in the real programs: the key list and the module lists (the
publisher's cabinets), a module's package (the publisher's program), the
START.EXE that both downloaders run and the CHECK.EXE and SETUP.EXE that
the updater runs (any valid signature). Nothing of a refused file is
unpacked or run; the error log names it, and the user sees the notice (the
downloaders) or the monitor hears "not trusted" (the updater).

The kinds of file (pki.py): unsigned; tampered (signed by the publisher,
then one byte changed); signed by another publisher; self-signed; signed by
a certificate of a CA that the machine does not trust (unrooted). Another
publisher's signature is enough for START.EXE, CHECK.EXE and SETUP.EXE: that
program runs.

Covered elsewhere, and left out of the tables here:
  package of another publisher, unsigned START.EXE of the web downloader:
    downloader_web/test_downloader_web_run.py
    test_untrusted_packages_and_start_programs_are_refused_with_a_notice
  unsigned START.EXE of the folder downloader: test_downloader.py
    test_the_start_program_decides_whether_a_module_stays
  unsigned CHECK.EXE and SETUP.EXE: test_updater.py
    test_an_untrusted_check_program_stops_its_update,
    test_an_untrusted_setup_is_not_run_and_its_folder_stays
  a tampered cabinet: Wine's trust provider accepts one (docs/testing.md),
    so a tampered key list or module list cannot be shown refused here.
"""

import os

import pki
import test_network
from client_logs import ERROR_LOG, log_texts
from distribution_tables import table_entry as updater_table_entry
from folder_downloader_machine import (DISTRIBUTION, FolderDownloaderMachine, folder_name,
                                       table_entry)
from module_packages import module_program_files, read_module_program_log
from notices import close_notices_in_turn
from update_service import module
from updater_machine import UPDATER, UpdaterMachine
from web_downloader_run import NO_COMMON_MODULES, TABLE, UPDATES, WebDownloaderRun

# (kind, signer as pki.sign_as takes it)
UNSIGNED = ("unsigned", None)
TAMPERED = ("tampered", pki.TAMPERED)
OTHER_PUBLISHER = ("other publisher", "other_org")
SELF_SIGNED = ("self-signed", "self_signed")
UNROOTED = ("unrooted", "unrooted")

NOT_SIGNED_TEXT = "アップデートファイルの署名が不正です。"
LIST_NOT_TRUSTED = "アップデート情報を取得できません。"
PROGRAM_LOG = "C:\\module_programs.log"


def downloaded_file_report(path):
    """The web downloader's error-log line for a downloaded file that is not
    the publisher's."""
    addresses = ";".join(test_network.UPDATE_SERVER_ADDRESSES)
    return f"{NOT_SIGNED_TEXT} 取得元：{addresses}、ダウンロードしたファイル：{path}"


def windows_path(wine, linux_path):
    return "C:\\" + os.path.relpath(linux_path, wine.drive_c).replace("/", "\\")


def programs_started(wine):
    """(module folder, program) of every START.EXE that ran, in order."""
    log = os.path.join(wine.drive_c, PROGRAM_LOG[3:])
    return [(command.strip('"').split("\\")[-2], name.upper())
            for name, command in read_module_program_log(None, log)]


def clear_program_log(wine):
    path = os.path.join(wine.drive_c, PROGRAM_LOG[3:])
    if os.path.exists(path):
        os.unlink(path)


# -- the publisher's cabinets ----------------------------------------------------


def test_an_untrusted_key_list_is_not_unpacked_and_ends_the_run(wine):
    description = {"keys": [NO_COMMON_MODULES, {"key": "productA", "modules": [
        module("normal", "修正1", "a1", "2009.01.01 00:00")]}]}
    for kind, signer in [UNSIGNED, OTHER_PUBLISHER, SELF_SIGNED, UNROOTED]:
        wine.reset()
        run = WebDownloaderRun(wine, "untrusted_key_list", description, {"productA": ("製品A", [])})
        run.package("a1", module_program_files(wine.bin_dir))
        run.service.sign_list("li_updateinfokey", signer)

        exit_code = run.run(lambda process: close_notices_in_turn(wine, process, [LIST_NOT_TRUSTED]))

        assert exit_code == 0, kind
        cabinet = os.path.join(run.info_cache, "li_updateinfokey.cab")
        assert run.error_log() == [downloaded_file_report(windows_path(wine, cabinet))], kind
        assert os.listdir(run.info_cache) == ["li_updateinfokey.cab"], kind
        assert run.requests == ["/download/nvupdate/li_updateinfokey.cab"], (kind, run.requests)
        assert os.listdir(run.updates) == [], kind


def test_untrusted_module_lists_are_not_unpacked_and_the_other_keys_go_on(wine):
    kinds = [UNSIGNED, OTHER_PUBLISHER, SELF_SIGNED, UNROOTED]
    keys = [f"product{number}" for number in range(1, len(kinds) + 1)]
    description = {"keys": [NO_COMMON_MODULES] + [
        {"key": key, "modules": [module("normal", f"{key} 修正", f"{number}1", "2009.01.01 00:00")]}
        for number, key in enumerate(keys + ["productG"], start=1)]}
    run = WebDownloaderRun(wine, "untrusted_module_lists", description,
                           {key: (key, []) for key in keys + ["productG"]})
    for number, key in enumerate(keys + ["productG"], start=1):
        run.package(f"{number}1", module_program_files(wine.bin_dir))
    for key, (_, signer) in zip(keys, kinds):
        run.service.sign_list(f"li_{key}", signer)

    exit_code = run.run(
        lambda process: close_notices_in_turn(wine, process, [LIST_NOT_TRUSTED] * len(kinds)))

    assert exit_code == 1
    assert run.error_log() == [
        downloaded_file_report(windows_path(wine, os.path.join(run.info_cache, f"li_{key}.cab")))
        for key in keys]
    unpacked = sorted(name for name in os.listdir(run.info_cache) if name.endswith(".tbl"))
    assert unpacked == ["li_pavecommon.tbl", "li_productG.tbl", "li_updateinfokey.tbl"], unpacked
    # Only the trusted key's module came.
    assert run.packages_requested() == ["/download/packages/51.exe"], run.requests
    assert sorted(os.listdir(run.updates)) == [folder_name(0x51), TABLE]


# -- the publisher's packages ------------------------------------------------------


def test_untrusted_packages_are_deleted_unopened_with_a_notice(wine):
    kinds = [UNSIGNED, TAMPERED, SELF_SIGNED, UNROOTED]
    names = [f"パッケージ {kind}" for kind, _ in kinds]
    description = {"keys": [NO_COMMON_MODULES, {"key": "productA", "modules": [
        module("normal", name, f"{number}1", f"2009.01.0{number} 00:00")
        for number, name in enumerate(names + ["正しい更新"], start=1)]}]}
    run = WebDownloaderRun(wine, "untrusted_packages", description, {"productA": ("製品A", [])})
    clear_program_log(wine)
    for number, (_, signer) in enumerate(kinds + [("publisher", "nortavi")], start=1):
        # A package that ran would start its START.EXE, which logs its start.
        run.package(f"{number}1", module_program_files(wine.bin_dir, start_exit=0), signer=signer)

    exit_code = run.run(
        lambda process: close_notices_in_turn(wine, process, [f"{name}が実行できません。" for name in names]),
        extra_env={"MODULE_PROGRAM_LOG": PROGRAM_LOG})

    assert exit_code == 1
    assert run.error_log() == [downloaded_file_report(f"{UPDATES}\\{number}1.exe")
                               for number in range(1, len(kinds) + 1)]
    assert sorted(os.listdir(run.updates)) == [folder_name(0x51), TABLE]
    assert programs_started(wine) == [(folder_name(0x51), "START.EXE")]


# -- the programs of a module --------------------------------------------------------

# Refused by the check of any valid signature, and the one it lets through.
REFUSED_PROGRAMS = [TAMPERED, SELF_SIGNED, UNROOTED]
ACCEPTED_PROGRAM = OTHER_PUBLISHER


def kind_modules(program, kinds):
    """{module ID: (name, signer)}, one module per kind: 0x11, 0x21, ..."""
    return {(number << 4) | 1: (f"{program} {kind}", signer)
            for number, (kind, signer) in enumerate(kinds, start=1)}


def refused_and_accepted(modules):
    """[(ID, name)] of the modules whose program is refused, and (ID, name)
    of the one whose program is accepted."""
    refused = [(module_id, name) for module_id, (name, signer) in modules.items()
               if signer != ACCEPTED_PROGRAM[1]]
    accepted = next((module_id, name) for module_id, (name, signer) in modules.items()
                    if signer == ACCEPTED_PROGRAM[1])
    return refused, accepted


def test_start_programs_the_web_downloader_refuses_never_run(wine):
    modules = kind_modules("開始", REFUSED_PROGRAMS + [ACCEPTED_PROGRAM])
    description = {"keys": [NO_COMMON_MODULES, {"key": "productA", "modules": [
        module("normal", name, f"{module_id:x}", f"2009.01.0{module_id >> 4} 00:00")
        for module_id, (name, _) in modules.items()]}]}
    run = WebDownloaderRun(wine, "untrusted_start_programs", description, {"productA": ("製品A", [])})
    clear_program_log(wine)
    for module_id, (_, signer) in modules.items():
        run.package(f"{module_id:x}", module_program_files(wine.bin_dir, start_exit=0,
                                                           start_signer=signer))

    refused, accepted = refused_and_accepted(modules)
    exit_code = run.run(
        lambda process: close_notices_in_turn(
            wine, process, [f"{name}が実行できません。" for _, name in refused]),
        extra_env={"MODULE_PROGRAM_LOG": PROGRAM_LOG})

    assert exit_code == 1
    assert run.error_log() == [f"{NOT_SIGNED_TEXT}{UPDATES}\\{folder_name(module_id)}\\START.EXE"
                               for module_id, _ in refused]
    assert sorted(os.listdir(run.updates)) == [folder_name(accepted[0]), TABLE]
    assert programs_started(wine) == [(folder_name(accepted[0]), "START.EXE")]


def test_start_programs_the_folder_downloader_refuses_never_run(wine):
    modules = kind_modules("開始", REFUSED_PROGRAMS + [ACCEPTED_PROGRAM])
    refused, accepted = refused_and_accepted(modules)
    with FolderDownloaderMachine(wine) as machine:
        machine.distribution(
            entries=[table_entry("productA", module_id, name)
                     for module_id, (name, _) in modules.items()],
            modules={module_id: module_program_files(wine.bin_dir, start_exit=0, start_signer=signer)
                     for module_id, (_, signer) in modules.items()})
        clear_program_log(wine)
        process = wine.spawn("VORNADownloader.exe", [f"/basefolder={DISTRIBUTION}"],
                             extra_env={"MODULE_PROGRAM_LOG": PROGRAM_LOG})
        try:
            close_notices_in_turn(wine, process, [f"{name}が実行できません。" for _, name in refused])
            exit_code = process.wait(timeout=120)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()

        assert exit_code == 1
        assert machine.error_log() == [
            f"{NOT_SIGNED_TEXT}{UPDATES}\\{folder_name(module_id)}\\START.EXE"
            for module_id, _ in refused]
        assert sorted(os.listdir(machine.updates)) == [folder_name(accepted[0]), TABLE]
        assert programs_started(wine) == [(folder_name(accepted[0]), "START.EXE")]


def test_check_and_setup_programs_the_updater_refuses_never_run(wine):
    modules_of = {program: kind_modules(program, REFUSED_PROGRAMS + [ACCEPTED_PROGRAM])
                  for program in ("CHECK.EXE", "SETUP.EXE")}
    for program, modules in modules_of.items():
        wine.reset()
        machine = UpdaterMachine(wine, {"productA": ("製品A", [])})
        machine.table(*[updater_table_entry("productA", "normal", module_id, name, "2009.01.01 00:00")
                        for module_id, (name, _) in modules.items()])
        for module_id, (_, signer) in modules.items():
            signed = {"check_signer": signer} if program == "CHECK.EXE" else {"setup_signer": signer}
            machine.module(module_id, module_program_files(wine.bin_dir, check_exit=0, **signed))
        with machine.updater():
            reports = machine.apply()

        refused, (accepted_id, accepted_name) = refused_and_accepted(modules)
        assert reports == [(500, module_id, name) for module_id, name in refused] + [
            (200, accepted_id, accepted_name), (300, accepted_id, accepted_name)], (program, reports)
        assert log_texts(wine, ERROR_LOG, UPDATER) == [
            f"{NOT_SIGNED_TEXT}{UPDATES}\\{folder_name(module_id)}\\{program}"
            for module_id, _ in refused], program
        # A refused CHECK.EXE lets nothing of its module run; a refused
        # SETUP.EXE is never started after its check program said yes.
        checks_before_refused_setups = ["CHECK.EXE"] * len(refused) if program == "SETUP.EXE" else []
        assert [name for name, _ in machine.programs_started()] == (
            checks_before_refused_setups + ["CHECK.EXE", "SETUP.EXE"]), program
        # Refused modules keep their folders, to be checked again next time.
        assert sorted(os.listdir(machine.updates)) == sorted(
            [folder_name(module_id) for module_id, _ in refused] + [TABLE]), program
