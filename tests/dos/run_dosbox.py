#!/usr/bin/env python3
"""Runs NEOCAP.COM in DOSBox (Debian's, headless) on the end-to-end table or on generated command
lines against the model. Every case is one line of a generated batch file, run
in one DOSBox start: its output goes to a file of its own and its exit status is taken with IF
ERRORLEVEL. Outputs are compared byte for byte, with DOS's CR LF line ends."""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "model"))
sys.path.insert(0, os.path.join(HERE, "..", "platforms"))

import cases
import check_against_model
import neocap_model
import platform_profile
from run_e2e import encode

# Bytes the batch language or the command tail cannot carry inside a parameter.
UNCARRIED = {
    b"\0": "NUL", b"\r": "CR", b"\n": "LF", b'"': "a double quote (quotes are dropped)",
    b"<": "the shell's <", b">": "the shell's >", b"|": "the shell's |",
}


def tail_for(args, platform):
    """The command tail that gives the program these parameters, or why there is none."""
    for arg in args:
        for byte, reason in UNCARRIED.items():
            if byte in arg:
                return None, reason
        if any(b < 0x20 and b != 0x09 for b in arg):  # the tab, quoted, does arrive
            return None, "a control character (DOSBox's shell does not pass it on)"
    words = [b'"' + a + b'"' if a == b"" or b" " in a or b"\t" in a else a for a in args]
    tail = b"".join(b" " + w for w in words)
    if len(tail) > platform.longest_arguments:
        return None, f"a tail over {platform.longest_arguments} bytes"
    return tail, None


def batch_line(number, tail):
    return (b"NEOCAP" + tail.replace(b"%", b"%%") + b" > O\\%d.TXT\r\n" % number +
            b"IF ERRORLEVEL 1 ECHO 1 > O\\%d.ST\r\n" % number)


def dosbox(folder, commands, timeout):
    environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    command = ["dosbox", "-conf", os.path.join(HERE, "dosbox.conf"), "-c", f"MOUNT C {folder}",
               "-c", "C:"]
    for line in commands:
        command += ["-c", line]
    command += ["-c", "exit"]
    subprocess.run(command, env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=timeout, check=True)


def run_batch(com, lines, timeout=600):
    """Runs each (label, tail) in one DOSBox start; returns (stdout, status) per line."""
    if not lines:
        return []
    with tempfile.TemporaryDirectory() as folder:
        shutil.copy(com, os.path.join(folder, "NEOCAP.COM"))
        os.mkdir(os.path.join(folder, "O"))
        with open(os.path.join(folder, "RUN.BAT"), "wb") as batch:
            batch.write(b"@ECHO OFF\r\n")
            for number, (_, tail) in enumerate(lines, 1):
                batch.write(batch_line(number, tail))
        dosbox(folder, ["CALL RUN.BAT"], timeout)
        results = []
        for number in range(1, len(lines) + 1):
            with open(os.path.join(folder, "O", f"{number}.TXT"), "rb") as out:
                stdout = out.read()
            status_file = os.path.join(folder, "O", f"{number}.ST")
            # The shell creates the file even when the IF is false: its content tells.
            status = 0
            if os.path.exists(status_file):
                with open(status_file, "rb") as st:
                    status = 1 if st.read().strip() == b"1" else 0
            results.append((stdout, status))
        return results


def compare(kind, lines, wants, results, platform):
    failures = 0
    for (label, tail), (want_stdout, want_status), got in zip(lines, wants, results):
        want = (platform.expected(want_stdout), want_status)
        if got != want:
            failures += 1
            if failures <= 10:
                print(f"FAIL {label}: NEOCAP{tail.decode('latin-1')}\n  got  {got!r}\n"
                      f"  want {want!r}")
    print(f"{kind}: {len(lines) - failures} passed, {failures} failed")
    if not lines:
        print(f"FAIL {kind}: no case ran, so nothing was tested")
        return 1
    return failures


def table(com, platform):
    lines, wants, skipped = [], [], {}
    for label, args, stdout, status in cases.CASES:
        tail, reason = tail_for(encode(args), platform)
        if tail is None:
            skipped.setdefault(reason, []).append(label)
            continue
        lines.append((label, tail))
        wants.append((stdout, status))
    for reason, labels in sorted(skipped.items()):
        print(f"dos e2e: skipped, {reason}: {', '.join(labels)}")
    return compare("dos e2e", lines, wants, run_batch(com, lines), platform)


def model(com, platform, count, seed):
    rng = random.Random(seed)
    lines, wants = [], []
    while len(lines) < count:
        args = check_against_model.command_line(rng)
        tail, _ = tail_for(args, platform)
        if tail is not None:
            lines.append((f"generated {len(lines) + 1}", tail))
            wants.append(neocap_model.run(args))
    return compare("dos model", lines, wants, run_batch(com, lines), platform)


PACKAGE_ENTRIES = ["APPINFO/NEOCAP.LSM", "BIN/NEOCAP.COM", "DOC/NEOCAP/LICENSE.TXT",
                   "DOC/NEOCAP/NEOCAP.TXT"]
LSM_FIELDS = ["Title", "Version", "Entered-date", "Description", "Keywords", "Author",
              "Maintained-by", "Platforms", "Copying-policy"]


def package(zip_path, platform):
    """The FreeDOS package's layout and texts, then the table on the NEOCAP.COM it holds."""
    problems = []
    with zipfile.ZipFile(zip_path) as archive, tempfile.TemporaryDirectory() as folder:
        names = archive.namelist()
        if names != PACKAGE_ENTRIES:
            problems.append(f"entries {names}, want {PACKAGE_ENTRIES}")
        for name in (n for n in names if n.endswith((".LSM", ".TXT"))):
            text = archive.read(name)
            if b"\b" in text or b"\x1b" in text:
                problems.append(f"{name} has overstrikes or escapes")
            if text.replace(b"\r\n", b"").count(b"\n") or not text.endswith(b"\r\n"):
                problems.append(f"{name} does not end every line with CR LF")
        lsm = archive.read("APPINFO/NEOCAP.LSM").decode("ascii").splitlines()
        fields = [line.split(":", 1)[0] for line in lsm[1:-1]]
        if lsm[0] != "Begin3" or lsm[-1] != "End" or fields != LSM_FIELDS:
            problems.append(f"NEOCAP.LSM is not Begin3, {LSM_FIELDS}, End: {lsm}")
        if "Copying-policy: MIT" not in " ".join(" ".join(lsm).split()):
            problems.append("NEOCAP.LSM does not name the MIT licence")
        com = archive.extract("BIN/NEOCAP.COM", folder)
        for problem in problems:
            print(f"FAIL package: {problem}")
        print(f"dos package: {len(names)} entries, {'problems' if problems else 'as laid out'}")
        return table(com, platform) + len(problems)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--exe", required=True, help="NEOCAP.COM")
    parser.add_argument("--model", type=int, metavar="COUNT", help="generated lines instead")
    parser.add_argument("--seed", type=int, default=1995)
    parser.add_argument("--package", metavar="ZIP", help="check the FreeDOS package instead")
    platform_profile.add_arguments(parser)
    options = parser.parse_args()
    platform = platform_profile.from_options(options)
    if options.package:
        return 1 if package(options.package, platform) else 0
    if options.model is not None:
        return 1 if model(options.exe, platform, options.model, options.seed) else 0
    return 1 if table(options.exe, platform) else 0


if __name__ == "__main__":
    sys.exit(main())
