#!/usr/bin/env bash
# Installs what is missing, builds, and starts Vantorel (home folder: $VANTOREL_HOME or
# ~/.local/share/vantorel).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/bin/Vantorel "$@"
