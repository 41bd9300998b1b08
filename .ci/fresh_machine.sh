#!/usr/bin/env bash
# Runs the README's two set-up commands, taken from the README itself, as a new user would: in a
# fresh Debian 12 root made with `mmdebstrap --variant=apt bookworm`, as root, in a clone of this
# checkout. Fails when a command fails, when the first does not print the example's report, or
# when the second does not end with every test passed. Needs root, mmdebstrap and the network to
# Debian's mirror. The root's tarball is cached for a week in NEOCAP_CI_CACHE.
set -euo pipefail
cd "$(dirname "$0")/.."

cache=${NEOCAP_CI_CACHE:-/var/cache/neocap-ci}
tarball=$cache/bookworm-apt.tar
mkdir -p "$cache"
if [ -z "$(find "$tarball" -mtime -7 2>/dev/null)" ]; then
  echo "making a fresh Debian 12 root (cached in $tarball)"
  mmdebstrap --quiet --variant=apt --format=tar bookworm "$tarball.new"
  mv "$tarball.new" "$tarball"
fi

# The two commands of the README's set-up section, and the report its example shows.
mapfile -t commands < <(python3 - <<'PY'
import re
text = open("README.md", encoding="utf-8").read()
section = text.split("\n## Set-up\n", 1)[1].split("\n## ", 1)[0]
for block in re.findall(r"```sh\n(.*?)```", section, re.S):
    print(block.strip())
PY
)
if [ ${#commands[@]} -ne 2 ]; then
  echo "the README's set-up section must hold exactly two commands, found ${#commands[@]}"
  exit 1
fi
expected_report=$(python3 - <<'PY'
text = open("README.md", encoding="utf-8").read()
example = text.split("$ neocap 12000 120 60\n", 1)[1].split("```", 1)[0]
print(example, end="")
PY
)

root=$(mktemp -d)
trap 'rm -rf --one-file-system "$root"' EXIT  # never into a mount left behind
tar -C "$root" -xf "$tarball"
git clone -q . "$root/root/neocap"
cp /etc/resolv.conf "$root/etc/resolv.conf"

# Runs one command in the root, with /proc and /dev mounted in a mount namespace of its own.
in_root() {
  # shellcheck disable=SC2016  # the inner shell expands $1 and $2
  unshare --mount --fork /bin/sh -c '
    mount -t proc proc "$1/proc" && mount --rbind /dev "$1/dev" &&
    exec chroot "$1" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
      DEBIAN_FRONTEND=noninteractive /bin/sh -c "cd /root/neocap && $2"' sh "$root" "$1" \
    </dev/null
}

run_timed() {  # label, command, log file
  local start=$SECONDS
  echo "--- $1: $2"
  if ! in_root "$2" >"$3" 2>&1; then
    tail -n 40 "$3"
    echo "FAIL: $1 failed"
    exit 1
  fi
  echo "--- $1 passed in $((SECONDS - start)) s"
}

first_log=$root/first.log
second_log=$root/second.log
run_timed "first command (build and run the example)" "${commands[0]}" "$first_log"
if ! python3 -c 'import sys; sys.exit(sys.argv[2] not in open(sys.argv[1]).read())' \
    "$first_log" "$expected_report"; then
  tail -n 20 "$first_log"
  echo "FAIL: the first command did not print the example's report"
  exit 1
fi
run_timed "second command (every test)" "${commands[1]}" "$second_log"
tail -n 4 "$second_log"
if ! grep -qE '^100% tests passed, 0 tests failed out of [1-9]' "$second_log"; then
  echo "FAIL: the second command did not end with every test passed"
  exit 1
fi
echo "fresh machine: both set-up commands passed"
