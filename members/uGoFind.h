#pragma once
#include <QDialog>

class DbGrid;
class MemberRowDelegate;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "고객찾기": finds a member by home or mobile telephone, name, English name or member number.
// Choosing one leaves the member table in member-number order on that member and closes the
// dialog; the list is the data module's analysis query, closed again when the dialog closes.
class TFrmGoFind : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmGoFind(QWidget *owner = nullptr);

    QGroupBox *grpFindBy;
    QButtonGroup *RadioItems; // ids 0..4 in the order of the search kinds
    QLineEdit *edtFindName;
    QPushButton *btnFind, *btnSelect, *btnCancel;
    DbGrid *DBGrid;

    int itemIndex() const;          // the search kind, 0..4
    void setItemIndex(int index);
    MemberRowDelegate *rowColors() const { return m_colors; }

public slots:
    void FormShow();
    void btnFindClick();
    void btnSelectClick();
    void btnCancelClick();
    void grpFindByClick();
    void DBGridDblClick();

public:
    void done(int r) override; // FormClose on every way out

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildLayout();
    void FormClose();
    void showList();
    MemberRowDelegate *m_colors = nullptr;
};
