#include "masterdata/uZipcodeInput.h"
#include "data/DbControls.h"
#include "data/Table.h"
#include "masterdata/EntryKeys.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmZipcodeInput::TFrmZipcodeInput(Table *zipcodes, QWidget *parent) : TMasterEntryDialog(parent)
{
    setObjectName(QStringLiteral("FrmZipcodeInput"));
    setWindowTitle(QStringLiteral("우편번호 수정"));
    buildLayout(zipcodes);
}

void TFrmZipcodeInput::buildLayout(Table *zipcodes)
{
    struct Item { const char *label; const char *field; DbEdit **edit; };
    const Item items[] = {
        {"시 도", "Sido", &DBEdit1},    {"시군구", "Gugun", &DBEdit2}, {"읍면동", "Dong", &DBEdit3},
        {"리", "Ri", &DBEdit4},         {"번지", "Bunji", &DBEdit5},   {"도서", "iland", &DBEdit6},
        {"대량", "abulk", &DBEdit7},    {"우편번호", "Zipcode", &DBEdit8},
    };
    auto *grid = new QGridLayout;
    int row = 0;
    for (const Item &it : items) {
        auto *e = new DbEdit(this);
        e->setField(zipcodes, QString::fromUtf8(it.field));
        *it.edit = e;
        m_keys->add(e, EntryKeys::All);
        grid->addWidget(new QLabel(QString::fromUtf8(it.label), this), row, 0);
        grid->addWidget(e, row, 1);
        ++row;
    }
    createButtons();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *box = new QVBoxLayout(this);
    box->addLayout(grid);
    box->addStretch(1);
    box->addLayout(buttons);
    DBEdit1->setFocus();
}
