#pragma once
#include "masterdata/MasterList.h"
#include <QDialog>

class DbGrid;
class QPushButton;

// "프로그램 기초 항목": the four look-up lists of programmes side by side (1 categories, 2 target
// groups, 3 periods in months, 4 weekday sets), each added to and changed through a one-line
// prompt.
class TFrmProgramInit : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmProgramInit(QWidget *parent = nullptr);

    MasterListPanel *panels[4] = {};
    QPushButton *btnAddGubun, *btnAddDaesang, *btnAddTime, *btnAddWeek;
    QPushButton *btnEditGubun, *btnEditDaesang, *btnEditTime, *btnEditWeek;
    QPushButton *btnDeleteGubun, *btnDeleteDaesang, *btnDeleteTime, *btnDeleteWeek;
    DbGrid *gridGubun, *gridDaesang, *gridTime, *gridWeek;

public slots:
    void btnAddGubunClick() { panels[0]->addRow(); }
    void btnAddDaesangClick() { panels[1]->addRow(); }
    void btnAddTimeClick() { panels[2]->addRow(); }
    void btnAddWeekClick() { panels[3]->addRow(); }
    void btnEditGubunClick() { panels[0]->changeRow(); }
    void btnEditDaesangClick() { panels[1]->changeRow(); }
    void btnEditTimeClick() { panels[2]->changeRow(); }
    void btnEditWeekClick() { panels[3]->changeRow(); }
    void btnDeleteGubunClick() { panels[0]->deleteRow(); }
    void btnDeleteDaesangClick() { panels[1]->deleteRow(); }
    void btnDeleteTimeClick() { panels[2]->deleteRow(); }
    void btnDeleteWeekClick() { panels[3]->deleteRow(); }

private:
    void buildLayout();
};
