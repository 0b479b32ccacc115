#pragma once
#include "common/Money.h"
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

// The number boxes of a sale dialog. A box takes only what its rule takes: leaving it for another
// control of its window with a text that is no such number shows why and puts the focus back,
// and nothing is computed from it; a good text runs the box's leave action (the totals that
// follow from it) on the value as typed. Leaving for the cancel button or closing is always free.
class NumberBoxes : public QObject
{
    Q_OBJECT
public:
    NumberBoxes(QWidget *window, QWidget *cancelButton);

    // label names the box in the messages of its rule; notANumber is its message for a text
    // that is no number at all.
    void add(QLineEdit *box, const QString &label, const Money::Rule &rule, const QString &notANumber,
             std::function<void()> onLeave = {});

    // The box is left: false (after the message, with the focus back in the box) when its text
    // is not taken; otherwise its leave action runs.
    bool leave(QLineEdit *box);
    // Before a confirmation: false at the first box whose text is not taken.
    bool checkAll();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Box
    {
        QLineEdit *edit;
        QString label;
        Money::Rule rule;
        QString notANumber;
        std::function<void()> onLeave;
    };
    const Box *find(QObject *o) const;
    // Why the box does not take text; empty when it does.
    static QString refusal(const Box &b, const QString &text);
    void refuse(const Box &b, const QString &message);

    QWidget *m_window;
    QWidget *m_cancel;
    QList<Box> m_boxes;
    bool m_complaining = false;
};
