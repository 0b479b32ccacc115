#!/usr/bin/env bash
# Builds the benchmark tools in Release, makes a synthetic data folder (or reuses one) and runs
# the data-layer benchmark on it.
#
#   bench/run_data_bench.sh [home]
#
# home: a home folder to use; its Data/KestrumII.sqlite is reused when present, otherwise it is
# generated there. Without it a temporary home is made and removed afterwards (KEEP=1 keeps it).
# Environment: MEMBERS (100000), VISITS (5000000), SEED (1), BUILD_DIR (<repo>/build-bench),
# JOBS (4), BENCH_ARGS (extra options for bench_data, e.g. "--samples 200").
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"
members="${MEMBERS:-100000}"
visits="${VISITS:-5000000}"
seed="${SEED:-1}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target gen_data bench_data -j"${JOBS:-4}"

# shellcheck source=bench_home.sh
. "$root/bench/bench_home.sh"
bench_pick_home "${1:-}"
file="$home/Data/KestrumII.sqlite"

echo "== data folder"
if [ -s "$file" ]; then
  echo "reusing $file"
else
  start=$(date +%s%N)
  "$build/bench/gen_data" "$home" --members "$members" --visits "$visits" --seed "$seed"
  ms=$((($(date +%s%N) - start) / 1000000))
  printf 'generation wall time %d.%03d s\n' $((ms / 1000)) $((ms % 1000))
fi
printf 'file size %s bytes (%s)\n' "$(stat -c %s "$file")" "$(du -h "$file" | cut -f1)"

echo "== benchmark"
# shellcheck disable=SC2086
"$build/bench/bench_data" "$home" ${BENCH_ARGS:-}
