#pragma once
#include "sms/MsgList.h"
#include <QTabWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;

// The group window's two tabs above the recipients: "특수문자 입력", the symbols and placeholders
// a click adds to the message, and "메세지 내용 저장", the saved messages with their title box
// (emptied when it takes the focus). The window wires the buttons and the grids.
class GroupSymbolTabs : public QTabWidget
{
    Q_OBJECT
public:
    explicit GroupSymbolTabs(QWidget *parent);

    QTableWidget *symbolGrid() const { return StringGrid; }
    QLineEdit *titleBox() const { return edtTitle; }
    QPushButton *saveButton() const { return btnAddEmoticon; }   // 입력된 메세지 저장
    QPushButton *deleteButton() const { return btnDelEmoticon; } // 메세지 삭제
    QTableWidget *savedGrid() const { return DBGrid; }

    void showSavedMessages(const QList<MsgList::Message> &messages);
    // The saved message the grid stands on, of count messages.
    int currentSaved(int count) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillSymbolGrid();

    QTableWidget *StringGrid;
    QLineEdit *edtTitle;
    QPushButton *btnAddEmoticon, *btnDelEmoticon;
    QTableWidget *DBGrid;
};
