#!/usr/bin/env bash
# The plain libraries use nothing of Qt Widgets, PrintSupport or Multimedia: no symbol they call
# is defined there. A library named after --no-widgets does not even take or keep a widget
# (common does: its registries pass the parent window through without touching it).
# Arguments: plain libraries (.a) [--no-widgets libraries] -- the Qt libraries they must not reach.
set -euo pipefail
plain=() strict=()
while [ "$1" != "--no-widgets" ] && [ "$1" != "--" ]; do plain+=("$1"); shift; done
if [ "$1" = "--no-widgets" ]; then
  shift
  while [ "$1" != "--" ]; do strict+=("$1"); shift; done
fi
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-plain.XXXXXX")
trap 'rm -rf "$work"' EXIT
for q in "$@"; do nm -D --defined-only --format=posix "$q" | cut -d' ' -f1 | sed 's/@.*//'; done | sort -u > "$work/qt"
failed=0
for lib in "${plain[@]}" "${strict[@]}"; do
  nm -u --format=posix "$lib" 2>/dev/null | cut -d' ' -f1 | sort -u > "$work/used"
  if comm -12 "$work/used" "$work/qt" | c++filt | sed "s|^|$(basename "$lib") calls |" | grep .; then failed=1; fi
done
for lib in "${strict[@]}"; do
  if nm -C "$lib" 2>/dev/null | grep -E '\bQ(Widget|PlainTextEdit|TextEdit|Dialog)\b' | sed "s|^|$(basename "$lib"): |"; then
    failed=1
  fi
done
exit $failed
