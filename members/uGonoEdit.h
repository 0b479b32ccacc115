#pragma once
#include <QDialog>

class QLineEdit;
class Table;
class QPushButton;

// "고객번호변경": gives the member being edited (the current row of the entry dialog's member
// cursor) a new number, carried into every table holding it and into the photo's file name.
class TFrmGonoEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmGonoEdit(Table *member, QWidget *owner = nullptr);

    QLineEdit *edtOldNo; // the old number, shown only
    QLineEdit *edtNewNo; // the new number
    QPushButton *btnChange, *btnCancel;

public slots:
    void FormActivate(); // once, when first shown
    void btnChangeClick();
    void btnCancelClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildLayout();
    bool edtNewNoKeyPress(QKeyEvent *e);
    Table *m_member;
    bool m_activated = false;
};
