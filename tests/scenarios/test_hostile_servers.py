"""Servers that send without end, or one byte at a time: the web
downloader's memory does not grow with what it receives (it copies through a
fixed buffer, whatever the length), an endless answer ends with the disk
full (small_disk.py) and the run goes on as after any failed transfer, and
a server that trickles its answer keeps the run, and the downloaders'
lock, for as long as it likes: each byte comes well within the 30-minute
time-out of a transfer, and a transfer has no overall deadline. The
intervals are the server's (update_server.trickle), a fraction of a second
each, standing for any interval below that time-out.

Memory is the process's peak resident memory (VmHWM) as Linux counts it for
the Wine process, compared with a run that fetched the same lists and a
package of the usual size (windows_processes.MemoryWatch)."""

import os
import threading
import time

from folder_downloader_machine import DISTRIBUTION, FolderDownloaderMachine, table_entry
from module_packages import module_program_files
from small_disk import small_client_disk, small_disk
from update_server import endless, trickle
from update_service import module
from web_downloader_run import NO_COMMON_MODULES, WebDownloaderRun, info_cache_folder
from windows_processes import MemoryWatch

PRODUCTS = {"productA": ("製品A", [])}
DISK_BYTES = 24 << 20
# What the memory may grow by beyond a run of the usual size: far less than
# the disk that the endless answer filled.
MEMORY_SLACK_KIB = 8 << 10
DISK_FULL = "ディスクの空き容量が不足しています。"


def description():
    return {"keys": [NO_COMMON_MODULES, {"key": "productA", "modules": [
        module("normal", "終わらない更新", "a1", "2009.01.01 00:00")]}]}


def run_with_memory(run, **arguments):
    """Runs it; (exit code, peak resident memory in KiB)."""
    watch = []

    def watched(process):
        watch.append(MemoryWatch(process.pid).__enter__())

    try:
        exit_code = run.run(watched, **arguments)
    finally:
        for memory in watch:
            memory.__exit__(None, None, None)
    return exit_code, watch[0].peak_kib


def usual_run_peak(wine):
    """The peak memory of a run that fetches the lists and one package of the
    usual size."""
    run = WebDownloaderRun(wine, "usual_run", description(), PRODUCTS)
    run.package("a1", module_program_files(wine.bin_dir))
    exit_code, peak = run_with_memory(run)
    assert exit_code == 1, run.error_log()
    wine.reset()
    return peak


def test_a_package_without_end_fills_the_disk_never_the_memory(wine):
    usual = usual_run_peak(wine)
    with small_client_disk(wine, DISK_BYTES):
        run = WebDownloaderRun(wine, "endless_package", description(), PRODUCTS)
        scripts = {"/download/packages/a1.exe": {"stream": endless}}
        exit_code, peak = run_with_memory(run, scripts=scripts)

        assert exit_code == 0
        assert run.error_log() == [
            f"アップデートモジュール \"終わらない更新\" がダウンロードできませんでした。{DISK_FULL}"]
        # The package is gone, and with it what it filled.
        assert os.listdir(run.updates) == []
    assert peak - usual < MEMORY_SLACK_KIB, (peak, usual)


def test_a_list_without_end_fills_the_disk_never_the_memory(wine):
    usual = usual_run_peak(wine)
    # The lists are kept in the temporary folder of the program's user.
    temporary = os.path.dirname(os.path.dirname(info_cache_folder(wine)))
    with small_disk(temporary, DISK_BYTES):
        run = WebDownloaderRun(wine, "endless_list", description(), PRODUCTS)
        scripts = {"/download/nvupdate/li_updateinfokey.cab": {"stream": endless}}
        exit_code, peak = run_with_memory(run, scripts=scripts)

        assert exit_code == 0
        assert run.error_log() == [f"アップデートキー情報がダウンロードできませんでした。{DISK_FULL}"]
        assert run.requests == ["/download/nvupdate/li_updateinfokey.cab"]
        # What filled the disk is gone with the failed transfer.
        assert os.listdir(run.info_cache) == []
    assert peak - usual < MEMORY_SLACK_KIB, (peak, usual)


def test_a_server_that_sends_a_byte_at_a_time_holds_the_run_and_the_lock(wine):
    """Not defended: a transfer has no overall deadline."""
    usual = usual_run_peak(wine)
    run = WebDownloaderRun(wine, "trickle", description(), PRODUCTS)
    package_path = run.package("a1", module_program_files(wine.bin_dir))
    with open(package_path, "rb") as source:
        package = source.read()
    interval_s, slow_bytes = 0.2, 25
    asked = threading.Event()

    def trickled():
        asked.set()
        return trickle(package, interval_s, first=len(package) - slow_bytes)

    scripts = {"/download/packages/a1.exe": {"stream": trickled,
                                            "content_length": str(len(package))}}

    with FolderDownloaderMachine(wine) as other:
        other.distribution(entries=[table_entry("productA", 0xb1, "別の修正")],
                           modules={0xb1: module_program_files(wine.bin_dir)})
        waited = {}

        def while_trickling(process):
            # The run holds the downloaders' lock meanwhile: the folder
            # downloader gives up after its 3 seconds and does nothing.
            assert asked.wait(timeout=60)
            began = time.monotonic()
            with MemoryWatch(process.pid) as memory:
                assert other.run(f"/basefolder={DISTRIBUTION}") == 0
                waited["other"] = time.monotonic() - began
                assert process.poll() is None, "the run ended while the server still sent"
            waited["peak"] = memory.peak_kib

        began = time.monotonic()
        exit_code = run.run(while_trickling, scripts=scripts)
        took = time.monotonic() - began

        assert exit_code == 1, run.error_log()
        assert waited["other"] >= 2.9
        assert not os.path.exists(other.module_folder(0xb1))
    # The whole answer came, a byte at a time, and the run waited for it.
    assert took >= interval_s * slow_bytes
    assert sorted(os.listdir(run.updates)) == [f"{0xa1:016x}", "DistributionInfo.tbl"]
    assert waited["peak"] - usual < MEMORY_SLACK_KIB, (waited["peak"], usual)
