"""Scene: an administrator installs the client.

The Windows Installer package built with the programs, signed here with the
demonstration's publisher key, is installed with msiexec as it would be on
every machine of an organisation: the programs go into Program Files, the
update service is registered and started (it starts the updater), the data
folder gets its protected access list and its three logs, the settings
sample is put in place, the monitor is started at every logon and the
scheduled tasks are registered. The scenes after this one run the installed
programs.
"""

import os

from client_package import (INSTALL_FOLDER, RUN_KEY, RUN_VALUE, SERVICE, TASKS, PackageInstaller,
                            build_of, logged_lines, signed_package)
from presentation import heading, introduce, show_folder
from windows_service import registry_values, service_state, service_values

VERSION = "1.0.0"


def play(wine, work_dir, pki_dir):
    introduce("Installing the client: the package, as an administrator runs it", __doc__)
    package = signed_package(build_of(wine), VERSION, pki_dir=pki_dir, out_dir=work_dir)
    print(f"Package: {os.path.basename(package)} ({os.path.getsize(package)} bytes)")
    installer = PackageInstaller(wine)
    exit_code, log = installer.install(package)

    heading(f"msiexec /i {os.path.basename(package)} /qn /l*v install.log ended with {exit_code}")
    print("0: installed. What the client's own installer code wrote to the installer's")
    print("log (the task definitions themselves follow each task's line in the log):")
    print()
    for line in logged_lines(log):
        if not line.lstrip().startswith("<") and line.strip():
            print("  " + line)

    heading(f"The programs in {INSTALL_FOLDER}")
    show_folder(installer.installed_file(""))

    heading("The update service and the monitor's start at logon")
    state = service_state(wine, SERVICE)
    print(f"Service \"{SERVICE}\": {state}")
    print(f"  image path: {service_values(wine, SERVICE).get('ImagePath')}")
    print(f"Run entry \"{RUN_VALUE}\": {registry_values(wine, RUN_KEY).get(RUN_VALUE)}")
    print("Scheduled tasks: " + ", ".join(f"\\Nortavi\\{name}" for name in TASKS
                                          if os.path.exists(installer.task_file(name))))

    heading("The client's data folder")
    print("Only SYSTEM and administrators may create anything here; users may read,")
    print("and write the three logs' data. The settings sample explains each setting.")
    print()
    show_folder(wine.client_data_dir)
    return exit_code == 0 and state == "RUNNING"
