#!/usr/bin/env bash
# Builds the release twice from this commit, each in a fresh clone in folders of different names
# and lengths, and compares the two dist/ folders file by file: a build path that leaks into an
# output, or a time stamp that is not the commit's, shows as a file that differs. Builds every
# platform twice (minutes); CI compares two assemblies of its sections' builds instead.
# Usage: release/check_reproducible.sh
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
first=$work/a/neocap
second=$work/another-folder-of-a-longer-name/neocap
for clone in "$first" "$second"; do
  git clone -q . "$clone"
  echo "release in $clone"
  "$clone/release/make_dist.sh" >/dev/null
done

listing() { (cd "$1" && ls); }
[ "$(listing "$first/dist")" = "$(listing "$second/dist")" ] || {
  echo "the two releases hold other files"
  exit 1
}
differ=()
for file in "$first"/dist/*; do
  cmp -s "$file" "$second/dist/${file##*/}" || differ+=("${file##*/}")
done
if [ ${#differ[@]} -gt 0 ]; then
  echo "two releases of one commit differ: ${differ[*]}"
  exit 1
fi
echo "two releases of $(git rev-parse --short HEAD) are byte-identical: $(listing "$first/dist" | wc -l) files"
(cd "$first/dist" && sha256sum -- *)
