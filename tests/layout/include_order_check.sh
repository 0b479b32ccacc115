#!/usr/bin/env bash
# scripts/check-includes.sh on a small tree of the same folders: each case adds one include line
# to one file and says whether the check must pass or fail. Last, the repository itself.
# Arguments: the source folder.
set -uo pipefail
source=$1
check=$source/scripts/check-includes.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/vantorel-includes.XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

for h in common/Util.h common/widgets/Box.h data/Table.h data/widgets/Grid.h members/devices/Port.h \
  members/devices/widgets/Memo.h members/Screen.h masterdata/Lists.h frontdesk/Desk.h shell/Main.h; do
  mkdir -p "$work/$(dirname "$h")" && echo '#pragma once' > "$work/$h"
done

# expected   file                         include line
cases='
pass common/a.cpp                 #include "common/Util.h"
pass common/a.cpp                 #include "Util.h"
pass common/a.cpp                 #include "./Util.h"
pass common/a.cpp                 #include <QString>
pass data/a.cpp                   #include <common/Util.h>
pass data/widgets/a.cpp           #include "../Table.h"
pass members/a.cpp                #include "devices/widgets/Memo.h"
pass members/devices/widgets/a.h  #include <QPlainTextEdit>
pass shell/a.cpp                  #include "../frontdesk/Desk.h"
fail common/a.cpp                 #include "../data/Table.h"
fail common/a.cpp                 #include"../data/Table.h"
fail common/a.cpp                 #include <data/Table.h>
fail common/a.cpp                 #include "data/Table.h"
fail common/a.cpp                 #include "Table.h"
fail common/a.cpp                 #include "../data/NotYetWritten.h"
fail common/a.cpp                 #  include "widgets/Box.h"
fail common/a.cpp                 #include <QWidget>
fail data/a.cpp                   #include "./widgets/Grid.h"
fail data/a.cpp                   #include <QtPrintSupport/QPrinter>
fail members/devices/a.cpp        #include <QWidget>
fail members/devices/a.cpp        #include <QtWidgets/QPlainTextEdit>
fail members/devices/a.cpp        #include "widgets/Memo.h"
fail members/devices/a.cpp        #include "../../data/widgets/Grid.h"
fail members/devices/widgets/a.h  #include "../../Screen.h"
fail frontdesk/a.cpp              #include "../members/Screen.h"
fail masterdata/a.cpp             #include "members/devices/Port.h"
'
while read -r want file line; do
  [ -n "$want" ] || continue
  echo "$line" > "$work/$file"
  if bash "$check" "$work" >/dev/null 2>&1; then got=pass; else got=fail; fi
  rm -f "$work/$file"
  if [ "$got" != "$want" ]; then
    echo "FAIL: $line in $file: the check says $got, expected $want" >&2
    failed=1
  fi
done <<< "$cases"

bash "$check" "$source" >/dev/null || { echo "FAIL: the repository breaks the order" >&2; failed=1; }
exit $failed
