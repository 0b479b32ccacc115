#pragma once
#include <QString>

#include <initializer_list>

class NumberBoxes;
class QLineEdit;
class QWidget;

// The amount boxes of the two entry dialogs, judged as every money box is: a negative amount is
// a correction and keeps its sign, an empty box reads 0, only the size is bounded.
void AddAmountBoxes(NumberBoxes &numbers, std::initializer_list<QLineEdit *> boxes);
double AmountIn(const QLineEdit *box); // the value of a box its NumberBoxes took

// Reading the typed date of the two entry dialogs. A box that does not hold a date is named in a
// message and gets the focus back; nothing is written then.
bool ReadDateBox(QLineEdit *box, QString &dateText); // "yyyy-MM-dd"

// Where the operator ends the entry's text: to the income or the expense box by the kind of the
// account list's current row; any other kind leaves the focus where it is.
void JumpByAccountKind(QWidget *income, QWidget *expense);
