#!/usr/bin/env python3
"""CI's steps, which .ci/run hands over to once it has installed the Debian packages: the static
checks, every command of the README in fresh Debian 12 roots (the platform tests: each workflow
runs once, there), then the checks that only CI makes on what those roots built: each target's,
as targets.json names them, and the release assembled from those builds. Every check is a
command whose failure stops the run. Usage: .ci/run [STEP...] | --list"""

import concurrent.futures
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile
from pathlib import Path

import targets
from targets import Failure, TOP, build_preset, field, need, output, passes, read, run

VERSION, TARGETS = targets.version(), targets.load()
FRESH_OUT = TOP / "build" / "fresh"  # what each README section's root built: build/, dpkg/, log
SCRATCH = Path(tempfile.mkdtemp())
os.environ.update(WINEDEBUG="-all", PYTHONDONTWRITEBYTECODE="1")  # wine quiet, no bytecode


def scratch():
    return Path(tempfile.mkdtemp(dir=SCRATCH))


def testdata_dir():
    """The published corpora: NEOCAP_TESTDATA_DIR, else ../shared/testdata beside this checkout,
    else beside the repository it was cloned from; where none is, the configure names it."""
    if os.environ.get("NEOCAP_TESTDATA_DIR"):
        return os.environ["NEOCAP_TESTDATA_DIR"]
    origin = output("git", "config", "--get", "remote.origin.url", check=False).strip()
    for beside in (TOP, origin.removeprefix("file://")):
        if beside and os.path.isdir(os.path.join(beside, "..", "shared", "testdata")):
            return os.path.realpath(os.path.join(beside, "..", "shared", "testdata"))
    return str(TOP.parent / "shared" / "testdata")


def build_of(section, preset=""):
    """The build folder a README section's fresh root left, or the preset's in it."""
    found = FRESH_OUT / section / "build"
    need(found.is_dir(), f"no outputs of README section '{section}': run .ci/run fresh first")
    return found / preset


def same_as_clone_build(first, target):
    """The file equals the target's output built again in a fresh clone of this commit."""
    clone, name = scratch() / "neocap", field(target, "output")
    run("git", "clone", "-q", TOP, clone)
    build_preset(target["preset"], "debian" in target, clone)
    need(passes("cmp", first, clone / "build" / target["preset"] / name),
         f"two builds of {name} from one commit differ")
    print(f"two builds of {name} are byte-identical")


def unpack(archive):
    """A release archive unpacked into a folder of its own."""
    into = scratch()
    if archive.name.endswith(".tar.gz"):
        run("tar", "-C", into, "-xzf", archive)
    else:
        with zipfile.ZipFile(archive) as files:
            files.extractall(into)
    return into


def listing(folder):
    """The files of a folder, one line, sorted."""
    return " ".join(sorted(str(path.relative_to(folder)) for path in Path(folder).rglob("*")
                           if path.is_file() and not path.is_symlink()))


def end_to_end(program, target):
    """The end-to-end table on a program, run as the target's programs run."""
    emulator = targets.emulator(target)
    run("python3", "-B", "tests/e2e/run_e2e.py", "--exe", program, "--platform",
        target["platform"], *(["--emulator", emulator] if emulator else []))


# The checks of a target's build, by their names in targets.json.

def built_using_wanted(arch, admindir):
    """The glibc source of the C library package installed for the architecture and the gcc
    source of the C++ library's, as dpkg recorded them on the machine that built the package (a
    cross library's own Built-Using), each matched by cli/built-using.cmake's pattern."""
    line = re.search(r"^set\(neocap_library_sources (.*?)\)", read("cli/built-using.cmake"), re.M)
    glibc, gcc = shlex.split(line.group(1))[:2]
    cross = "" if arch == output("dpkg", "--print-architecture").strip() else f"-{arch}-cross"
    installed = [package.split("|", 3) for package in output(
        "dpkg-query", f"--admindir={admindir}", "-W", "-f=${db:Status-Abbrev}|${Package}|"
        "${source:Package} (= ${source:Version})|${Built-Using}\n").splitlines()]
    return ", ".join(dict.fromkeys(
        entry for library, source in (("libc6-dev", glibc), (r"libstdc\+\+-[0-9]+-dev", gcc))
        for status, name, own, built_using in installed
        if status.startswith("ii") and re.fullmatch(library + re.escape(cross), name)
        for entry in (built_using if cross else own).split(", ")
        if re.fullmatch(rf"{source} \(= [^)]+\)", entry)))


def check_hardening(program, target):
    """Relocations read-only and, where the C library has a static PIE's start file (not armhf's
    or s390x's), a static PIE bound at once; readelf tells, as hardening-check skips a static
    PIE's PIE test. Stack protector, fortified calls and control-flow protection are not asked."""
    options = ["--nostackprotector", "--nofortify", "--nocfprotection"]
    if "static-pie" in target["checks"]:
        elf = output("readelf", "-h", "-d", program)
        need(re.search(r"Type: *DYN", elf) and re.search(r"\(FLAGS_1\).*PIE", elf),
             f"{program} is not a position-independent executable")
    else:
        options += ["--nopie", "--nobindnow"]  # a plain static program has no dynamic section
    need(passes("hardening-check", *options, program),
         f"{program} lacks the hardening its target allows")


def check_package(target, build):
    """the package: lintian, its architecture, Built-Using, hardening, the end-to-end table"""
    found, arch = list(build.glob(f"neocap_{VERSION}_*.deb")), target["debian"]
    need(len(found) == 1, f"expected one neocap_{VERSION} package in {build}")
    run("dpkg-deb", "--info", found[0])
    run("dpkg-deb", "--contents", found[0])
    need(output("dpkg-deb", "--field", found[0], "Architecture").strip() == arch,
         f"{found[0]} is not for {arch}")
    run("lintian", "--fail-on", "error,warning", found[0])
    built_using = output("dpkg-deb", "--field", found[0], "Built-Using").strip()
    want = built_using_wanted(arch, build.parent.parent / "dpkg")
    print(f"{found[0]}: Built-Using: {built_using}")
    need(built_using == want, f"{found[0]} should have Built-Using: {want}")
    unpacked = scratch()
    run("dpkg", "-x", found[0], unpacked)
    check_hardening(unpacked / "usr/bin/neocap", target)
    end_to_end(unpacked / "usr/bin/neocap", target)


def check_x87(target, build):
    """compiled for the x87, and no SSE instruction in the program's own code"""
    commands = (build / "compile_commands.json").read_text(encoding="utf-8")
    need("-march=i686 -mfpmath=387" in commands,
         "the i386 build is not compiled for the x87 (-march=i686 -mfpmath=387)")
    need(not re.search(r"-m(sse|avx)", commands), "the i386 build enables SSE or AVX")
    objects = sorted(str(path) for part in ("src", "cli") for path in (build / part).rglob("*.o"))
    need(objects, f"no object files of the program in {build}")
    sse = [line for line in output(f"{target['triple']}-objdump", "-d", "--no-show-raw-insn",
                                   *objects).splitlines() if re.search(
        r"%[xy]mm|\b(movs[sd]|cvt[a-z0-9]+|add[sp][sd]|mul[sp][sd]|div[sp][sd])\b", line)]
    need(not sse, "SSE instructions in the i386 program's own code: " + "\n".join(sse))
    print(f"i386: {len(objects)} object files of the program, no SSE instruction")


def check_reproducible(target, build):
    """two builds from one commit, here and in a fresh clone, byte-identical"""
    build_preset(target["preset"], "debian" in target)
    same_as_clone_build(TOP / "build" / target["preset"] / field(target, "output"), target)


def check_rebuilt(target, build):
    """its output byte-identical to a build in a fresh clone"""
    same_as_clone_build(build / field(target, "output"), target)


def check_built(target, build):
    """{built} there"""
    run("ls", "-l", *(build / name for name in target["built"]))


BUILD_CHECKS = {"package": check_package, "x87": check_x87, "reproducible": check_reproducible,
                "rebuilt": check_rebuilt, "built": check_built}


# The checks of a target's download in the release, by their names in targets.json.

def check_tarball(target, dist):
    """A Linux tarball: its layout, a static program, and the end-to-end table on that program."""
    name = field(target, "archive").removesuffix(".tar.gz")
    folder = unpack(dist / f"{name}.tar.gz") / name
    need(listing(folder) == "CHANGELOG.md LICENSE README.md neocap neocap.1",
         f"{name}.tar.gz holds {listing(folder)}")
    kind = output("file", folder / "neocap")
    need(re.search("statically linked|static-pie linked", kind),
         f"the program in {name}.tar.gz is not static: {kind}")
    print(f"{name}.tar.gz:")
    end_to_end(folder / "neocap", target)


def check_windows_zip(target, dist):
    """No top folder (its README says to unpack it into one), and text in CR LF lines."""
    name = field(target, "archive")
    folder = unpack(dist / name)
    need(listing(folder) == "CHANGELOG.md LICENSE.txt MANUAL.txt README.txt neocap.exe",
         f"{name} holds {listing(folder)}")
    for text in sorted(folder.glob("*.txt")) + [folder / "CHANGELOG.md"]:
        data = text.read_bytes()
        need(data.count(b"\r\n") == data.count(b"\n"), f"{name}: {text.name} has lines without "
             "CR LF")
    print(f"{name}:")
    end_to_end(folder / "neocap.exe", target)


def check_dos_zip(target, dist):
    package = dist / field(target, "archive")
    run("python3", "-B", "tests/dos/run_dosbox.py", "--exe", unpack(package) / "BIN/NEOCAP.COM",
        "--platform", "dos", "--package", package)


def check_web_zip(target, dist):
    """The web zip carries the page and the site the browser section built and tested."""
    name = field(target, "archive").removesuffix(".zip")
    build = build_of(target["section"], target["preset"]) / "web"
    folder = unpack(dist / f"{name}.zip") / name
    for file in ("LICENSE", "CHANGELOG.md", "README.txt"):
        need((folder / file).is_file(), f"{name}.zip has no {file}")
    need(passes("cmp", folder / "neocap.html", build / "neocap.html"),
         f"{name}.zip: not the page the build made")
    need(passes("diff", "-r", build / "site", folder / "site"),
         f"{name}.zip: not the site the build made")
    print(f"{name}.zip: {len(listing(folder).split())} files, the page and site as built")


DIST_CHECKS = {"tarball": check_tarball, "windows-zip": check_windows_zip,
               "dos-zip": check_dos_zip, "web-zip": check_web_zip}
FLAGS = {"static-pie"}  # in a target's checks, but no check: check_hardening reads it


def check_instructions(dist):
    """One version and one date in every download, then each download's instructions carried
    out as its user would (tests/release/)."""
    if not (TOP / "tests/web/node_modules").is_dir():
        step_npm()
    web = field(targets.named("web"), "archive").removesuffix(".zip")
    windows = dist / field(targets.named("windows"), "archive")
    for runner, *options in (("versions.py", "--dist", dist), ("linux_downloads.py", "--dist",
                             dist), ("windows_download.py", "--zip", windows),
                             ("dos_download.py", "--dist", dist)):
        run("python3", "-B", f"tests/release/{runner}", *options)
    run("node", "tests/release/web_download.cjs", "--folder", unpack(dist / f"{web}.zip") / web)
    run("python3", "-B", "tests/release/source_download.py", "--dist", dist)


# The steps, in the order of a full run, each described by its docstring.

def step_packages():
    """the Debian packages every step needs (.ci/run installs what is missing)"""
    packages = read(".ci/packages").split()
    missing = [name for name in packages if subprocess.run(["dpkg", "-s", name],
                                                           capture_output=True).returncode] + \
        ([] if shutil.which("npm") else ["npm"])
    need(not missing, f"not installed: {' '.join(missing)}")
    print(f"{len(packages)} packages and npm installed")


def step_licence():
    """the MIT licence, named in the README and the manual"""
    need("MIT License" in read("LICENSE"), "LICENSE is not the MIT License")
    need(re.search(r"^## Licence", read("README.md"), re.M), "the README has no Licence section")
    need("MIT License" in read("cli/neocap.1"), "the manual does not name the licence")
    print("LICENSE: the MIT License, named in the README's Licence section and the manual")


def step_man():
    """the manual page as installed: mandoc and groff lint, for Unix, MS-DOS, Windows"""
    page = SCRATCH / "neocap.1"
    run("cmake", f"-Dneocap_out={page}", "-P", "cli/manual.cmake")
    warnings = output("mandoc", "-Tlint", page, check=False) + "".join(output(
        "groff", system, "-man", "-ww", "-z", page, check=False) for system in ("-rD0", "-rD1",
                                                                                "-rW1"))
    need(not warnings, f"the manual page has warnings: {warnings}")


def step_npm():
    """the linter's and the browser tests' npm packages, as locked"""
    run("npm", "ci", "--no-audit", "--no-fund", cwd=TOP / "tests/web")


def step_lint():
    """clang-format, shellcheck, pyflakes, ESLint and targets.json: every finding, then fail"""
    sources, scripts, python = (output("git", "ls-files", *patterns).split() for patterns in
                                (("*.cpp", "*.hpp"), ("*.sh", ".ci/run"), ("*.py",)))
    if not (TOP / "tests/web/node_modules").is_dir():
        step_npm()
    linters = {"clang-format": ["clang-format", "--dry-run", "--Werror", *sources],
               "shellcheck": ["shellcheck", *scripts], "pyflakes3": ["pyflakes3", *python],
               "eslint": ["tests/web/node_modules/.bin/eslint", "--config",
                          "tests/web/eslint.config.cjs", "--max-warnings", "0", "web",
                          "tests/web", "tests/release", "tests/dos"]}
    problems = targets.problems()  # targets.json against the presets and toolchain files
    print("".join(f"targets.json: {problem}\n" for problem in problems), end="")
    failed = [name for name, command in linters.items() if not passes(*command)] + \
        ["targets.json"] * bool(problems)
    need(not failed, f"lint: {' '.join(failed)} found problems (above)")
    print(f"lint: {len(sources)} C++, {len(scripts)} shell and {len(python)} Python files clean; "
          f"targets.json's {len(TARGETS)} targets as the presets and toolchain files have them")


def tidy(database, *patterns):
    """clang-tidy on files of one compile database, a file per core at a time."""
    files = sorted(path for pattern in patterns for path in TOP.glob(pattern))
    with concurrent.futures.ThreadPoolExecutor(len(os.sched_getaffinity(0))) as pool:
        clean = list(pool.map(lambda file: passes("clang-tidy", "--quiet", "-p", database, file),
                              files))
    need(all(clean), f"clang-tidy found problems in files of {database} (above)")


def step_tidy():
    """clang-tidy on the core, the front ends, the tests and the fuzz targets"""
    run("cmake", "--preset", "clang", quiet=True)
    run("cmake", "--preset", "fuzz", quiet=True)
    tidy("build/clang", "src/*.cpp", "cli/*.cpp", "web/*.cpp", "dos/command_line.cpp",
         "dos/dos_output.cpp", "tests/*.cpp")
    tidy("build/fuzz", "fuzz/*.cpp")


def step_cppcheck():
    """cppcheck on the core and the front ends"""
    run("cppcheck", "--enable=warning,style,performance,portability", "--std=c++20",
        "--error-exitcode=1", "--quiet", "-I", "src", "-I", "web", "-I", "dos", "src/", "cli/",
        "web/", "dos/")


def step_fresh():
    """every README command in fresh Debian 12 roots: the build and platform tests"""
    run("python3", "-B", ".ci/fresh_machine.py", NEOCAP_FRESH_OUT=str(FRESH_OUT),
        NEOCAP_TESTDATA_DIR=testdata_dir())


def step_release():
    """set-up command 1's program: linked statically"""
    program = build_of("set-up", "release") / "cli/neocap"
    run(program, "12000", "120", "60")
    linkage = output("ldd", program, check=False)  # ldd fails on a static executable
    print(linkage, end="")
    need(re.search(r"^\s*(statically linked|not a dynamic executable)$", linkage, re.M),
         "the release program is not static")  # a static PIE, or a plain static program


def target_step(target):
    def step():
        for check in target["checks"]:
            if check in BUILD_CHECKS:
                BUILD_CHECKS[check](target, build_of(target["section"], target["preset"]))
    step.__doc__ = "; ".join(BUILD_CHECKS[check].__doc__.format(built=", ".join(target.get(
        "built", []))) for check in target["checks"] if check in BUILD_CHECKS)
    return step


def step_dist():
    """dist/ from the sections' builds, twice, identical; each download used as told"""
    roots, first, second = sorted(FRESH_OUT.glob("*/build")), SCRATCH / "dist-1", SCRATCH / "dist-2"
    run("release/make_dist.py", "--from-builds", *roots, "--out", first)
    run("release/make_dist.py", "--from-builds", *roots, "--out", second, quiet=True)
    run("release/make_dist.py", "--compare", first, second)
    want = " ".join(sorted(["RELEASE-NOTES.md", "SHA256SUMS", f"neocap-{VERSION}.tar.gz"] +
                           [field(target, "archive") for target in TARGETS] +
                           [field(target, "output") for target in TARGETS
                            if "debian" in target]))
    need(listing(first) == want, f"dist holds {listing(first)}, want {want}")
    run("sha256sum", "-c", "SHA256SUMS", cwd=first)
    for target in TARGETS:
        for check in target["checks"]:
            if check in DIST_CHECKS:
                DIST_CHECKS[check](target, first)
    check_instructions(first)


def step_install():
    """install, stripped, without the Debian files; the README's uninstall"""
    stage = scratch() / "usr/local"
    build_preset("release")
    run("cmake", "--install", "build/release", "--strip", "--prefix", stage)
    need(listing(stage) == "bin/neocap share/doc/neocap/copyright share/man/man1/neocap.1.gz",
         f"installed {listing(stage)}, not bin/neocap, the licence and the manual alone")
    need(", stripped" in output("file", stage / "bin/neocap"),
         "the installed program is not stripped")
    manual = output("zcat", stage / "share/man/man1/neocap.1.gz").replace("\\-", "-")
    need(f".I {stage}/share/doc/neocap/copyright" in manual.splitlines(),
         "the installed manual does not name the installed copyright file")
    run("cpack", "-G", "DEB", quiet=True, cwd="build/release")  # must leave the manifest alone
    for path in read("build/release/install_manifest.txt").splitlines():
        os.remove(path)
    (stage / "share/doc/neocap").rmdir()
    need(not listing(stage), f"uninstalling left {listing(stage)}")


def step_bench():
    """the benchmarks build"""
    run("cmake", "-S", ".", "-B", "build/bench", "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
        "-DNEOCAP_BENCHMARKS=ON", quiet=True)
    run("cmake", "--build", "build/bench")


def steps():
    """Every step by name, in this file's order, with each target's after the release step."""
    for target in TARGETS:
        unknown = set(target["checks"]) - set(BUILD_CHECKS) - set(DIST_CHECKS) - FLAGS
        need(not unknown, f"targets.json: {target['name']}: no check {' '.join(unknown)}")
    named = {}
    for name, function in list(globals().items()):
        if name.startswith("step_"):
            named[name.removeprefix("step_")] = function
        if name == "step_release":
            named.update((target["name"], target_step(target)) for target in TARGETS
                         if set(target["checks"]) & set(BUILD_CHECKS))
    return named


def main(requested):
    os.chdir(TOP)
    try:
        every = steps()
        if requested[:1] == ["--list"]:
            print("".join(f"{name:<9} {step.__doc__}\n" for name, step in every.items()), end="")
            return 0
        for name in requested:
            need(name in every, f"no step '{name}' (.ci/run --list lists them)")
        for name in requested or every:
            print(f"\n=== {name}: {every[name].__doc__}", flush=True)
            start = time.monotonic()
            every[name]()
            print(f"=== {name} passed in {round(time.monotonic() - start)} s", flush=True)
        print(f"\nall {len(requested or every)} steps passed")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}")
    except subprocess.CalledProcessError as error:
        print(f"FAIL: {' '.join(map(str, error.cmd))} exited with status {error.returncode}")
    finally:
        subprocess.run(["rm", "-rf", "--one-file-system", SCRATCH])  # never into a mount
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
