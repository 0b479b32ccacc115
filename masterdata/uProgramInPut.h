#pragma once
#include "masterdata/MasterEntry.h"
#include <QVector>

class DataSet;
class DbEdit;
class DbReadOnlyEdit;
class DbGrid;
class QLabel;
class QLineEdit;

// The programme dialog: the current row of DbProgram (in insert or edit state) with its name,
// the four look-up items picked from their lists, and the price. "적용" and "취소" only close it;
// the programme list posts or cancels the row.
class TFrmProgramInPut : public TMasterEntryDialog
{
    Q_OBJECT
public:
    explicit TFrmProgramInPut(QWidget *parent = nullptr);

    DbReadOnlyEdit *edtProgramCode = nullptr; // ProgramCode
    DbEdit *edtProgramName = nullptr;  // ProgramName
    DbEdit *edtGubunCode = nullptr;  // GubunCode
    DbReadOnlyEdit *edtGubun = nullptr; // Gubun, copied by a pick
    DbEdit *edtDaesangCode = nullptr;  // DaesangCode
    DbReadOnlyEdit *edtDaesang = nullptr; // Daesang, copied by a pick
    DbEdit *edtTimeCode = nullptr;  // TimeCode
    DbReadOnlyEdit *edtProgramTime = nullptr; // ProgramTime, copied by a pick
    DbEdit *edtWeekCode = nullptr;  // WeekCode
    DbReadOnlyEdit *edtWeek = nullptr; // Week, copied by a pick
    DbEdit *edtPay = nullptr; // Pay
    DbGrid *gridPick = nullptr;  // the pick list, hidden until a code edit asks for it
    QLabel *lblPickHint = nullptr;

    // The item whose list the pick grid shows, -1 while it is hidden.
    int pickItem() const { return m_pickItem; }

public slots:
    // Enter in a code edit opens its pick list; true when the key was taken.
    bool edtGubunCodeKeyPress(int key) { return codeEditKey(0, key); }
    bool edtDaesangCodeKeyPress(int key) { return codeEditKey(1, key); }
    bool edtTimeCodeKeyPress(int key) { return codeEditKey(2, key); }
    bool edtWeekCodeKeyPress(int key) { return codeEditKey(3, key); }
    void gridPickDblClick();
    bool gridPickKeyPress(int key);  // Enter picks
    bool gridPickKeyDown(int key);   // Esc hides the list
    void edtPayEnter();             // the price loses its separators for typing over

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    struct PickItem
    {
        DbEdit *code;
        DbReadOnlyEdit *name;
        DataSet *list;
        QString listCode, listName; // fields of the look-up table
        QString rowCode, rowName;   // fields of the programme row
        int top, height;
        QWidget *next;              // focus after a pick
    };
    void buildLayout();
    bool codeEditKey(int item, int key);
    void showPickList(int item);
    void pick();
    void hidePickList();

    QVector<PickItem> m_items;
    int m_pickItem = -1;
};
