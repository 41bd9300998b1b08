#!/usr/bin/env python3
"""Writes the FreeDOS package of NEOCAP.COM: a zip holding APPINFO/NEOCAP.LSM, BIN/NEOCAP.COM,
DOC/NEOCAP/NEOCAP.TXT (the manual for DOS as plain text), DOC/NEOCAP/LICENSE.TXT, text files
with CR LF line ends, and SOURCE/NEOCAP/SOURCES.ZIP, the source tree of the commit built.
Reproducible: entries sorted, every time stamp the release date."""

import argparse
import io
import subprocess
import tarfile
import zipfile


def dos_text(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("ascii")


def manual_text(groff, manual):
    """The manual for MS-DOS (register D) as plain text: no escape sequences, no overstrikes."""
    return subprocess.run([groff, "-rD1", "-man", "-Tascii", "-P-c", "-P-b", "-P-o", "-P-u",
                           manual],
                          check=True, capture_output=True, text=True).stdout


def write_zip(path_or_file, entries, date):
    """A zip of entries, sorted, each Deflate-compressed (LZMA needs more memory than many of
    these PCs have) and dated date."""
    with zipfile.ZipFile(path_or_file, "w") as archive:
        for name in sorted(entries):
            info = zipfile.ZipInfo(name, date_time=date)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0  # MS-DOS: no Unix permissions recorded
            info.external_attr = 0x20  # the archive attribute
            archive.writestr(info, entries[name], compresslevel=9)


def sources_zip(source, version, date):
    """The source tree at the commit checked out in source (git archive), as a zip."""
    tar = subprocess.run(["git", "-C", source, "archive", "--format=tar",
                          f"--prefix=neocap-{version}/", "HEAD"],
                         check=True, capture_output=True).stdout
    entries = {}
    with tarfile.open(fileobj=io.BytesIO(tar)) as archive:
        for member in archive.getmembers():
            if member.isfile():
                entries[member.name] = archive.extractfile(member).read()
    out = io.BytesIO()
    write_zip(out, entries, date)
    return out.getvalue()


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
                 "--groff", "--source", "--out"):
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
    date = (year, month, day, 0, 0, 0)
    entries["SOURCE/NEOCAP/SOURCES.ZIP"] = sources_zip(options.source, options.version, date)
    write_zip(options.out, entries, date)


if __name__ == "__main__":
    main()
