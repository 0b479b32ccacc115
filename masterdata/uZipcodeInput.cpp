/*
 * Builds the zip code entry form from one table of captions, fields and member pointers. Each edit
 * is bound straight to the caller's table, so typed values go to its current row and not to copies
 * held here.
 */
#include "masterdata/uZipcodeInput.h"
#include "masterdata/EntryLayout.h"
#include "data/widgets/DbControls.h"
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
    // edit points to the dialog's own member, which lets the loop fill in edtSido and the others.
    struct Item { const char *label; const char *field; DbEdit **edit; };
    const Item items[] = {
        {"시 도", "Sido", &edtSido},    {"시군구", "Gugun", &edtGugun}, {"읍면동", "Dong", &edtDong},
        {"리", "Ri", &edtRi},         {"번지", "Bunji", &edtBunji},   {"도서", "iland", &edtIsland},
        {"대량", "abulk", &edtBulk},    {"우편번호", "Zipcode", &edtZipcode},
    };
    auto *grid = new QGridLayout;
    int row = 0;
    // The order of items fixes both the grid row and the object name: row 0 becomes DBEdit1, and
    // the zip code in row 7 becomes DBEdit8.
    for (const Item &it : items) {
        auto *e = new DbEdit(this);
        e->setObjectName(QStringLiteral("DBEdit%1").arg(row + 1));
        e->setField(zipcodes, QString::fromUtf8(it.field));
        *it.edit = e;
        m_keys->add(e, EntryKeys::All);
        grid->addWidget(new QLabel(QString::fromUtf8(it.label), this), row, 0);
        grid->addWidget(e, row, 1);
        ++row;
    }
    // Has to come before the layout call, which takes btnOk and btnCancel.
    createButtons();
    LayOutEntryDialog(this, grid, btnOk, btnCancel);
    edtSido->setFocus();
}
