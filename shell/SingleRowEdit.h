#pragma once

class QBoxLayout;
class QDialog;
class QPushButton;
class Table;

// What the two dialogs on a one-row table (settings, business details) share.
// Puts the row in edit state, or appends it when the table is still empty.
void EditSingleRow(Table *table);
// The "적용" and "취소" buttons at the right of a row, named btnOk and btnCancel.
QBoxLayout *SingleRowButtons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel);
