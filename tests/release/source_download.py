#!/usr/bin/env python3
"""Builds the source tarball as the README's release table says: unpacked in a fresh Debian 12
root, which has no git, then the README's set-up commands, read from its Set-up section, and the
DOS program's build, whose FreeDOS package must be the release's, byte for byte (its sources come
from the tarball's MANIFEST there, from git in a checkout). The tarball's files must be 644 and
its folders 755 (the files git keeps executable 755), owned by root, and MANIFEST must list its
files."""

import argparse
import hashlib
import os
import re
import subprocess
import sys
import tarfile
import tempfile

import fresh_root
import instructions

# What the DOS program's build needs beyond the set-up commands' packages: the cross compiler
# and groff for the manual. Its tests (DOSBox, node) are the DOS section's, not built here.
DOS_BUILD = ("apt-get install -y -qq g++-i686-linux-gnu groff-base >/dev/null && "
             "cmake --preset dos -DNEOCAP_TESTS=OFF >/dev/null && cmake --build --preset dos")


def setup_commands():
    """The README's set-up commands: the ```sh blocks of its Set-up section."""
    text = instructions.read(instructions.README)
    section = re.search(r"^## Set-up\n(.*?)^## ", text, flags=re.S | re.M).group(1)
    commands = instructions.fenced_blocks(section)
    if len(commands) != 2:
        sys.exit(f"FAIL: the README's Set-up section has {len(commands)} commands, not two")
    return commands


def executables():
    """The commit's files that git keeps executable, as the README runs its scripts."""
    listing = subprocess.run(["git", "-C", instructions.TOP, "ls-tree", "-r", "HEAD"], check=True,
                             capture_output=True, text=True).stdout
    return {line.split("\t", 1)[1] for line in listing.splitlines() if line.startswith("100755 ")}


def check_layout(path, top):
    """Modes, owners and MANIFEST; returns the problems found."""
    problems, files, scripts = [], [], executables()
    with tarfile.open(path) as archive:
        for member in archive.getmembers():
            executable = member.isdir() or member.name[len(top):] in scripts
            if member.mode != (0o755 if executable else 0o644) or member.uid or member.gid:
                problems.append(f"{member.name}: mode {member.mode:o}, owner {member.uid}")
            if not (member.name + "/").startswith(top):
                problems.append(f"{member.name} is outside {top}")
            if member.isfile():
                files.append(member.name[len(top):])
        manifest = archive.extractfile(top + "MANIFEST").read().decode("utf-8").splitlines()
    if sorted(manifest) != sorted(f for f in files if f != "MANIFEST"):
        problems.append("MANIFEST does not list the tarball's files")
    if any(f == ".git" or f.startswith(".git/") for f in files):
        problems.append("the tarball holds .git")
    print(f"source tarball: {len(files)} files, {len(problems)} with other modes or owners; "
          f"MANIFEST lists {len(manifest)}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--dist", required=True, help="the release folder")
    options = parser.parse_args()
    dist = os.path.abspath(options.dist)
    version, _ = instructions.version_and_date()
    name = f"neocap-{version}"
    problems = check_layout(os.path.join(dist, f"{name}.tar.gz"), f"{name}/")
    first, second = setup_commands()
    with tempfile.TemporaryDirectory() as scratch:
        steps = fresh_root.outputs(fresh_root.start(dist, [
            ("git", "if command -v git; then echo 'git is on PATH'; exit 1; fi"),
            ("unpack", f"tar -xzf {name}.tar.gz && cd {name}"),
            ("set-up command 1", first), ("set-up command 2", second),
            ("dos", DOS_BUILD), ("package", "sha256sum build/dos/NEOCAP.ZIP"),
        ], scratch), f"{name}.tar.gz")
    print(f"source tarball: in a fresh root without git: unpacked, then set-up command 1: "
          f"{first}")
    if instructions.example_report() not in steps["set-up command 1"]:
        problems.append("set-up command 1 did not print the README's report")
    summary = re.search(r"^100% tests passed, 0 tests failed out of \d+$",
                        steps["set-up command 2"], flags=re.M)
    skipped = steps["set-up command 2"].count("(Skipped)")
    print(f"source tarball: set-up command 2: {second}: "
          f"{summary.group(0) if summary else 'no summary'}, {skipped} skipped (no corpora)")
    if not summary:
        print(steps["set-up command 2"][-3000:])
        problems.append("set-up command 2 did not pass every test")
    with open(os.path.join(dist, "NEOCAP.ZIP"), "rb") as package:
        released = hashlib.sha256(package.read()).hexdigest()
    built = steps["package"].split()[0]
    print(f"source tarball: the dos preset's build: NEOCAP.ZIP {built[:16]}…, the release's "
          f"{released[:16]}…")
    if built != released:
        problems.append("the DOS package built from the tarball is not the release's (which the "
                        "fresh roots built: after a commit, run .ci/run fresh again)")
    return instructions.verdict("source tarball", problems)


if __name__ == "__main__":
    sys.exit(main())
