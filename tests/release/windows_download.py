#!/usr/bin/env python3
"""Carries out the Windows zip's README.txt as its user would, under wine in a prefix of its own
(a new machine): the zip unpacked into the folder its first step names, then the commands of its
steps typed into cmd one at a time, each after the prompt, in a console that opens in the user's
folder as Windows+R cmd does. The console must show the report the README.txt shows, and that is
the README's example. The files README.txt and MANUAL.txt name must be in the zip, MANUAL.txt must
be the Windows manual of this release, and neocap.exe must carry this version in its version
resource."""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import threading
import time
import zipfile

import instructions

PROMPT = re.compile(rb"(^|\r?\n)[A-Z]:\\[^\r\n>]*>$")


def steps(readme):
    """The folder step 1 unpacks into, the commands typed, and the report shown after them."""
    first = re.search(r"^1\. (.*?)(?=^\d\. )", readme, flags=re.S | re.M)
    folder = re.search(r"[A-Z]:\\[\w\\]+", first.group(1)) if first else None
    if not folder:
        sys.exit(f"FAIL: README.txt's first step names no folder to unpack into: {first}")
    blocks = instructions.indented_blocks(readme)
    for (_, commands), (lead, shown) in zip(blocks, blocks[1:]):
        if lead == "which prints":
            return folder.group(0), commands, "\n".join(shown)
    sys.exit("FAIL: README.txt shows no commands followed by \"which prints\" and a report")


class Console:
    """wine's cmd with its output read as it comes, so that a line is typed only at a prompt:
    cmd reads what waits on its input at once, and drops what follows the first line."""

    def __init__(self, prefix, folder):
        environment = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
        self.process = subprocess.Popen(["wine", "cmd"], cwd=folder, env=environment,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT)
        self.output = bytearray()
        self.reader = threading.Thread(target=self.read, daemon=True)
        self.reader.start()

    def read(self):
        for chunk in iter(lambda: self.process.stdout.read1(4096), b""):
            self.output += chunk

    def wait_for_prompt(self, seen, timeout=120):
        """Until a prompt after the first seen bytes; returns where the output stands."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if PROMPT.search(bytes(self.output[seen:])):
                return len(self.output)
            if self.process.poll() is not None and not self.reader.is_alive():
                break
            time.sleep(0.05)
        sys.exit(f"FAIL: cmd showed no prompt; its console: {bytes(self.output)!r}")

    def type(self, lines):
        """The console's text, each line typed shown after the prompt it was typed at, as a
        console echoes it (cmd echoes nothing it reads from a pipe)."""
        typed = []
        seen = self.wait_for_prompt(0)
        for line in lines:
            typed.append((seen, line))
            self.process.stdin.write(line.encode("ascii") + b"\r\n")
            self.process.stdin.flush()
            seen = self.wait_for_prompt(seen)
        self.process.stdin.write(b"exit\r\n")
        self.process.stdin.close()
        self.process.wait(timeout=60)
        self.reader.join(timeout=10)
        output, text, start = bytes(self.output), "", 0
        for at, line in typed:
            text += output[start:at].decode("ascii", "replace") + line + "\r\n"
            start = at
        return text + output[start:].decode("ascii", "replace")


def windows_path(prefix, path):
    """The folder of C:\\... in the prefix's drive_c."""
    drive, _, rest = path.partition(":\\")
    if drive.upper() != "C":
        sys.exit(f"FAIL: README.txt unpacks into {path}, not onto C:")
    return os.path.join(prefix, "drive_c", *rest.split("\\"))


def version_resource(exe):
    """The string values of a PE file's version resource that the release sets."""
    values = {}
    for key in ("FileVersion", "ProductVersion", "ProductName", "LegalCopyright"):
        at = exe.find((key + "\0").encode("utf-16-le"))
        if at < 0:
            continue
        start = at + len(key) * 2 + 2
        start += (-start) % 4  # the value starts on a 32-bit boundary
        end = exe.find(b"\0\0", start)
        end += (end - start) % 2
        values[key] = exe[start:end].decode("utf-16-le")
    return values


def check_texts(folder, version, date):
    """Files named exist; MANUAL.txt is the Windows manual of this release."""
    problems = []
    present = {name.lower() for name in os.listdir(folder)}
    for text in ("README.txt", "MANUAL.txt"):
        with open(os.path.join(folder, text), encoding="ascii") as file:
            content = file.read()
        for name in set(re.findall(r"\b[\w-]+\.(?:txt|exe|md)\b", content, flags=re.I)):
            if name.lower() not in present:
                problems.append(f"{text} names {name}, which the zip does not hold")
    with open(os.path.join(folder, "MANUAL.txt"), encoding="ascii") as file:
        manual = file.read()
    for unix in (r"/usr/", r"^\s*\$ ", r"\b[a-z]+\(\d\)"):
        if re.search(unix, manual, flags=re.M):
            problems.append(f"MANUAL.txt has Unix text: {re.search(unix, manual, flags=re.M)[0]!r}")
    if not instructions.footer(version, date).search(manual.replace("\r", "")):
        problems.append(f"MANUAL.txt does not end with neocap {version} and {date}")
    if "C:\\>NEOCAP 15000 30" not in manual:
        problems.append("MANUAL.txt has no C:\\> prompt")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--zip", required=True, help="the Windows zip")
    options = parser.parse_args()
    version, date = instructions.version_and_date()
    with zipfile.ZipFile(options.zip) as archive:
        # The README.txt a user opens in the zip, wherever it lies in it.
        readmes = [n for n in archive.namelist() if n.split("/")[-1] == "README.txt"]
        if len(readmes) != 1:
            sys.exit(f"FAIL: the zip holds {len(readmes)} README.txt files, not one")
        readme = archive.read(readmes[0]).decode("ascii")
        folder, commands, shown = steps(readme)
        print(f"windows zip: README.txt: unpack into {folder}, then type: {'; '.join(commands)}")
        if instructions.report_lines(shown) != \
                instructions.report_lines(instructions.example_report()):
            sys.exit(f"FAIL: README.txt shows another report than the README's: {shown!r}")
        with tempfile.TemporaryDirectory() as prefix:
            wine = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
            try:
                subprocess.run(["wineboot", "-i"], env=wine, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, check=True)
                unpacked = windows_path(prefix, folder)
                archive.extractall(unpacked)
                home = os.path.join(prefix, "drive_c", "users", os.environ.get("USER", "root"))
                console = Console(prefix, home if os.path.isdir(home) else prefix).type(commands)
                files = os.path.join(unpacked, os.path.dirname(readmes[0]))
                problems = check_texts(files, version, date)
                with open(os.path.join(files, "neocap.exe"), "rb") as exe:
                    resource = version_resource(exe.read())
            finally:
                # Wine's server outlives the console by seconds, writing into the prefix, and a
                # console that failed is still running: both end before the prefix is removed.
                subprocess.run(["wineserver", "-k"], env=wine, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, check=False)
    print("windows zip: the console:\n" + "\n".join("    " + line for line in
                                                     console.replace("\r", "").split("\n")))
    if not instructions.has_report(console, shown):
        problems.append("the console does not show the report README.txt shows")
    want = {"FileVersion": version, "ProductVersion": version, "ProductName": "neocap"}
    for key, value in want.items():
        if resource.get(key) != value:
            problems.append(f"neocap.exe's version resource has {key} {resource.get(key)!r}")
    if "MIT License" not in resource.get("LegalCopyright", ""):
        problems.append(f"neocap.exe's LegalCopyright is {resource.get('LegalCopyright')!r}")
    return instructions.verdict(
        "windows zip", problems, f"the report as README.txt shows it; MANUAL.txt is the Windows "
        f"manual of {version}, {date}; neocap.exe's version resource: {resource}")


if __name__ == "__main__":
    sys.exit(main())
