#!/usr/bin/env bash
# Fails when a folder includes a folder above it. Folders depend one way:
#   app -> shell, sms -> members, frontdesk, reports, cashbook -> masterdata, members/devices
#   -> data/widgets -> data -> common/widgets -> common
# with one more rule: the plain libraries (common, data, members/devices) never include a
# widgets folder, so the devices reach only common and data; and common and data include no
# header of Qt Widgets, PrintSupport or Multimedia either (their libraries do not link them).
# Folders on one level do not include each other either (the screens reach each other through
# registered entries). An include names its folder ("data/Table.h"); a bare name is looked up
# beside the including file first, then in every folder.
set -euo pipefail
cd "$(dirname "$0")/.."

FOLDERS="app shell sms members frontdesk reports cashbook masterdata data common"

# The unit of a path: its folder, or its folder's widgets/ or devices/ library.
unit() {
  case "$1" in
    common/widgets/*) echo common/widgets ;;
    data/widgets/*) echo data/widgets ;;
    members/devices/*) echo members/devices ;;
    *) echo "${1%%/*}" ;;
  esac
}

level() {
  case "$1" in
    app) echo 9 ;;
    shell | sms) echo 8 ;;
    members | frontdesk | reports | cashbook) echo 7 ;;
    masterdata | members/devices) echo 6 ;;
    data/widgets) echo 4 ;;
    data) echo 3 ;;
    common/widgets) echo 2 ;;
    common) echo 1 ;;
    *) echo -1 ;;
  esac
}

plain() { [[ "$1" == common || "$1" == data || "$1" == members/devices ]]; }
widgets() { [[ "$1" == */widgets ]]; }

# Qt's headers of the modules that the plain libraries do not link.
qt_headers=$(qtpaths6 --query QT_INSTALL_HEADERS 2>/dev/null || qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || true)
declare -A qtwidget=() qtplain=()
for m in QtCore QtGui QtNetwork; do
  [ -n "$qt_headers" ] && [ -d "$qt_headers/$m" ] || continue
  while IFS= read -r h; do
    qtplain[$h]=1
  done < <(find "$qt_headers/$m" -maxdepth 1 -type f -printf '%f\n')
done
for m in QtWidgets QtPrintSupport QtMultimedia QtMultimediaWidgets; do
  [ -n "$qt_headers" ] && [ -d "$qt_headers/$m" ] || continue
  while IFS= read -r h; do
    [ -n "${qtplain[$h]:-}" ] || qtwidget[$h]=$m # a few old names (qaction.h) are in QtGui too
  done < <(find "$qt_headers/$m" -maxdepth 1 -type f -printf '%f\n')
done
if [ "${#qtwidget[@]}" -eq 0 ]; then
  echo "warning: Qt's headers not found; only <QtWidgets/...>-style includes are checked" >&2
fi

# Header name -> unit, for includes written without their folder.
declare -A home=()
for f in $FOLDERS; do
  [ -d "$f" ] || continue
  while IFS= read -r h; do
    home[$(basename "$h")]=$(unit "$h")
  done < <(find "$f" -name '*.h')
done

bad=0
for f in $FOLDERS; do
  [ -d "$f" ] || continue
  while IFS= read -r file; do
    me=$(unit "$file")
    mine=$(level "$me")
    while IFS= read -r inc; do
      target=""
      if [[ "$inc" == */* ]]; then
        target=$(unit "$inc")
      elif [ -e "$(dirname "$file")/$inc" ]; then
        target=$me
      else
        target=${home[$inc]:-}
      fi
      [ -n "$target" ] || continue # a system, Qt or generated file
      theirs=$(level "$target")
      [ "$theirs" -ge 0 ] || continue
      [ "$target" != "$me" ] || continue
      if [ "$theirs" -ge "$mine" ]; then
        echo "$file: includes \"$inc\" from $target/, which is not below $me/" >&2
        bad=1
      elif plain "$me" && widgets "$target"; then
        echo "$file: includes \"$inc\" from $target/, but $me/ stays below the widget libraries" >&2
        bad=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
    if [[ "$me" == common || "$me" == data ]]; then
      while IFS= read -r inc; do
        module=""
        case "$inc" in
          QtWidgets | QtWidgets/* | QtPrintSupport | QtPrintSupport/* | QtMultimedia | QtMultimedia/* \
            | QtMultimediaWidgets | QtMultimediaWidgets/*) module=${inc%%/*} ;;
          *) module=${qtwidget[$inc]:-} ;;
        esac
        if [ -n "$module" ]; then
          echo "$file: includes <$inc> of $module, which $me/ does not link" >&2
          bad=1
        fi
      done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file")
    fi
  done < <(find "$f" -name '*.cpp' -o -name '*.h')
done

if [ "$bad" -ne 0 ]; then
  echo "Include order broken: see above." >&2
  exit 1
fi
echo "Include order holds."
