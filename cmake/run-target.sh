#!/bin/sh
# Runs a cross build's program: run-target.sh EMULATOR... -- PROGRAM ARGUMENTS...
# Under the emulator (qemu) by default, and there the differential tests take a sample of their
# generated cases (NEOCAP_DIFFERENTIAL_STRIDE). With NEOCAP_RUN_NATIVELY=1 the program runs
# directly, every case included: a static 32-bit x86 program runs on an x86-64 kernel as it is.
set -eu
emulator=
while [ $# -gt 0 ] && [ "$1" != -- ]; do
  emulator="$emulator $1"
  shift
done
[ $# -gt 0 ] || { echo "run-target.sh: no -- before the program" >&2; exit 2; }
shift
if [ "${NEOCAP_RUN_NATIVELY:-0}" = 1 ]; then
  exec "$@"
fi
NEOCAP_DIFFERENTIAL_STRIDE=8
export NEOCAP_DIFFERENTIAL_STRIDE
# shellcheck disable=SC2086  # the emulator's words, split as given
exec $emulator "$@"
