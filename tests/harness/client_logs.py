"""The client's logs as an administrator reads them: code page 932, CR LF,
newest entry first, "time stamp TAB column TAB text"."""

import os

ERROR_LOG = "VORNAError.log"
STEP_LOG = "VORNAStep.log"
UPDATE_LOG = "VORNAUpdate.log"


def read_log(wine, file_name):
    """(second column, text) of every entry of a log, oldest first; [] when
    there is no such log."""
    path = os.path.join(wine.client_data_dir, file_name)
    if not os.path.exists(path):
        return []
    with open(path, "rb") as log:
        lines = log.read().decode("cp932").split("\r\n")
    assert lines[-1] == "", lines
    entries = []
    for line in reversed(lines[:-1]):
        _, column, text = line.split("\t", 2)
        entries.append((column, text))
    return entries


def log_texts(wine, file_name, program):
    """The texts of a log's entries, oldest first; every entry must come
    from the program."""
    entries = read_log(wine, file_name)
    for column, text in entries:
        assert column == program, (file_name, column, text)
    return [text for _, text in entries]
