#!/usr/bin/env bash
# Start-up cost of `neocap 12000 120 60`: instructions per run under callgrind, and wall time in
# one paired hyperfine run against /bin/true, an awk one-liner and GNU units.
# Usage: bench/startup.sh [neocap executable, default: the release preset's build]
# Needs valgrind, hyperfine, awk, units and python3 (all Debian packages).
set -euo pipefail
cd "$(dirname "$0")/.."

exe=${1:-}
if [ -z "$exe" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target neocap >/dev/null
  exe=build/release/cli/neocap
fi
exe=$(readlink -f "$exe")

instructions() {  # instructions retired by one run of the command given
  local out
  out=$(mktemp)
  valgrind --tool=callgrind --callgrind-out-file="$out" "$@" >/dev/null 2>&1
  awk '/^summary:/ { print $2 }' "$out"
  rm -f "$out"
}

echo "machine: $(uname -srm), $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
echo "date:    $(date -u +%Y-%m-%d)"
echo "binary:  $(file -b "$exe" | cut -d, -f1-2), $(stat -c %s "$exe") bytes"
echo
echo "instructions per run (callgrind):"
echo "  neocap, this environment ($(env | wc -l) variables): $(instructions "$exe" 12000 120 60)"
echo "  neocap, empty environment:  $(env -i "$(command -v valgrind)" --tool=callgrind \
  --callgrind-out-file=/dev/stdout "$exe" 12000 120 60 2>/dev/null | awk '/^summary:/ { print $2 }')"
echo "  /bin/true:                  $(instructions /bin/true)"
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
