"""The files that several programs share, used by many at once: readers of
the distribution table (as the updater and the monitor read it) while both
downloaders replace it again and again, and many programs writing the three
logs at the same time.

Every read of the table sees the old table or the new one, never a part of
one (a torn read) and never none; every replacement lands. Every line that
a program wrote into a log is there afterwards.

Wine gives every program the same account, so the monitor's rights (a user
who may only read and write a log's data) and the updater's (SYSTEM) cannot
be told apart here: both kinds of writer open a log with the one access
every program uses (core/client/logs/log_file_win.cpp), and write under
their own program names.
"""

import contextlib
import os
import random
import re
import shutil
import time

from client_logs import ERROR_LOG, STEP_LOG, UPDATE_LOG
from distribution_tables import table_bytes, table_entry
from kill_points import kill_point_count
from module_packages import write_files
from update_service import module
from web_downloader_run import NO_COMMON_MODULES, TABLE, UPDATES, WebDownloaderRun
from windows_processes import kill_programs
from wine import StartedProgram

TIMESTAMPED = re.compile(rb"\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\t[^\t]+\t[^\t]*")
READERS = 4
# Between two reads of one reader. Readers that hold the table open all the
# time keep a downloader from replacing it (it gives up after about a
# second and the old table stays): security.md.
READ_PAUSE_MS = 1
FOLDER_RUNS = 20
WEB_RUNS = 4


def distribution(wine, name, module_ids):
    """A distribution folder C:\\<name> whose table lists modules of a
    product this machine does not have (a run copies the table and no
    module); returns its table's bytes."""
    folder = os.path.join(wine.drive_c, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    table = table_bytes(*[table_entry("otherproduct", "normal", module_id, f"修正 {module_id:x}",
                                      "2009.01.01 00:00") for module_id in module_ids])
    with open(os.path.join(folder, TABLE), "wb") as out:
        out.write(table)
    return table


def test_readers_of_the_table_see_the_old_or_the_new_one_while_the_downloaders_replace_it(wine):
    tables = {"DistA": [0xa1, 0xa2, 0xa3], "DistB": [0xb1, 0xb2]}
    copied = {name: distribution(wine, name, ids) for name, ids in tables.items()}
    # The web downloader's two tables: the modules of each lie unpacked
    # already, so a run only fetches the lists and writes its table.
    web = {"c": [0xc1, 0xc2], "d": [0xd1]}
    runs = {}
    for name, ids in web.items():
        runs[name] = WebDownloaderRun(wine, f"shared_{name}", {"keys": [NO_COMMON_MODULES, {
            "key": "productA", "modules": [module("normal", f"修正 {module_id:x}", f"{module_id:x}",
                                                  "2009.01.01 00:00") for module_id in ids]}]},
            {"productA": ("製品A", [])})
        for module_id in ids:
            write_files(runs[name].module_folder(module_id), {"setup.exe": b"unpacked before"})
    updates = os.path.join(wine.client_data_dir, "updates")
    with open(os.path.join(updates, TABLE), "wb") as out:
        out.write(copied["DistB"])

    stop = os.path.join(wine.drive_c, "stop_reading")
    if os.path.exists(stop):
        os.unlink(stop)
    outputs = [os.path.join(wine.prefix_dir, f"reader{number}.txt") for number in range(READERS)]
    replaced, kept = 0, []
    with contextlib.ExitStack() as stack:
        readers = []
        for output in outputs:
            out = stack.enter_context(open(output, "wb"))
            readers.append(stack.enter_context(StartedProgram(wine.spawn(
                "core_probe.exe", ["read-tables", UPDATES + "\\" + TABLE, wine.windows_path(stop),
                                   str(READ_PAUSE_MS)],
                stdout=out))))
        for number in range(FOLDER_RUNS):
            source = "DistA" if number % 2 == 0 else "DistB"
            result = wine.run("VORNADownloader.exe", [f"/basefolder=C:\\{source}"], timeout=120)
            assert not result.timed_out, result
            if read_bytes(os.path.join(updates, TABLE)) == copied[source]:
                replaced += 1
            else:
                kept.append(("folder", number))
        web_tables = {}
        for number in range(WEB_RUNS):
            name = "c" if number % 2 == 0 else "d"
            assert runs[name].run() == 1, runs[name].error_log()
            web_tables[name] = read_bytes(os.path.join(updates, TABLE))
            replaced += 1
        open(stop, "w").close()
        for reader in readers:
            assert reader.exit_code(timeout=60) == 0

    seen = {" ".join(f"{module_id:x}" for module_id in ids)
            for ids in list(tables.values()) + list(web.values())}
    reads, torn = 0, []
    for output in outputs:
        with open(output, "rb") as lines:
            for line in lines.read().decode("utf-8").splitlines():
                reads += 1
                if line[len("ids "):] not in seen:
                    torn.append(line)
    print(f"table: {replaced} replacements, {reads} reads by {READERS} readers, "
          f"{len(torn)} torn or unreadable")
    assert torn == [], torn[:10]
    assert kept == []
    assert reads > READERS * (FOLDER_RUNS + WEB_RUNS)


def read_bytes(path):
    with open(path, "rb") as source:
        return source.read()


def test_many_programs_writing_the_three_logs_at_once_lose_no_line(wine):
    # (log kind of core_probe write-log, file); in each log two writers as
    # the monitor writes and two as the updater writes (the update log's
    # column is an update ID).
    logs = [(0, ERROR_LOG, ["VORNAMonitor.exe", "VORNAUpdater.exe"]),
            (2, STEP_LOG, ["VORNAMonitor.exe", "VORNAUpdater.exe"]),
            (1, UPDATE_LOG, ["00000000000000a1", "00000000000000a2"])]
    lines_each = 50
    writers = [(kind, name, f"{column}", f"{name} {column} {copy}")
               for kind, name, columns in logs for column in columns for copy in (1, 2)]
    processes = [wine.spawn("core_probe.exe", ["write-log", str(kind), column, text, str(lines_each)])
                 for kind, _, column, text in writers]
    for process in processes:
        assert process.wait(timeout=300) == 0

    lost = 0
    for _, name, _ in logs:
        with open(os.path.join(wine.client_data_dir, name), "rb") as log:
            lines = log.read().decode("cp932").split("\r\n")
        assert lines[-1] == "", name
        entries = [tuple(line.split("\t")[1:]) for line in lines[:-1]]
        for _, log_name, column, text in writers:
            if log_name != name:
                continue
            mine = [entry for entry in entries if entry[1].startswith(text + " #")]
            expected = [(column, f"{text} #{n}") for n in range(lines_each, 0, -1)]
            lost += len(set(expected) - set(mine))
            # Newest first, each writer's lines in the order it wrote them.
            assert mine == [entry for entry in expected if entry in mine], (name, text)
        assert len(entries) == len(set(entries)), name
    print(f"logs: {len(writers)} writers, {len(writers) * lines_each} lines, {lost} lost")
    assert lost == 0


def test_log_writers_killed_in_the_middle_lose_no_line_written_before(wine):
    kills = kill_point_count(12)
    draw = random.Random(50)
    seeded = "".join(f"2001/01/01 00:00:00\tVORNAUpdater.exe\t古い行 {n}\r\n"
                     for n in range(300, 0, -1)).encode("cp932")
    lost, torn = 0, 0
    for _ in range(kills):
        wine.reset()
        os.makedirs(wine.client_data_dir)
        log = os.path.join(wine.client_data_dir, ERROR_LOG)
        with open(log, "wb") as out:
            out.write(seeded)
        processes = [wine.spawn("core_probe.exe", ["write-log", "0", "VORNAMonitor.exe", f"writer {w}",
                                                   "200"]) for w in range(4)]
        time.sleep(draw.uniform(0.05, 0.6))
        kill_programs(wine)
        for process in processes:
            process.wait(timeout=60)
        held = read_bytes(log).split(b"\r\n")
        lost += sum(1 for line in seeded.split(b"\r\n")[:-1] if line not in held)
        torn += sum(1 for line in held[:-1] if not TIMESTAMPED.fullmatch(line))
    print(f"logs: {kills} kills of 4 writers, {lost} earlier lines lost, {torn} torn lines")
    assert (lost, torn) == (0, 0)
