#!/usr/bin/env bash
# Fails when a folder includes a folder above it. Folders depend one way:
#   app -> shell, sms -> members, frontdesk, reports, cashbook -> members/devices/widgets
#   -> masterdata, members/devices -> data/widgets -> data -> common/widgets -> common
# with one more rule: the plain libraries (common, data, members/devices) never include a
# widgets folder, nor a header of Qt Widgets, PrintSupport or Multimedia (their libraries do not
# link them). Folders on one level do not include each other either (the screens reach each other
# through registered entries).
# Every spelling counts: "data/Table.h", <data/Table.h>, "../data/Table.h", "./Table.h". A quoted
# name is looked up beside the including file first, then from the top folder; a bare name found
# in neither is taken for the header of that name anywhere in the tree.
# Usage: check-includes.sh [top folder], the repository by default.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

FOLDERS="app shell sms members frontdesk reports cashbook masterdata data common"
present=()
for f in $FOLDERS; do [ -d "$f" ] && present+=("$f"); done
[ ${#present[@]} -gt 0 ] || { echo "no source folders here" >&2; exit 1; }

lists=$(mktemp -d)
trap 'rm -rf "$lists"' EXIT
find "${present[@]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' -o -name '*.inc' \) \
  | sort > "$lists/files"

# Qt's headers of the modules that the plain libraries do not link ("name module" lines). A few
# old names (qaction.h) are in QtGui too and stay allowed.
qt_headers=$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || true)
: > "$lists/qt"
if [ -n "$qt_headers" ]; then
  for m in QtCore QtGui QtNetwork; do
    [ -d "$qt_headers/$m" ] && find "$qt_headers/$m" -maxdepth 1 -type f -printf '%f -\n' >> "$lists/qt"
  done
  for m in QtWidgets QtPrintSupport QtMultimedia QtMultimediaWidgets; do
    [ -d "$qt_headers/$m" ] && find "$qt_headers/$m" -maxdepth 1 -type f -printf "%f $m\n" >> "$lists/qt"
  done
fi
if ! grep -q -v ' -$' "$lists/qt"; then
  echo "warning: Qt's headers not found; only <QtWidgets/...>-style includes are checked" >&2
fi

# One pass over every file: the lists first, then each source's include lines.
xargs awk -v FILES="$lists/files" -v QT="$lists/qt" '
function unit(p) {
  if (p ~ /^common\/widgets\//) return "common/widgets"
  if (p ~ /^data\/widgets\//) return "data/widgets"
  if (p ~ /^members\/devices\/widgets\//) return "members/devices/widgets"
  if (p ~ /^members\/devices\//) return "members/devices"
  sub(/\/.*/, "", p)
  return p
}
function level(u) { return (u in LEVEL) ? LEVEL[u] : -1 }
function plain(u) { return u == "common" || u == "data" || u == "members/devices" }
# "a/./b/../c" -> "a/c"; "" when it climbs above the top folder.
function norm(p,    n, i, k, part, out, stack) {
  n = split(p, part, "/")
  k = 0
  for (i = 1; i <= n; i++) {
    if (part[i] == "" || part[i] == ".") continue
    if (part[i] == "..") { if (k == 0) return ""; k--; continue }
    stack[++k] = part[i]
  }
  out = ""
  for (i = 1; i <= k; i++) out = out (i > 1 ? "/" : "") stack[i]
  return out
}
function known(p,    u) { u = unit(p); return p != "" && (u in LEVEL) }
# The unit an include reaches, or "" for a system, Qt or generated header.
function target(file, inc, quoted,    dir, p, base) {
  dir = file; sub(/\/[^\/]*$/, "", dir)
  if (quoted) {
    p = norm(dir "/" inc)
    if (p in FILE) return unit(p)
  }
  p = norm(inc)
  if (p in FILE) return unit(p)
  # A header not (yet) written still names its folder.
  if (quoted && inc ~ /^\.\.?\//) { p = norm(dir "/" inc); if (known(p)) return unit(p) }
  if (inc ~ /\// && known(norm(inc))) return unit(norm(inc))
  if (quoted && inc !~ /\//) {
    if ((dir "/" inc) in FILE) return unit(dir "/" inc)
    if (inc in HOME) return HOME[inc]
  }
  return ""
}
BEGIN {
  LEVEL["app"] = 10
  LEVEL["shell"] = 9; LEVEL["sms"] = 9
  LEVEL["members"] = 8; LEVEL["frontdesk"] = 8; LEVEL["reports"] = 8; LEVEL["cashbook"] = 8
  LEVEL["members/devices/widgets"] = 7
  LEVEL["masterdata"] = 6; LEVEL["members/devices"] = 6
  LEVEL["data/widgets"] = 4
  LEVEL["data"] = 3
  LEVEL["common/widgets"] = 2
  LEVEL["common"] = 1
  while ((getline line < FILES) > 0) {
    FILE[line] = 1
    if (line ~ /\.(h|hpp)$/) { b = line; sub(/.*\//, "", b); HOME[b] = unit(line) }
  }
  while ((getline line < QT) > 0) {
    split(line, w, " ")
    if (w[2] == "-") QTPLAIN[w[1]] = 1
    else if (!(w[1] in QTPLAIN)) QTWIDGET[w[1]] = w[2]
  }
  bad = 0
}
/^[ \t]*#[ \t]*include[ \t]*["<]/ {
  s = $0
  sub(/^[ \t]*#[ \t]*include[ \t]*/, "", s)
  quoted = substr(s, 1, 1) == "\""
  close_ = quoted ? "\"" : ">"
  s = substr(s, 2)
  i = index(s, close_)
  if (i == 0) next
  inc = substr(s, 1, i - 1)
  shown = quoted ? "\"" inc "\"" : "<" inc ">"
  me = unit(FILENAME)
  t = target(FILENAME, inc, quoted)
  if (t != "" && t != me && level(t) >= 0) {
    if (level(t) >= level(me)) {
      printf "%s:%d: includes %s from %s/, which is not below %s/\n", FILENAME, FNR, shown, t, me > "/dev/stderr"
      bad = 1
    } else if (plain(me) && t ~ /widgets$/) {
      printf "%s:%d: includes %s from %s/, but %s/ stays below the widget libraries\n", FILENAME, FNR, shown, t, me > "/dev/stderr"
      bad = 1
    }
  }
  if (t == "" && plain(me)) {
    module = ""
    if (inc ~ /^(QtWidgets|QtPrintSupport|QtMultimedia|QtMultimediaWidgets)(\/|$)/) { module = inc; sub(/\/.*/, "", module) }
    else if (inc in QTWIDGET) module = QTWIDGET[inc]
    if (module != "") {
      printf "%s:%d: includes %s of %s, which %s/ does not link\n", FILENAME, FNR, shown, module, me > "/dev/stderr"
      bad = 1
    }
  }
}
END { exit bad }
' < "$lists/files" || {
  echo "Include order broken: see above." >&2
  exit 1
}
echo "Include order holds."
