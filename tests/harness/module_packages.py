"""Module packages for the scenario tests, built with the real package
program (VORNAModulePackage.exe) and tools/module_package/make_package.py,
and signed with the test PKI (pki.py; the run makes it before the tests).

    make_module_package(wine, out_path, {"setup.exe": b"...", ...})
    make_module_package(wine, out_path, module_program_files(wine.bin_dir, start_exit=0))

module_program_files gives the files of a module made of module_program.exe
(tests/win/helpers/module_program.cpp): every program appends a line to
"module_program.log" in its folder and ends with the code of its ".exit"
file.
"""

import os
import sys
import tempfile

import pki

HARNESS_DIR = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HARNESS_DIR)),
                                "tools", "module_package"))
import make_package  # noqa: E402

STUB_NAME = "VORNAModulePackage.exe"
MODULE_PROGRAM_NAME = "module_program.exe"
MODULE_PROGRAM_LOG = "module_program.log"


def _bin_dir(wine_or_bin_dir):
    return getattr(wine_or_bin_dir, "bin_dir", wine_or_bin_dir)


def make_module_package(wine_or_bin_dir, out_path, files, exit_code=0, signer="nortavi",
                        check_names=True):
    """Writes a package of files (a dict of name -> bytes or path) to
    out_path, signed by a signer of pki.SIGNERS (or pki.SELF_SIGNED,
    pki.UNROOTED), unsigned for None, or signed by the publisher and then
    changed for pki.TAMPERED. The package exits with exit_code after
    unpacking.
    check_names=False stores names the package program refuses (names may
    then also be bytes, stored as they are). Returns out_path."""
    stub = os.path.join(_bin_dir(wine_or_bin_dir), STUB_NAME)
    entries = list(files.items())
    if signer is None:
        make_package.build_package(stub, out_path, entries, exit_code, check_names)
        return out_path
    with tempfile.TemporaryDirectory() as work:
        unsigned = os.path.join(work, "unsigned.exe")
        make_package.build_package(stub, unsigned, entries, exit_code, check_names)
        pki.sign_as(unsigned, out_path, signer)
    return out_path


def _program_bytes(program, signer):
    if signer is None:
        with open(program, "rb") as source:
            return source.read()
    with tempfile.TemporaryDirectory() as work:
        signed = os.path.join(work, "signed.exe")
        pki.sign_as(program, signed, signer)
        with open(signed, "rb") as source:
            return source.read()


def unstartable_program_bytes(bin_dir, signer="nortavi"):
    """module_program.exe made for a processor that this system does not
    have (ARM), then signed: a program whose signature is valid but which
    the system will not start."""
    with open(os.path.join(_bin_dir(bin_dir), MODULE_PROGRAM_NAME), "rb") as source:
        image = bytearray(source.read())
    header = int.from_bytes(image[0x3C:0x40], "little")
    assert image[header:header + 4] == b"PE\0\0"
    image[header + 4:header + 6] = (0x01C4).to_bytes(2, "little")
    with tempfile.TemporaryDirectory() as work:
        patched = os.path.join(work, "arm.exe")
        with open(patched, "wb") as out:
            out.write(image)
        return _program_bytes(patched, signer)


def _exit_file(code):
    """One exit code, or a sequence of them, one per start in turn."""
    codes = code if isinstance(code, (list, tuple)) else [code]
    return (" ".join(str(one) for one in codes) + "\r\n").encode("ascii")


def module_program_files(bin_dir, setup_exit=0, start_exit=None, check_exit=None,
                         start_signer="nortavi", check_signer="nortavi", setup_signer="nortavi",
                         start_broadcasts=False, setup_records=None, setup_takes_ms=None,
                         data_bytes=0):
    """The files of a module: "setup.exe" ending with setup_exit, and, when
    their exit codes are given, "START.EXE" and "CHECK.EXE", each with its
    ".exit" file ("setup.exit", "START.exit", "CHECK.exit"). An exit code may
    be a list: one code per start in turn. Each program is signed by its
    signer as make_module_package signs a package (None: unsigned). With start_broadcasts,
    "START.broadcast" makes START.EXE send a message to every top-level
    window and wait for their answers before it ends. setup_records names a
    key below HKEY_LOCAL_MACHINE that the setup creates, as a setup records
    its update's ID ("setup.registry"). With setup_takes_ms, the setup runs
    that long before it ends ("setup.wait"), as a real setup takes its time.
    With data_bytes, the module also has "setup.dat" of that many bytes and
    "module.files", the list of its files: a program of the module that
    finds one missing logs itself as "<name> incomplete" and does nothing
    else."""
    program = os.path.join(_bin_dir(bin_dir), MODULE_PROGRAM_NAME)
    files = {"setup.exe": _program_bytes(program, setup_signer),
             "setup.exit": _exit_file(setup_exit)}
    for name, code, signer in [("START", start_exit, start_signer),
                               ("CHECK", check_exit, check_signer)]:
        if code is not None:
            files[name + ".EXE"] = _program_bytes(program, signer)
            files[name + ".exit"] = _exit_file(code)
    if start_broadcasts:
        files["START.broadcast"] = b""
    if setup_records is not None:
        files["setup.registry"] = setup_records.encode("ascii") + b"\r\n"
    if setup_takes_ms is not None:
        files["setup.wait"] = str(setup_takes_ms).encode("ascii")
    if data_bytes:
        files["setup.dat"] = bytes(range(256)) * (data_bytes // 256) + b"\x5a" * (data_bytes % 256)
        files["module.files"] = "".join(name + "\r\n" for name in
                                        [*files, "module.files"]).encode("ascii")
    return files


def write_files(folder, files):
    """Writes the files {name: bytes} into the folder, made when missing.
    Returns the folder."""
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)
    return folder


def read_module_program_log(folder, path=None):
    """The lines of module_program.log in a Linux folder (or of the log at
    path, where MODULE_PROGRAM_LOG sent the programs' lines), as (file name,
    command line) pairs; [] when no program ran there."""
    path = path or os.path.join(folder, MODULE_PROGRAM_LOG)
    if not os.path.exists(path):
        return []
    with open(path, "rb") as log:
        text = log.read().decode("utf-8")
    assert text == "" or text.endswith("\r\n"), text
    return [tuple(line.split("\t", 1)) for line in text.split("\r\n")[:-1]]
