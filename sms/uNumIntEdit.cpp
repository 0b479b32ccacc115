/*
 * Holds a bounded whole number in a line edit whose text is its only store: there is no separate
 * value field. Each key press is tried on a candidate text before QLineEdit gets it, and
 * readNumber and Value turn the text back into a number. Gaining focus swaps the grouped form for
 * plain digits, and losing it restores the grouping.
 */
#include "sms/uNumIntEdit.h"
#include "common/Dialogs.h"
#include "common/widgets/SelectOnEntry.h"
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>

TNumIntEdit::TNumIntEdit(QWidget *parent) : QLineEdit(parent), m_dec(QLocale().decimalPoint().at(0))
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValue(0);
    selectWholeOnEntry(this);
}

qint64 TNumIntEdit::readNumber(const QString &text, QChar dec)
{
    QString kept;
    for (QChar c : text) {
        if (c == u',' || c == u' ')
            continue;
        if (!(c.isDigit() && c.unicode() < 128) && c != u'-' && c != dec && c != u'.')
            return 0;
        kept += c;
    }
    const qsizetype cut = kept.indexOf(dec);
    if (cut >= 0)
        kept.truncate(cut);
    bool ok = false;
    // With a point as separator, "1,234.56" gives 1234. An empty text, a misplaced minus as in
    // "1-2" and a number beyond 64 bits all fail to convert and give 0.
    const qint64 v = kept.toLongLong(&ok);
    return ok ? v : 0;
}

qint64 TNumIntEdit::Value() const
{
    const QString t = text();
    qint64 v = 0;
    if (!(t.isEmpty() || t == QLatin1String("-") || t == QString(m_dec)))
        v = readNumber(t, m_dec);
    // The bounds apply to an empty box too: with Min at 10 it reads as 10, not 0.
    return qBound(m_min, v, m_max);
}

QString TNumIntEdit::grouped(qint64 v) const
{
    QLocale l;
    // Digits only adds decimals to the display: in an English locale 1234 with two digits shows as
    // 1,234.00.
    return m_digits > 0 ? l.toString(double(v), 'f', m_digits) : l.toString(v);
}

QString TNumIntEdit::plain(qint64 v) const
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return m_digits > 0 ? l.toString(double(v), 'f', m_digits) : l.toString(v);
}

void TNumIntEdit::showError() const
{
    // The default text is a marker for silence: values are still corrected, but without a message.
    if (m_errorMessage != QLatin1String("[No Text]"))
        Dlg::showMessage(m_errorMessage);
}

void TNumIntEdit::setValue(qint64 value)
{
    if (value > m_max) {
        showError();
        value = m_max;
    }
    if (value < m_min) {
        showError();
        value = m_min;
    }
    setText(grouped(value));
}

void TNumIntEdit::setDigits(int digits)
{
    digits = qBound(0, digits, 18);
    if (digits == m_digits)
        return;
    const qint64 v = Value();
    m_digits = digits;
    setValue(v);
}

void TNumIntEdit::setMin(qint64 min)
{
    if (min == m_min)
        return;
    if (min > m_max) {
        Dlg::showMessage(QStringLiteral("Min-Value has to be less than or equal to Max-Value !"));
        min = m_max;
    }
    // Read without clamping and set after the bound has changed, so a 5 under a new Min of 10
    // takes setValue's error path and becomes 10.
    const qint64 v = readNumber(text(), m_dec);
    m_min = min;
    setValue(v);
}

void TNumIntEdit::setMax(qint64 max)
{
    if (max == m_max)
        return;
    if (max < m_min) {
        Dlg::showMessage(QStringLiteral("Max-Value has to be greater than or equal to Min-Value !"));
        max = m_min;
    }
    const qint64 v = readNumber(text(), m_dec);
    m_max = max;
    setValue(v);
}

void TNumIntEdit::refuseWith(qint64 bound)
{
    showError();
    setText(grouped(bound));
    selectAll();
}

void TNumIntEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    if (typed.size() != 1 || typed.at(0).unicode() < 32) {
        QLineEdit::keyPressEvent(event);
        if (event->key() == Qt::Key_Up)
            focusPreviousChild();
        else if (event->key() == Qt::Key_Down)
            focusNextChild();
        return;
    }
    const QChar c = typed.at(0);
    QString rest = text();
    int pos = cursorPosition();
    // The typed character replaces the selection, so the check must too: in 1250 with 25 selected,
    // typing 7 gives the candidate 170.
    if (hasSelectedText()) {
        pos = selectionStart();
        rest.remove(pos, selectedText().size());
    }
    const QString candidate = rest.left(pos) + c + rest.mid(pos);
    auto reject = [event] { event->accept(); };

    const bool digit = c.isDigit() && c.unicode() < 128;
    if (!digit && c != m_dec && c != u'-')
        return reject();
    if (c == m_dec && rest.contains(m_dec))
        return reject();
    if (c == u'-' && (rest.contains(u'-') || m_min >= 0))
        return reject();
    if (c == m_dec && m_digits == 0)
        return reject();
    const qsizetype decAt = candidate.indexOf(m_dec);
    if (decAt >= 0 && candidate.size() - decAt - 1 > m_digits)
        return reject();
    if (c == u'-' && !candidate.startsWith(u'-'))
        return reject();
    if (candidate == QLatin1String("-")) {
        // A lone minus is no number, so a 0 is added and selected; the next digit replaces it, and
        // typing 5 gives -5. The separator below is completed to a selected decimal in the same
        // way.
        setText(QStringLiteral("-0"));
        setSelection(1, 1);
        return reject();
    }
    if (candidate == QString(m_dec)) {
        setText(QStringLiteral("0") + m_dec + QStringLiteral("0"));
        setSelection(2, 1);
        return reject();
    }
    const qint64 v = readNumber(candidate, m_dec);
    if (v < m_min)
        return refuseWith(m_min), reject();
    if (v > m_max)
        return refuseWith(m_max), reject();
    QLineEdit::keyPressEvent(event);
}

void TNumIntEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // A plain setText would drop the selection made on entry.
    setTextKeepingWholeSelection(this, plain(Value()));
}

void TNumIntEdit::focusOutEvent(QFocusEvent *event)
{
    // Done before the base handler, which emits editingFinished, so listeners find the bounded,
    // grouped text.
    setText(grouped(Value()));
    QLineEdit::focusOutEvent(event);
}
