#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Vantorel and Brisquel need.
# Safe to run again: apt skips what is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-multimedia-dev libgl-dev
  qt6-translations-l10n  # Qt's own dialogs in Korean (common/QtKorean.cpp)
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good  # the cameras of the photo capture (V4L2)
  qt6-webengine-dev  # the SMS program's browser window
  libzip-dev zlib1g-dev libcrypto++-dev libsqlite3-dev
  libfreexl-dev  # workbooks read back by the reports' and export tests
  libicu-dev  # the lunar calendar test's second opinion
  fonts-nanum fontconfig  # the Korean fonts the screens ask for, and how Qt finds them
  ccache  # keeps object files between builds and clones (~/.cache/ccache)
  mold  # links the test programs
  libxlsxwriter-dev  # .xlsx fixtures of the SMS program's tests only
  desktop-file-utils  # the install test validates the menu entry as a desktop would
  unzip  # the backup test lists an archive as Info-ZIP reads it
  xvfb openbox  # the window-placement test runs the SMS program's windows under a real window manager
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
