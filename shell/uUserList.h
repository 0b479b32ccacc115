#pragma once
#include <QDialog>

class DbGrid;
class QPushButton;

// "관리자": the operators, with the rights rules for adding, changing and deleting them.
class TFrmUserList : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmUserList(QWidget *owner = nullptr);

    DbGrid *DBGridEh;
    QPushButton *btnInput, *btnEdit, *btnDelete, *btnQuit;

public slots:
    void btnInputClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnQuitClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void buildLayout();
    bool DBGridEhKeyDown(QKeyEvent *e);
    // Shows the operator dialog on the current row (already in insert or edit state).
    void runUserInput(bool lockName, bool lockLevel);
    QString currentName() const;
};
