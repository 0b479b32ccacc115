#!/usr/bin/env bash
# Builds the report benchmark in Release and runs every report on a synthetic data folder. By hand
# only; it is no test.
#
#   bench/run_reports_bench.sh [home]
#
# home: see bench/bench_home.sh. Environment: BUILD_DIR (<repo>/build-bench), JOBS (3), ROUNDS (3);
# PRINT=Name also prints every report unsorted and sorted by that field, CODES=401,601 runs only
# those reports and ONE_YEAR=1 only their last year, e.g.
#   MEMBERS=20000 VISITS=450000 PRINT=Name CODES=401 ONE_YEAR=1 bench/run_reports_bench.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target gen_data bench_reports -j"${JOBS:-3}"
# shellcheck source=bench_home.sh
. "$root/bench/bench_home.sh"
bench_home "${1:-}"
"$build/bench/bench_reports" "$home" --rounds "${ROUNDS:-3}" ${PRINT:+--print "$PRINT"} ${CODES:+--codes "$CODES"} \
  ${ONE_YEAR:+--one-year}
