#!/usr/bin/env bash
# Fails when a folder includes a folder above it. Folders depend one way:
#   app -> shell, sms -> members, frontdesk, reports, cashbook -> masterdata -> data -> common
# Folders on one level do not include each other either (the screens reach each other through
# registered entries). An include names its folder ("data/Table.h"); a bare name is looked up
# beside the including file first, then in every folder.
set -euo pipefail
cd "$(dirname "$0")/.."

FOLDERS="app shell sms members frontdesk reports cashbook masterdata data common"

level() {
  case "$1" in
    app) echo 5 ;;
    shell | sms) echo 4 ;;
    members | frontdesk | reports | cashbook) echo 3 ;;
    masterdata) echo 2 ;;
    data) echo 1 ;;
    common) echo 0 ;;
    *) echo -1 ;;
  esac
}

# Header name -> folder, for includes written without their folder.
declare -A home=()
for f in $FOLDERS; do
  [ -d "$f" ] || continue
  while IFS= read -r h; do
    home[$(basename "$h")]=$f
  done < <(find "$f" -name '*.h')
done

bad=0
for f in $FOLDERS; do
  [ -d "$f" ] || continue
  mine=$(level "$f")
  while IFS= read -r file; do
    while IFS= read -r inc; do
      target=""
      if [[ "$inc" == */* ]]; then
        target=${inc%%/*}
      elif [ -e "$(dirname "$file")/$inc" ]; then
        target=$f
      else
        target=${home[$inc]:-}
      fi
      [ -n "$target" ] || continue # a system, Qt or generated file
      theirs=$(level "$target")
      [ "$theirs" -ge 0 ] || continue
      if [ "$target" != "$f" ] && [ "$theirs" -ge "$mine" ]; then
        echo "$file: includes \"$inc\" from $target/, which is not below $f/" >&2
        bad=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done < <(find "$f" -name '*.cpp' -o -name '*.h')
done

if [ "$bad" -ne 0 ]; then
  echo "Include order broken: see above." >&2
  exit 1
fi
echo "Include order holds."
