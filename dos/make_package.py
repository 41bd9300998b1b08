#!/usr/bin/env python3
"""Writes the FreeDOS package of NEOCAP.COM: a zip holding APPINFO/NEOCAP.LSM, BIN/NEOCAP.COM,
DOC/NEOCAP/NEOCAP.TXT (the manual page as plain text) and DOC/NEOCAP/LICENSE.TXT, text files
with CR LF line ends. Reproducible: entries sorted, every time stamp the release date."""

import argparse
import subprocess
import zipfile


def dos_text(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("ascii")


def manual_text(groff, manual):
    """The manual page as plain text: no escape sequences, no overstrikes."""
    return subprocess.run([groff, "-man", "-Tascii", "-P-c", "-P-b", "-P-o", "-P-u", manual],
                          check=True, capture_output=True, text=True).stdout


def lsm(options):
    fields = [
        ("Title", "neocap"),
        ("Version", options.version),
        ("Entered-date", options.date),
        ("Description", "Matches a neon-sign transformer's impedance to a capacitor"),
        ("Keywords", "neon, transformer, capacitor, impedance, calculator"),
        ("Author", "the neocap authors"),
        ("Maintained-by", options.maintainer),
        ("Platforms", "DOS"),
        ("Copying-policy", "MIT"),
    ]
    lines = ["Begin3"] + [f"{name + ':':<16}{value}" for name, value in fields] + ["End"]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for name in ("--com", "--manual", "--licence", "--version", "--date", "--maintainer",
                 "--groff", "--out"):
        parser.add_argument(name, required=True)
    options = parser.parse_args()

    with open(options.com, "rb") as com, open(options.licence, encoding="utf-8") as licence:
        entries = {
            "APPINFO/NEOCAP.LSM": dos_text(lsm(options)),
            "BIN/NEOCAP.COM": com.read(),
            "DOC/NEOCAP/LICENSE.TXT": dos_text(licence.read()),
            "DOC/NEOCAP/NEOCAP.TXT": dos_text(manual_text(options.groff, options.manual)),
        }
    year, month, day = (int(part) for part in options.date.split("-"))
    with zipfile.ZipFile(options.out, "w") as package:
        for name in sorted(entries):
            info = zipfile.ZipInfo(name, date_time=(year, month, day, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0  # MS-DOS: no Unix permissions recorded
            info.external_attr = 0x20  # the archive attribute
            package.writestr(info, entries[name], compresslevel=9)


if __name__ == "__main__":
    main()
