#pragma once
#include <QVariant>
#include <QVector>

class QBoxLayout;
class QDialog;
class QPushButton;
class Table;

// What the two dialogs on a one-row table (settings, business details) share.
// Puts the row in edit state, or appends it when the table is still empty. Returns the row's
// values as the dialog opens on them, in field order.
QVector<QVariant> EditSingleRow(Table *table);
// Posts the row, inside the caller's write. A row appended on an empty table while another desk
// stored one meanwhile makes no second row: what the user changed from opened goes into the
// stored row. Returns the rowid of the row that holds the user's values now.
qint64 PostSingleRow(Table *table, const QVector<QVariant> &opened);
// The "적용" and "취소" buttons at the right of a row, named btnOk and btnCancel.
QBoxLayout *SingleRowButtons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel);
