#!/usr/bin/env bash
# Builds the cash-book benchmark in Release and runs it on a home folder of its own; the book
# (200,000 entries over ten years unless ENTRIES says otherwise) is made there at the first run
# and reused after.
#
#   bench/run_cashbook_bench.sh [home]
#
# Environment: ENTRIES (200000), RUNS (7), BUILD_DIR (<repo>/build-bench), JOBS (3),
# BENCH_ARGS (extra options for bench_cashbook, e.g. "--pdf").
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target bench_cashbook -j"${JOBS:-3}"

home="${1:-}"
if [ -z "$home" ]; then
  home="$(mktemp -d "${TMPDIR:-/tmp}/vantorel-cashbook.XXXXXX")"
  trap 'rm -rf -- "$home"' EXIT
fi
# shellcheck disable=SC2086
"$build/bench/bench_cashbook" "$home" --entries "${ENTRIES:-200000}" --runs "${RUNS:-7}" ${BENCH_ARGS:-}
