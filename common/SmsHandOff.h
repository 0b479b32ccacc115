#pragma once
#include "common/CustList.h"
#include <QList>
#include <functional>

class QWidget;

// Hands a report's recipients to the SMS program. The hand-off lives with the SMS program's side
// of the desk and sets this entry once at start-up; the analysis screen only fills the rows.
// While unset, callers tell the user that the SMS program is not available.
using SendListFn = std::function<void(QWidget *owner, const QList<CustList::Row> &rows)>;
SendListFn &smsSendList();
