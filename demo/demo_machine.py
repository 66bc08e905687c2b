"""The client machine of the demonstration: three Nortavi products, one
update already applied, and a shared component of version 1.2.3.4; the
client installed from its package (installation_scene)."""

import os
import shutil

from client_package import PackageInstaller
from installed_targets import install_target_v1234
from update_service import product_registry

PRODUCTS = {
    "vornaclient": ("PAVEオンラインアップデート", []),
    "qcharter": ("Q-Charter 2009", ["0000000000000101"]),
    "brixviewer": ("BRIX Viewer", []),
}

COMMON_FOLDER_NAME = "NortaviCommon"
COMMON_FOLDER = "C:\\Program Files\\Nortavi\\Common"
SHARED_FILE = "qcshared.dll"

# What an earlier scene left that the next one must not see: the products'
# keys and applied updates, the user's policies. The installation stays.
SCENE_REGISTRY = ["-HKLM32\\Nortavi\\PaveOnlineUpdate\\UpdateInfoKey",
                  "-HKCU\\Software\\Policies\\Nortavi"]
LOGS = ("VORNAError.log", "VORNAStep.log", "VORNAUpdate.log")


def installed(wine, name):
    """The Linux path of a program the package installed."""
    return PackageInstaller(wine).installed_file(name)


def start_afresh(wine):
    """The installed client as it was just after the installation: no
    product keys, no policies, an empty updates folder and empty logs. The
    folders and logs stay where the installation made them, with their
    access lists."""
    wine.load_registry({key: None for key in SCENE_REGISTRY})
    updates = os.path.join(wine.client_data_dir, "updates")
    for name in os.listdir(updates) if os.path.isdir(updates) else ():
        path = os.path.join(updates, name)
        if os.path.isdir(path):
            shutil.rmtree(path)
        else:
            os.unlink(path)
    for log in LOGS:
        path = os.path.join(wine.client_data_dir, log)
        if os.path.exists(path):
            os.truncate(path, 0)


def prepare_machine(wine):
    start_afresh(wine)
    install_target_v1234(wine, COMMON_FOLDER_NAME, COMMON_FOLDER, SHARED_FILE)
    wine.load_registry(product_registry(PRODUCTS))


def products_text():
    return ", ".join(f"{caption} ({key})" for key, (caption, _) in PRODUCTS.items())
