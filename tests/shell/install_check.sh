#!/usr/bin/env bash
# Installs the build into a fresh prefix as a user would (cmake --install) and checks what a
# desktop needs: both programs in bin, the settings files the desk copies at its first start, the
# menu entry and its icon. Then starts the installed desk once to see it finds those files.
# Arguments: the build folder, the source folder.
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-install.XXXXXX")
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for p in Vantorel Brisquel; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p missing or not executable"
done
got=$(cd "$prefix/bin" && ls -A | sort | tr '\n' ' ')
[ "$got" = "Brisquel Vantorel defaults " ] || fail "bin holds more or less than the programs: $got"
for f in "$source"/common/defaults/*; do
  cmp -s "$f" "$prefix/bin/defaults/$(basename "$f")" || fail "bin/defaults/$(basename "$f") missing or differs"
done

desktop=$prefix/share/applications/vantorel.desktop
[ -f "$desktop" ] || fail "share/applications/vantorel.desktop missing"
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate missing (scripts/install-deps.sh installs it)"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the entry"
[ "$(head -n 1 "$desktop")" = "[Desktop Entry]" ] || fail "the entry does not open with [Desktop Entry]"
for line in 'Type=Application' 'Name=Vantorel' 'Name[ko]=반토렐' 'Exec=Vantorel' 'Icon=vantorel' 'Categories=Office;'; do
  grep -qxF "$line" "$desktop" || fail "the entry lacks $line"
done
icon=$prefix/share/icons/hicolor/scalable/apps/vantorel.svg
[ -f "$icon" ] || fail "share/icons/hicolor/scalable/apps/vantorel.svg missing"
grep -q '<svg' "$icon" || fail "the icon is not an SVG"

# The installed desk, started in a home of its own, copies the delivered settings into it.
# Its clock and update steps only ever reach 127.0.0.1 from this home.
home=$work/home run=$work/run
mkdir -p "$home" && mkdir -m 700 "$run"
printf '[SERVER]\nTime=127.0.0.1\nTimePort=9\nUpdate=http://127.0.0.1:9\nDownload=http://127.0.0.1:9\n[UPDATE]\nAUTO=0\n' \
  > "$home/Vantorel.ini"
# Nothing of the user's: no display, session bus or print system, and with the process scope
# it sees (and would end) only what this check started.
(cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
  HOME="$work" VANTOREL_HOME="$home" XDG_RUNTIME_DIR="$run" QT_QPA_PLATFORM=offscreen \
  CUPS_SERVER="$run/no-print-system" VANTOREL_PROCESS_SCOPE="$(basename "$work")-$$" \
  "$prefix/bin/Vantorel" >"$work/desk.log" 2>&1) &
pid=$!
for f in "$source"/common/defaults/*; do
  for _ in $(seq 200); do
    [ -s "$home/$(basename "$f")" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  cmp -s "$f" "$home/$(basename "$f")" || { cat "$work/desk.log" >&2; fail "the installed desk did not copy $(basename "$f") into its home"; }
done
echo "installed and started from $prefix"
