#pragma once
#include "common/widgets/DateEdit.h"

// The date box of the period dialogs: a date edit that starts on today, or, made with
// canBeEmpty, may also hold no date at all (it then shows nothing): the period boxes of the
// clean-up commands start that way. The date is typed as it is shown ("2026-11-30") or as its
// digits ("20261130"); Up and Down step it by a day (from today in an empty box). What is typed is
// checked when the dialog is confirmed (checkTyped).
class DateBox : public TDateEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr, bool canBeEmpty = false);

    bool canBeEmpty() const { return m_canBeEmpty; }
    bool isEmpty() const;
    // The typed date as stored, "yyyy-MM-dd"; "" when the box is empty or holds no date.
    QString dateText() const;
    // True when the box holds a date, or is empty and may be. Otherwise the user is told that
    // the text is no date, the box takes the focus with its text selected, and false.
    bool checkTyped();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void step(int days);
    bool m_canBeEmpty;
};
