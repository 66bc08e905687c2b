"""The signature check loads its system libraries from the system folder
only: copies of "wintrust.dll" and "crypt32.dll" placed next to a program
(libraries that would trust every file) are never loaded in their place."""

import os
import shutil

PLANTED = ("wintrust.dll", "crypt32.dll")
NOT_SIGNED = "800B0100"  # TRUST_E_NOSIGNATURE


def test_libraries_planted_next_to_a_program_are_not_loaded(wine):
    folder = os.path.join(wine.drive_c, "planted")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    shutil.copy(wine.program("core_probe.exe"), folder)
    for name in PLANTED:
        shutil.copy(os.path.join(wine.bin_dir, "planted", name), folder)
    trust = os.path.join(wine.bin_dir, "trust")
    # Windows looks in a program's own folder before the system folder; Wine
    # does so too for libraries it is told to prefer as native.
    env = {"WINEDLLOVERRIDES": wine.env["WINEDLLOVERRIDES"] + ";wintrust,crypt32=n,b"}
    try:
        for fixture, expected in (("unsigned.exe", f"{NOT_SIGNED} 0"), ("nortavi.exe", "00000000 1")):
            result = wine.run(os.path.join(folder, "core_probe.exe"),
                              ["verify", wine.windows_path(os.path.join(trust, fixture))],
                              extra_env=env)
            assert result.exit_code == 0, result
            assert result.stdout.strip() == expected, (fixture, result)
        assert not [name for name in os.listdir(folder) if name.endswith(".loaded")]
    finally:
        shutil.rmtree(folder, ignore_errors=True)
