/*
 * Asks for the start and end of a range and closes with accept only when both texts pass the check
 * in boundRefusal. The event filter leads the keyboard from the first bound to the second and on
 * to the OK button, whose click runs apply. After acceptance the bounds are read from the two
 * edits.
 */
#include "reports/uFillter.h"
#include "common/Dialogs.h"
#include "common/widgets/OkCancelRow.h"
#include "common/widgets/SelectOnEntry.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmFillter::TFrmFillter(QWidget *owner, const QString &columnLabel) : QDialog(owner)
{
    setObjectName(QStringLiteral("TFrmFillter"));
    setWindowTitle(QStringLiteral("조건지정 [ ") + columnLabel + QStringLiteral(" ]"));
    edtStart = new QLineEdit(this);
    edtEnd = new QLineEdit(this);
    // Enter in a bound moves on (below); on a focused button it presses that button.
    auto *buttons = OkCancelRow(this, btnOk, btnCancel);
    btnOk->setDefault(true);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("시작 조건"), this), 0, 0);
    grid->addWidget(edtStart, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("종료 조건"), this), 1, 0);
    grid->addWidget(edtEnd, 1, 1);
    auto *all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TFrmFillter::apply);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit *e : {edtStart, edtEnd}) {
        selectWholeOnEntry(e); // a bound typed replaces the one proposed
        // Without the filter, Enter in the first bound would reach the dialog and press the
        // default button before the second bound was typed.
        e->installEventFilter(this);
    }
}

void TFrmFillter::apply()
{
    for (QLineEdit *e : {edtStart, edtEnd}) {
        // With no check set, the message stays empty and any text passes, an empty one included.
        const QString message = boundRefusal ? boundRefusal(e->text()) : QString();
        if (!message.isEmpty()) {
            Dlg::showMessage(message);
            e->setFocus();
            e->selectAll();
            // Stops at the first refused bound, so one message is shown per click and the start is
            // judged before the end.
            return;
        }
    }
    accept();
}

bool TFrmFillter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // The cast gives both branches one pointer type; QLineEdit and QPushButton pointers do not
    // convert to each other.
    QWidget *next = watched == edtStart ? static_cast<QWidget *>(edtEnd) : btnOk;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        next->setFocus();
        return true;
    case Qt::Key_Up:
        if (watched == edtEnd)
            edtStart->setFocus();
        // Up in the first bound is swallowed too, and the focus stays there.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
