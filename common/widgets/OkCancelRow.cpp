/*
 * Makes the pair of buttons that dialogs confirm or cancel with, and lets a button answer Enter
 * through an event filter.
 */
#include "common/widgets/OkCancelRow.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

QHBoxLayout *OkCancelRow(QWidget *parent, QPushButton *&ok, QPushButton *&cancel)
{
    ok = new QPushButton(QStringLiteral("적용"), parent);
    cancel = new QPushButton(QStringLiteral("취소"), parent);
    // The row has no parent yet; the caller puts it into a layout of its own.
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

namespace {
class EnterPresses : public QObject
{
public:
    // The button owns its filter, so the two go together and m_button never outlives its target.
    explicit EnterPresses(QPushButton *button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_button || event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (m_button->isEnabled())
            m_button->click();
        // Enter is used up even when the button is disabled, so it does not go on to press the
        // dialog's default button.
        return true;
    }

private:
    QPushButton *m_button;
};
} // namespace

void pressOnEnter(QPushButton *button)
{
    button->installEventFilter(new EnterPresses(button));
}
