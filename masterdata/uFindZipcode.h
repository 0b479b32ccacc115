#pragma once
#include <QDialog>
#include <QString>

class DataSet;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// "우편번호 검색": looks a member's address up by road name at the postal service, 50 addresses
// a page, and writes the chosen one into the member row being edited (Member; the member table's
// current row without one): Tag 1 the home address, 2 the work address.
class TFrmFindZipcode : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmFindZipcode(QWidget *owner = nullptr);

    int Tag = 1;
    DataSet *Member = nullptr;
    QLineEdit *edtFindText = nullptr;
    QPushButton *btnSearch = nullptr;
    QPushButton *btnNext = nullptr;   // "다음 >"
    QLabel *dspCount = nullptr;
    QLabel *dspPage = nullptr;
    QTableWidget *DBGrid = nullptr;   // Zipcode, roadjuso, bunjijuso
    QPlainTextEdit *ErrLog = nullptr; // the service's refusal, over the grid

    int ftotalCount = 0;
    int ftotalpage = 0;
    int fcurrentpage = 0;

    void SearchPage(const QString &text, int page);
    void ApplyAddress();

public slots:
    void btnSearchClick();
    void btnNextClick();
    void menuPositionSaveClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildLayout();
    void restoreLayout();
};

// Shows the search for the current member row; true when an address was written.
bool FindZipcodeForMember(QWidget *owner, int tag, DataSet *member);
