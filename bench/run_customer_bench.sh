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
# SIZE=1m: a million members and 50,000,000 visits in $BENCH_DATA/1m (default ${TMPDIR:-/tmp}/vantorel-benchdata),
# made once (about 6.3 GB in about 5 minutes) and reused by every later run; SIZE=100k likewise
# (614 MB, about 20 s).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target gen_data bench_customer -j"${JOBS:-4}"

home="${1:-}"
case "${SIZE:-}" in
  1m) MEMBERS=1000000 VISITS=50000000 ;;
  100k) MEMBERS=100000 VISITS=5000000 ;;
  "") ;;
  *) echo "SIZE is 1m or 100k" >&2; exit 2 ;;
esac
if [ -z "$home" ] && [ -n "${SIZE:-}" ]; then
  home="${BENCH_DATA:-${TMPDIR:-/tmp}/vantorel-benchdata}/$SIZE"
  mkdir -p "$home"
fi
# shellcheck source=bench_home.sh
. "$root/bench/bench_home.sh"
bench_pick_home "$home"
if [ ! -s "$home/Data/KestrumII.sqlite" ] && ! grep -qi '^PATH=' "$home/alias.ini" 2>/dev/null; then
  echo "== generating a data folder in $home"
  started=$SECONDS
  "$build/bench/gen_data" "$home" --members "${MEMBERS:-100000}" --visits "${VISITS:-5000000}" --seed "${SEED:-1}"
  echo "== generated in $((SECONDS - started)) s"
fi

# A folder made by an older version gains the current schema (the benchmark itself only reads).
"$build/bench/gen_data" "$home" --upgrade-only

echo "== member screen benchmark (load average $(cut -d' ' -f1-3 /proc/loadavg))"
# shellcheck disable=SC2086
QT_QPA_PLATFORM=offscreen "$build/bench/bench_customer" "$home" ${BENCH_ARGS:-}
