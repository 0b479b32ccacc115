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
    QPushButton *btnAdd1, *btnAdd2, *btnAdd3, *btnAdd4;
    QPushButton *btnEdit1, *btnEdit2, *btnEdit3, *btnEdit4;
    QPushButton *btnDelete1, *btnDelete2, *btnDelete3, *btnDelete4;
    DbGrid *gridGubun, *gridDaesang, *gridTime, *gridWeek;

public slots:
    void btnAdd1Click() { panels[0]->addRow(); }
    void btnAdd2Click() { panels[1]->addRow(); }
    void btnAdd3Click() { panels[2]->addRow(); }
    void btnAdd4Click() { panels[3]->addRow(); }
    void btnEdit1Click() { panels[0]->changeRow(); }
    void btnEdit2Click() { panels[1]->changeRow(); }
    void btnEdit3Click() { panels[2]->changeRow(); }
    void btnEdit4Click() { panels[3]->changeRow(); }
    void btnDelete1Click() { panels[0]->deleteRow(); }
    void btnDelete2Click() { panels[1]->deleteRow(); }
    void btnDelete3Click() { panels[2]->deleteRow(); }
    void btnDelete4Click() { panels[3]->deleteRow(); }

private:
    void buildLayout();
};
