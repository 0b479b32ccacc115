/*
 * Asks for one line of text in a modal dialog of fixed size. The constructor makes the controls,
 * and buildLayout then places them by hand, in units taken from the default font, and centres the
 * window. InputQuery and InputBox do not open the dialog themselves but pass the question to the
 * Dlg service.
 */
#include "common/widgets/InputQuery.h"
#include "common/widgets/CaptionFit.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "common/widgets/CentreOnScreen.h"
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {
const int kMaxLength = 255;

// Average character width and height of a font: the layout unit of the prompt.
QSize averageCharSize(const QFont &font)
{
    QString sample;
    for (char c = 'A'; c <= 'Z'; ++c)
        sample.append(QLatin1Char(c));
    for (char c = 'a'; c <= 'z'; ++c)
        sample.append(QLatin1Char(c));
    const QFontMetrics fm(font);
    // The sample holds 52 letters, so the division gives their mean width, rounded down to whole
    // pixels.
    return {fm.horizontalAdvance(sample) / 52, fm.height()};
}
} // namespace

InputQueryDialog::InputQueryDialog(const QString &caption, const QString &prompt, const QString &value,
                                   bool masked, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    // The caption must be set before buildLayout, which reads it back through CaptionWidth to find
    // the dialog's width.
    setWindowTitle(caption);
    m_label = new QLabel(this);
    m_edit = new QLineEdit(this);
    m_ok = new QPushButton(QStringLiteral("적용"), this);
    m_cancel = new QPushButton(QStringLiteral("취소"), this);

    m_edit->setMaxLength(kMaxLength);
    m_edit->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    m_edit->setText(value);
    m_edit->selectAll();

    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    // An autoDefault button becomes the default while it has the focus; "취소" is kept out of that,
    // so Enter stays with "적용".
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    buildLayout(prompt);
    m_edit->setFocus();
}

void InputQueryDialog::buildLayout(const QString &prompt)
{
    // Boxes are sized by the default font, the texts drawn in "굴림" 10 inside them.
    const QSize unit = averageCharSize(font());
    const int x = unit.width();
    const int y = unit.height();
    setFont(KorFont::gulim(10));

    m_label->setWordWrap(true);
    m_label->setText(prompt);
    // Across, sizes are quarters of the average width, and down, eighths of the height.
    // Multiplying first keeps the fractions: with x = 7, 50 * x / 4 is 87, while 50 * (x / 4)
    // would be 50.
    const int labelLeft = 8 * x / 4;
    const int labelTop = 8 * y / 8;
    const int maxLabelWidth = 164 * x / 4;
    const QRect textRect = QFontMetrics(font()).boundingRect(QRect(0, 0, maxLabelWidth, 10000),
                                                             Qt::TextWordWrap, prompt);
    // A caption wider than the prompt widens the dialog; its contents stay centred.
    const int width = qMax(180 * x / 4, CaptionWidth(this));
    // With x = 6 the plain width is 270; a caption that needs 330 moves every control 30 to the
    // right.
    const int shift = (width - 180 * x / 4) / 2;
    m_label->setGeometry(shift + labelLeft, labelTop, qMin(textRect.width(), maxLabelWidth), textRect.height());

    const int editTop = labelTop + textRect.height() + 5;
    const int editHeight = m_edit->sizeHint().height();
    m_edit->setGeometry(shift + labelLeft, editTop, 164 * x / 4, editHeight);

    const int buttonTop = editTop + editHeight + 15;
    const int buttonWidth = 50 * x / 4;
    const int buttonHeight = 14 * y / 8;
    m_ok->setGeometry(shift + 38 * x / 4, buttonTop, buttonWidth, buttonHeight);
    m_cancel->setGeometry(shift + 92 * x / 4, buttonTop, buttonWidth, buttonHeight);

    // The height follows from the wrapped prompt, so a longer prompt pushes the edit box and
    // buttons down and the dialog grows with it.
    setFixedSize(width, buttonTop + buttonHeight + 13);
    CentreOnScreen(*this);
}

bool InputQueryDialog::run(QWidget *parent, const QString &caption, const QString &prompt, QString &value,
                           bool masked)
{
    InputQueryDialog dlg(caption, prompt, value, masked, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    value = dlg.edit()->text();
    return true;
}

bool InputQuery(const QString &caption, const QString &prompt, QString &value, bool masked)
{
    return Dlg::inputQuery(caption, prompt, value, masked);
}

QString InputBox(const QString &caption, const QString &prompt, const QString &def, bool masked)
{
    // A true answer gives back whatever value holds, even an empty text; def comes back only on
    // false.
    QString value = def;
    return Dlg::inputQuery(caption, prompt, value, masked) ? value : def;
}
