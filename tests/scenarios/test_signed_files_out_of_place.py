"""What the client does not defend, shown: files that the publisher signed,
served where they do not belong. The server's signed formats carry no hash
or size of a package and no date after which a list is stale, so

  - a package the publisher signed for another module, or an older package
    of the same module, is taken for the one the list names (mix and match);
  - an older signed list is taken as the current one: a proxy on the way,
    or a mirror that stopped, keeps a machine at the modules of that list
    (rollback, and a freeze as long as it serves it).

These tests pin the behaviour down, so that a change of the formats shows
here; docs/security.md says why nothing in the client can do better.
"""

import os
import shutil

from module_packages import module_program_files
from update_service import module
from web_downloader_run import NO_COMMON_MODULES, TABLE, WebDownloaderRun

PRODUCTS = {"productA": ("製品A", [])}


def folder_files(folder):
    return {name: open(os.path.join(folder, name), "rb").read() for name in os.listdir(folder)}


def test_a_package_the_publisher_signed_for_another_module_stands_in(wine):
    description = {"keys": [NO_COMMON_MODULES, {"key": "productA", "modules": [
        module("normal", "修正1", "a1", "2009.01.01 00:00"),
        module("normal", "修正2", "a2", "2009.01.02 00:00"),
    ]}]}
    run = WebDownloaderRun(wine, "mix_and_match", description, PRODUCTS)
    other_module = {"setup.exe": b"the setup of module b1", "b1.txt": b"b1\r\n"}
    older_a2 = {"setup.exe": b"an older setup of module a2", "version.txt": b"1\r\n"}
    # a1's path serves b1's package, a2's path an older a2: all signed by the
    # publisher.
    run.package("a1", other_module)
    run.package("a2", older_a2)

    assert run.run() == 1

    assert folder_files(run.module_folder(0xa1)) == other_module
    assert folder_files(run.module_folder(0xa2)) == older_a2
    assert [row[1] for row in run.read_table_as_updater()] == [f"{0xa1:016x}", f"{0xa2:016x}"]


def test_an_older_signed_list_is_taken_as_the_current_one(wine):
    old = {"keys": [NO_COMMON_MODULES, {"key": "productA", "modules": [
        module("normal", "修正1", "a1", "2009.01.01 00:00")]}]}
    new = {"keys": [NO_COMMON_MODULES, {"key": "productA", "modules": [
        module("normal", "修正1", "a1", "2009.01.01 00:00"),
        module("normal", "セキュリティ修正", "a2", "2009.02.01 00:00")]}]}
    run = WebDownloaderRun(wine, "rollback", old, PRODUCTS)
    kept = os.path.join(run.service.work_dir, "old_lists")
    shutil.copytree(run.service.lists_folder, kept)
    run.service.publish(new)
    for module_id in ("a1", "a2"):
        run.package(module_id, module_program_files(wine.bin_dir))
    # What the server publishes now is the new list; what reaches the
    # machine is the old one, signed all the same.
    shutil.rmtree(run.service.lists_folder)
    shutil.copytree(kept, run.service.lists_folder)

    for _ in range(2):
        assert run.run() == 1
        assert run.packages_requested() in (["/download/packages/a1.exe"], [])
        assert sorted(os.listdir(run.updates)) == [f"{0xa1:016x}", TABLE]
