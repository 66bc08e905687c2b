"""The administrator's settings file on a test machine."""

import os

SETTINGS_FILE = "VORNAClientSettings.ini"


def write_settings_file(wine, section, key, value):
    """VORNAClientSettings.ini in the client data folder with one key, as
    code page 932 text (the file of an earlier write is replaced)."""
    os.makedirs(wine.client_data_dir, exist_ok=True)
    with open(os.path.join(wine.client_data_dir, SETTINGS_FILE), "wb") as ini:
        ini.write(f"[{section}]\r\n{key}={value}\r\n".encode("cp932"))
