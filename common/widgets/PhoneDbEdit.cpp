/*
 * Puts the dashes into a telephone number while it is typed. FormatPhone strips the old dashes and
 * cuts the digits anew by a table of group sizes, so the grouping can change with each digit. The
 * edit box runs it on loading and after every edit by the user, and keeps the stored text apart
 * from the shown one.
 */
#include "common/widgets/PhoneDbEdit.h"
#include <QKeyEvent>
#include <QStringList>

namespace {

// Group sizes by length (index), "" for lengths shown without dashes.
const char *const kLocal[] = {"", "", "", "", "31", "32", "33", "34", "44", "", "", ""};
const char *const kSeoul[] = {"", "", "", "21", "22", "23", "231", "232", "233", "234", "244", ""};
// Each digit is the size of one group: 11 characters starting "010" take "344", so 01012345678
// becomes 010-1234-5678.
const char *const kArea[] = {"", "", "", "", "31", "32", "33", "331", "332", "333", "334", "344"};
const int kTableSize = 12;

} // namespace

QString FormatPhone(const QString &text)
{
    QString d = text;
    d.remove(QLatin1Char('-'));
    if (d.isEmpty())
        return {};
    const int len = int(d.size());
    // The tables end at 11 characters; a longer number has no entry and would read past them.
    if (len >= kTableSize)
        return d;
    const char *groups = !d.startsWith(QLatin1Char('0')) ? kLocal[len]
                         : d.startsWith(QLatin1String("02")) ? kSeoul[len]
                                                             : kArea[len];
    if (!*groups)
        return d;
    QStringList parts;
    int at = 0;
    for (const char *g = groups; *g; ++g) {
        parts << d.mid(at, *g - '0');
        at += *g - '0';
    }
    return parts.join(QLatin1Char('-'));
}

TPhoneDBEdit::TPhoneDBEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // textEdited comes only from the user (typing, pasting, cutting, undo), never from setText.
    connect(this, &QLineEdit::textEdited, this, [this] { PhoneChange(); });
}

void TPhoneDBEdit::setStoredText(const QString &text)
{
    // The text is kept as it was given, with or without dashes, so merely showing a record does
    // not alter its value.
    m_stored = text;
    setText(FormatPhone(text));
    setCursorPosition(int(this->text().size()));
}

QString TPhoneDBEdit::PData() const
{
    QString d = text();
    d.remove(QLatin1Char('-'));
    return d;
}

void TPhoneDBEdit::keyPressEvent(QKeyEvent *event)
{
    // Punctuation and letters never reach the number; digits, blanks, control keys and
    // characters beyond ASCII do.
    const QString t = event->text();
    // Keys held with Ctrl, Alt or Meta go on to the line edit, so its shortcuts keep working.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!shortcut && t.size() == 1) {
        const ushort c = t.at(0).unicode();
        if ((c >= 33 && c <= 47) || (c >= 58 && c <= 126)) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TPhoneDBEdit::PhoneChange()
{
    // setText does not emit textEdited, so this does not call itself again. From here on the
    // stored text carries the dashes too.
    setText(FormatPhone(text()));
    setCursorPosition(int(text().size()));
    m_stored = text();
    emit edited(m_stored);
}
