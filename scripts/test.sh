#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/check-includes.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
JOBS=$(nproc); [ "$JOBS" -gt 8 ] && JOBS=8
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j "$JOBS"
