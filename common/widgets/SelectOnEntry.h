#pragma once

class QAbstractSpinBox;
class QLineEdit;
class QString;

// Number and date boxes: entering one selects its whole text, so that what is typed replaces it
// instead of going after it ("2400020000"). Tab, Enter, a program's focus call and a click into
// the box all enter it; a click inside a box that already has the focus places the caret as
// usual, and coming back to the window returns to the caret the user left.
void selectWholeOnEntry(QLineEdit *box);
void selectWholeOnEntry(QAbstractSpinBox *box);

// Sets the text of a box that shows its value otherwise while it has the focus (amounts without
// their separators): a box whose whole text was selected has the new text selected too.
void setTextKeepingWholeSelection(QLineEdit *box, const QString &text);

// An amount box not bound to a field, drawn as the bound ones are: entering it selects it and
// drops its separators, leaving it shows them again ("30,000"); a text that is no number stays as
// typed for its dialog to refuse.
void drawAsAmountBox(QLineEdit *box);
