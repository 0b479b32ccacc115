#pragma once
#include <QDateEdit>

// A date edit showing "yyyy-MM-dd" with a calendar whose weeks start on Sunday. A box made with
// canBeEmpty may also hold no date at all (it then shows nothing): the period boxes of the
// clean-up commands start that way. Typing or clicking into an empty box starts from today.
class DateBox : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr, bool canBeEmpty = false);

    bool canBeEmpty() const { return m_canBeEmpty; }
    bool isEmpty() const;
    void clear() override; // empties the box (when it may be empty)
    // The date as the box shows it, "yyyy-MM-dd"; "" when empty.
    QString dateText() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void startFromToday();
    bool m_canBeEmpty;
};
