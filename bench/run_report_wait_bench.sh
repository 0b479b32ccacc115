#!/usr/bin/env bash
# Builds the benchmark tools in Release, makes a synthetic data folder (or reuses one) and runs a
# report on it while a second process checks a member in, first as 조회 does now, then under one
# read lock as it did before, then with no desk writing: the report's time, the longest wait of a
# check-in meanwhile, every failed one, and the time and temporary space of closing the report.
#
#   bench/run_report_wait_bench.sh [home]
#
# home: see bench/bench_home.sh. Environment: MEMBERS (100000), VISITS (5000000), SEED (1),
# CODE (401), FROM (2000-01-01), TO (2099-12-31), INTERVAL (ms between check-ins, 20),
# BUILD_DIR (<repo>/build-bench), JOBS (3).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
# shellcheck source=bench/bench_home.sh
. "$root/bench/bench_home.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target gen_data bench_report_wait bench_backup_wait -j"${JOBS:-3}"
bench_home "${1:-}"
for mode in "" --one-lock --no-writer; do
  "$build/bench/bench_report_wait" "$home" --code "${CODE:-401}" --from "${FROM:-2000-01-01}" --to "${TO:-2099-12-31}" \
    --interval "${INTERVAL:-20}" $mode || true
done
