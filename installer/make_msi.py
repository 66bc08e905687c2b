#!/usr/bin/env python3
"""Builds the client's Windows Installer package with wixl (msitools).

The programs of the build are copied into a staging folder beside the WiX
source, stripped, and signed when a code-signing certificate and key are
given (osslsigncode, SHA-256); the custom action library likewise; then
wixl builds the package, which is signed in turn.

    make_msi.py --bin BUILD/win/bin --out PACKAGE.msi --version 1.0.0
                [--cert CERT.pem --key KEY.pem]

The build calls it with the version of the top-level CMakeLists.txt (the
programs' version resources carry the same) and the signing settings of the
CMake cache; the tests call it again with the test PKI.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
WXS = os.path.join(HERE, "PaveOnlineUpdateLI.wxs")
STRIP = "x86_64-w64-mingw32-strip"

WIX_NAMESPACE = "{http://schemas.microsoft.com/wix/2006/wi}"


def packaged_files(wxs=WXS):
    """The files the WiX source takes from the build: the programs it
    installs and the libraries it carries (its custom actions)."""
    root = ElementTree.parse(wxs).getroot()
    installed = [element.get("Source") for element in root.iter(WIX_NAMESPACE + "File")]
    carried = [element.get("SourceFile") for element in root.iter(WIX_NAMESPACE + "Binary")]
    return installed + carried


def sign(path, cert, key):
    signed = path + ".signed"
    subprocess.run(["osslsigncode", "sign", "-h", "sha256", "-certs", cert, "-key", key,
                    "-in", path, "-out", signed], check=True, stdout=subprocess.DEVNULL)
    os.replace(signed, path)


def product_version(version):
    """Windows Installer compares the first three fields of a version."""
    fields = version.split(".")
    if len(fields) < 3 or not all(field.isdigit() for field in fields):
        raise SystemExit(f"not a version: {version}")
    return ".".join(fields[:3])


def build(bin_dir, out, version, cert=None, key=None):
    if bool(cert) != bool(key):
        raise SystemExit("a certificate needs its key, and the other way round")
    with tempfile.TemporaryDirectory() as stage:
        for name in packaged_files():
            staged = os.path.join(stage, name)
            shutil.copyfile(os.path.join(bin_dir, name), staged)
            subprocess.run([STRIP, "--strip-unneeded", staged], check=True)
            if cert:
                sign(staged, cert, key)
        shutil.copyfile(WXS, os.path.join(stage, os.path.basename(WXS)))
        # wixl takes its sources relative to the WiX source's folder.
        unsigned = os.path.join(stage, "package.msi")
        subprocess.run(["wixl", "--arch", "x64", "-D", f"ProductVersion={product_version(version)}",
                        "-o", unsigned, os.path.basename(WXS)], cwd=stage, check=True)
        if cert:
            sign(unsigned, cert, key)
        os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
        shutil.copyfile(unsigned, out)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", required=True, help="the folder of the built programs")
    parser.add_argument("--out", required=True, help="the package to write")
    parser.add_argument("--version", required=True, help="the product's version")
    parser.add_argument("--cert", help="code-signing certificate (PEM)")
    parser.add_argument("--key", help="its private key (PEM)")
    args = parser.parse_args()
    build(args.bin, args.out, args.version, args.cert, args.key)


if __name__ == "__main__":
    sys.exit(main())
