"""What the black-box runners need to know about the platform a program runs on. Each platform's
facts are one JSON file beside this one, chosen by the build's toolchain (NEOCAP_PLATFORM)."""

import argparse
import json
import os
import shlex
from dataclasses import dataclass

HERE = os.path.dirname(os.path.abspath(__file__))


@dataclass(frozen=True)
class Platform:
    name: str
    line_end: bytes  # what the program writes for each newline
    longest_arguments: int | None  # bytes of arguments its command line carries; None: no limit
    ascii_arguments: bool  # only ASCII arguments arrive unchanged
    closed_stdout: bool  # a program started with standard output closed still sees it closed
    dev_full: bool  # its standard output can be /dev/full, to show a full disk
    model: bool  # the thousands of generated command lines of the model test can be carried
    emulator: tuple[str, ...]  # the command that runs its programs here, if any
    batch: bool = False  # the emulator runs many argument vectors in one start (--batch)

    def carries(self, encoded_args):
        """Whether the arguments reach the program unchanged."""
        if self.longest_arguments is not None and \
                sum(len(a) for a in encoded_args) >= self.longest_arguments:
            return False
        return not self.ascii_arguments or all(a.isascii() for a in encoded_args)

    def expected(self, text):
        return text.replace(b"\n", self.line_end)


def names():
    return sorted(f[:-5] for f in os.listdir(HERE) if f.endswith(".json"))


def load(name, emulator=""):
    with open(os.path.join(HERE, name + ".json"), encoding="utf-8") as file:
        facts = json.load(file)
    return Platform(name=name, line_end=facts["line_end"].encode(),
                    longest_arguments=facts["longest_arguments"],
                    ascii_arguments=facts["ascii_arguments"],
                    closed_stdout=facts["closed_stdout"], dev_full=facts["dev_full"],
                    model=facts["model"], emulator=tuple(shlex.split(emulator)),
                    batch=facts.get("batch", False))


def add_arguments(parser: argparse.ArgumentParser):
    parser.add_argument("--platform", default="linux", choices=names(),
                        help="the platform the program is built for (default: linux)")
    parser.add_argument("--emulator", default="",
                        help="command that runs the program here (qemu, wine, node)")


def from_options(options):
    return load(options.platform, options.emulator)
