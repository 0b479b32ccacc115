# Sourced by the benchmark scripts: picks the home folder ($1, or a temporary one removed at exit
# unless KEEP=1) into $home and fills its data folder with gen_data when it holds no database.
# Needs $build; uses MEMBERS (100000), VISITS (5000000), SEED (1).
bench_home() {
  bench_pick_home "${1:-}"
  if [ ! -s "$home/Data/KestrumII.sqlite" ]; then
    "$build/bench/gen_data" "$home" --members "${MEMBERS:-100000}" --visits "${VISITS:-5000000}" --seed "${SEED:-1}"
  fi
}

# Only the first half: $home is $1, or a temporary folder removed at exit unless KEEP=1.
bench_pick_home() {
  home="${1:-}"
  if [ -z "$home" ]; then
    home="$(mktemp -d "${TMPDIR:-/tmp}/vantorel-bench.XXXXXX")"
    if [ "${KEEP:-0}" != 1 ]; then
      trap 'rm -rf -- "$home"' EXIT
    else
      echo "keeping $home"
    fi
  fi
}
