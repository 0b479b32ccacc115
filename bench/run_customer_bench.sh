#!/usr/bin/env bash
# Builds the member screen benchmark in Release and runs it offscreen on a synthetic data folder
# (made with gen_data when the home holds none yet).
#
#   bench/run_customer_bench.sh [home]
#
# home: a home folder whose alias (or Data/ folder) holds KestrumII.sqlite; it is only read, the
# benchmark works in a home of its own. Without it a temporary home is generated and removed
# afterwards (KEEP=1 keeps it).
# Environment: MEMBERS (100000), VISITS (5000000), SEED (1), BUILD_DIR (<repo>/build-bench),
# JOBS (4), BENCH_ARGS (extra options for bench_customer, e.g. "--searches 50 --screen 1920x1080").
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target gen_data bench_customer -j"${JOBS:-4}"

home="${1:-}"
if [ -z "$home" ]; then
  home="$(mktemp -d "${TMPDIR:-/tmp}/vantorel-bench.XXXXXX")"
  if [ "${KEEP:-0}" != 1 ]; then
    trap 'rm -rf -- "$home"' EXIT
  else
    echo "keeping $home"
  fi
fi
if [ ! -s "$home/Data/KestrumII.sqlite" ] && ! grep -qi '^PATH=' "$home/alias.ini" 2>/dev/null; then
  echo "== generating a data folder in $home"
  "$build/bench/gen_data" "$home" --members "${MEMBERS:-100000}" --visits "${VISITS:-5000000}" --seed "${SEED:-1}"
fi

echo "== member screen benchmark (load average $(cut -d' ' -f1-3 /proc/loadavg))"
# shellcheck disable=SC2086
QT_QPA_PLATFORM=offscreen "$build/bench/bench_customer" "$home" ${BENCH_ARGS:-}
