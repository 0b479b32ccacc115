#!/usr/bin/env bash
# Builds the benchmark tools in Release, makes a synthetic data folder (or reuses one) and backs
# it up while a second process checks a member in: the backup's time, the longest wait of a
# check-in meanwhile and every failed one.
#
#   bench/run_backup_wait_bench.sh [home]
#
# home: a home folder to use; its Data/KestrumII.sqlite is reused when present, otherwise it is
# generated there. Without it a temporary home is made and removed afterwards (KEEP=1 keeps it).
# Environment: MEMBERS (100000), VISITS (5000000), SEED (1), INTERVAL (ms between check-ins, 20),
# BACKUPS (1), BUILD_DIR (<repo>/build-bench), JOBS (3).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
# shellcheck source=bench/bench_home.sh
. "$root/bench/bench_home.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target gen_data bench_backup_wait -j"${JOBS:-3}"
bench_home "${1:-}"
"$build/bench/bench_backup_wait" "$home" --interval "${INTERVAL:-20}" --backups "${BACKUPS:-1}"
