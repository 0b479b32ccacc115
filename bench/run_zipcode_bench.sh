#!/usr/bin/env bash
# Builds bench_zipcode in Release and times the road zip-code import of a generated CSV and the
# zip-code screen's town find on a full table. Its home folder is temporary.
#
#   bench/run_zipcode_bench.sh [--rows N] [--zipcodes N] [--finds N]
#
# Environment: BUILD_DIR (<repo>/build-bench), JOBS (3).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_zipcode -j"${JOBS:-3}"
"$build/bench/bench_zipcode" "$@"
