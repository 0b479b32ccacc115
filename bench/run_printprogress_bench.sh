#!/usr/bin/env bash
# Builds the print benchmark in Release and prints a report of a synthetic data folder up to its
# preview: when the progress box shows, the longest time the desk went unpainted, and how long the
# pages take. By hand only; it is no test.
#
#   bench/run_printprogress_bench.sh [home]
#
# home: see bench/bench_home.sh. Environment: BUILD_DIR (<repo>/build-bench), JOBS (3), CODE (101);
# MEMBERS=100000 VISITS=20000 for the member list of 100,000 members.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target gen_data bench_printprogress -j"${JOBS:-3}"
# shellcheck source=bench_home.sh
. "$root/bench/bench_home.sh"
bench_home "${1:-}"
"$build/bench/bench_printprogress" "$home" --code "${CODE:-101}"
