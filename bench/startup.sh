#!/usr/bin/env bash
# Start-up cost of `neocap 12000 120 60`: instructions per run under callgrind, and wall time in
# one paired hyperfine run against /bin/true, an awk one-liner and GNU units.
# Usage: bench/startup.sh [neocap executable, default: the release preset's build]
# Needs valgrind, hyperfine, units, python3, file and awk; building the program, cmake and g++.
set -euo pipefail
cd "$(dirname "$0")/.."

exe=${1:-}

# Every tool is checked before anything runs, so that no figure comes out blank.
needed=(valgrind:valgrind hyperfine:hyperfine units:units python3:python3 file:file awk:mawk)
[ -n "$exe" ] || needed+=(cmake:cmake ninja:ninja-build g++:g++)
missing=()
for pair in "${needed[@]}"; do
  if ! command -v "${pair%%:*}" >/dev/null; then
    echo "bench/startup.sh: ${pair%%:*} is missing (Debian package ${pair#*:})" >&2
    missing+=("${pair#*:}")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bench/startup.sh: apt-get install -y ${missing[*]}" >&2
  exit 2
fi

if [ -z "$exe" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target neocap >/dev/null
  exe=build/release/cli/neocap
fi
exe=$(readlink -f "$exe")

# Instructions retired by one run of the command given, under callgrind; with
# --empty-environment, valgrind and the command start with no environment variables at all.
instructions() {
  local out count launcher=()
  if [ "$1" = "--empty-environment" ]; then
    launcher=(env -i)
    shift
  fi
  out=$(mktemp)
  "${launcher[@]}" "$(command -v valgrind)" --tool=callgrind --callgrind-out-file="$out" "$@" \
    >/dev/null 2>&1 || true
  count=$(awk '/^summary:/ { print $2 }' "$out")
  rm -f "$out"
  if [ -z "$count" ]; then
    echo "bench/startup.sh: callgrind counted nothing for $*" >&2
    return 1
  fi
  echo "$count"
}

with_environment=$(instructions "$exe" 12000 120 60)
empty_environment=$(instructions --empty-environment "$exe" 12000 120 60)
true_alone=$(instructions /bin/true)

echo "machine: $(uname -srm), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo "date:    $(date -u +%Y-%m-%d)"
echo "binary:  $(file -b "$exe" | cut -d, -f1-2), $(stat -c %s "$exe") bytes"
echo
echo "instructions per run (callgrind):"
echo "  neocap, this environment ($(env | wc -l) variables): $with_environment"
echo "  neocap, empty environment:  $empty_environment"
echo "  /bin/true:                  $true_alone"
echo

awk_figures='BEGIN { v = 12000; a = 120 / 1000; f = 60; z = v / a;
  printf "%.3f\n%.8f\n%.2f\n", z, 1 / (z * 6.283185308 * f / 1000000), v * a }'
results=$(mktemp)
hyperfine --shell=none --warmup 100 --runs "${RUNS:-2000}" --style none --export-json "$results" \
  -n "neocap 12000 120 60" "$exe 12000 120 60" \
  -n "/bin/true" "/bin/true" \
  -n "awk one-liner" "awk '$awk_figures'" \
  -n "units (capacitance)" "units -t '1/(2 pi 60 Hz 100000 ohm)' uF"  2>/dev/null
python3 - "$results" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["results"]
base = runs[0]["median"]
print("| command | median [ms] | mean ± σ [ms] | min [ms] | median relative to neocap |")
print("|:---|---:|---:|---:|---:|")
for r in runs:
    print(f"| `{r['command']}` | {r['median'] * 1e3:.3f} | {r['mean'] * 1e3:.3f} ± "
          f"{r['stddev'] * 1e3:.3f} | {r['min'] * 1e3:.3f} | {r['median'] / base:.2f} |")
PY
rm -f "$results"
