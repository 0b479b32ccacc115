#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: once in the usual build (with
# the benchmarks, built but not run, so that they cannot rot unseen), once under AddressSanitizer
# and UndefinedBehaviorSanitizer (build-asan, no benchmarks, -O1 without debug information to keep
# the run short). Both builds treat compiler warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-includes.sh
JOBS=${JOBS:-$(nproc)}; [ "$JOBS" -gt 8 ] && JOBS=8
export JOBS
export QT_QPA_PLATFORM=offscreen

# Line tables are enough for a failing test's backtrace and build in about half the time of full
# debug information.
BUILD_DIR=${BUILD_DIR:-build} bash scripts/build.sh -DVANTOREL_BENCH=ON -DVANTOREL_WERROR=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
(cd "${BUILD_DIR:-build}" && ctest --output-on-failure -j "$JOBS")

SAN="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
BUILD_DIR=${ASAN_BUILD_DIR:-build-asan} bash scripts/build.sh -DVANTOREL_BENCH=OFF -DVANTOREL_WERROR=ON \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="$SAN" -DCMAKE_EXE_LINKER_FLAGS="$SAN"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd "${ASAN_BUILD_DIR:-build-asan}" && ctest --output-on-failure -j "$JOBS")
