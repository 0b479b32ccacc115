#!/usr/bin/env bash
# Builds the benchmark tools in Release, makes a synthetic data folder (or reuses one) and runs
# the check-in benchmark on a fresh copy of it, since check-ins write visits.
#
#   bench/run_checkin_bench.sh [home [copy]]
#
# home: a home folder whose Data/KestrumII.sqlite is reused when present, otherwise generated
# there; it is never written to. Without it a temporary home is made and removed afterwards.
# copy: where the writable copy goes (default <home>-checkin); it is replaced at every run, so
# every run starts from the same data, and kept afterwards for a look.
# Environment: MEMBERS (100000), VISITS (5000000), SEED (1), BUILD_DIR (<repo>/build-bench),
# JOBS (4), BENCH_ARGS (extra options for bench_checkin, e.g. "--samples 500 --time 19:30").
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build-bench}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target gen_data bench_checkin -j"${JOBS:-4}"

home="${1:-}"
if [ -z "$home" ]; then
  home="$(mktemp -d "${TMPDIR:-/tmp}/vantorel-bench.XXXXXX")"
  trap 'rm -rf -- "$home" "$home-checkin"' EXIT
fi
mkdir -p "$home"
home="$(cd "$home" && pwd)"
copy="${2:-$home-checkin}"
file="$home/Data/KestrumII.sqlite"

echo "== data folder"
if [ -s "$file" ]; then
  echo "reusing $file"
else
  "$build/bench/gen_data" "$home" --members "${MEMBERS:-100000}" --visits "${VISITS:-5000000}" --seed "${SEED:-1}"
fi
case "$(realpath -m "$copy")/" in
  "$home"/*) echo "the copy must lie outside $home" >&2; exit 2 ;;
esac

echo "== writable copy in $copy"
rm -rf -- "$copy"
mkdir -p "$copy/Data"
cp -- "$file" "$copy/Data/"
# Settings files come along; the benchmark points the alias at the copy's own data folder.
for f in Vantorel.ini alias.ini; do
  [ -f "$home/$f" ] && cp -- "$home/$f" "$copy/"
done
sync -f "$copy/Data/KestrumII.sqlite"

echo "== benchmark"
# shellcheck disable=SC2086
"$build/bench/bench_checkin" "$copy" ${BENCH_ARGS:-}
