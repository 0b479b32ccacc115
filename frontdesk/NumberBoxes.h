#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

// The number boxes of a sale dialog. A box takes only what it holds: leaving it for another
// control of its window with a text that is not such a number shows the box's message and puts
// the focus back, and nothing is computed from it; a good text runs the box's leave action (the
// totals that follow from it). Leaving for the cancel button or closing is always free.
class NumberBoxes : public QObject
{
    Q_OBJECT
public:
    using Check = std::function<bool(const QString &)>;
    NumberBoxes(QWidget *window, QWidget *cancelButton);

    void add(QLineEdit *box, Check check, const QString &message, std::function<void()> onLeave = {});

    // The box is left: false (after the message, with the focus back in the box) when its text
    // is not a number it holds; otherwise its leave action runs.
    bool leave(QLineEdit *box);
    // Before a confirmation: false at the first box that does not hold a number.
    bool checkAll();

    // The checks the desk's boxes use.
    static bool isAmount(const QString &text);  // Money::parse
    static bool isPersons(const QString &text); // Money::parseWhole

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct Box
    {
        QLineEdit *edit;
        Check check;
        QString message;
        std::function<void()> onLeave;
    };
    const Box *find(QObject *o) const;
    void refuse(const Box &b);

    QWidget *m_window;
    QWidget *m_cancel;
    QList<Box> m_boxes;
    bool m_complaining = false;
};
