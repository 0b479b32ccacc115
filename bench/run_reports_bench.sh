#!/usr/bin/env bash
# Builds the report benchmark in Release and runs every report on a home folder's data, which is
# generated there first when missing. By hand only; it is no test.
#
#   bench/run_reports_bench.sh home
#
# Environment: MEMBERS (100000), VISITS (5000000), SEED (1), BUILD_DIR (<repo>/build-bench),
# JOBS (3), ROUNDS (3).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 home" >&2; exit 2; }
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target gen_data bench_reports -j"${JOBS:-3}"
[ -s "$1/Data/KestrumII.sqlite" ] ||
  "$build/bench/gen_data" "$1" --members "${MEMBERS:-100000}" --visits "${VISITS:-5000000}" --seed "${SEED:-1}"
"$build/bench/bench_reports" "$1" --rounds "${ROUNDS:-3}"
