#pragma once
#include <QString>

class QLineEdit;
class QWidget;

// Reading the typed boxes of the two entry dialogs. A box that does not hold what it should is
// named in a message and gets the focus back; nothing is written then.
bool ReadAmountBox(QLineEdit *box, double &value);  // empty reads 0
bool AmountBoxTakes(const QString &text);          // what ReadAmountBox reads without a word
bool ReadDateBox(QLineEdit *box, QString &dateText); // "yyyy-MM-dd"

// Where the operator ends the entry's text: to the income or the expense box by the kind of the
// account list's current row; any other kind leaves the focus where it is.
void JumpByAccountKind(QWidget *income, QWidget *expense);

// Entering an amount box drops its separators so the number can be typed over.
void DropSeparators(QLineEdit *box);
