/*
 * Fills in the shared master list form for the goods table and adds a search by name to it. The
 * constructor describes the list in a definition, and setup must take that before the panel's
 * buttons and grid are used. The find button and the space key both lead to btnFindClick, which
 * hands the prompted name to FindGoodsByName.
 */
#include "masterdata/uSangPum.h"
#include "common/Dialogs.h"
#include "common/widgets/InputQuery.h"
#include "common/widgets/OkCancelRow.h"
#include "data/widgets/DbControls.h"
#include "data/uDm.h"
#include "masterdata/uSangpumInput.h"
#include <QHBoxLayout>
#include <QPushButton>

TFrmSangPum::TFrmSangPum(QWidget *parent) : TMasterListForm(parent)
{
    MasterListDef def;
    def.table = Dm->DbSangMast;
    def.codeField = QStringLiteral("SangCode");
    def.codeOrder = true;
    def.deleteQuestion = QStringLiteral("상품을 삭제하시겠습니까?");
    def.askOnEmpty = true;
    def.initRow = [](Table &t) { t.fieldByName(QStringLiteral("Pay")).setAsFloat(0); };
    // The flag is ignored: one dialog serves new and changed rows alike, and only Accepted counts
    // as true.
    def.runEntry = [this](bool) {
        TFrmSangpumInput dlg(this);
        return Dlg::execModal(&dlg) == QDialog::Accepted;
    };
    MasterListPanel::Texts texts;
    texts.addHint = QStringLiteral("추가로 상품을 등록합니다.\r\n단축키 : INSERT");
    texts.changeHint = QStringLiteral("선택한  상품  내용를 수정합니다.\r\n단축키 :Enter");
    texts.removeHint = QStringLiteral("선택된  상품을  삭제합니다.\r\n단축키 : DELETE ");
    setup(QStringLiteral("FrmSangPum"), QStringLiteral("상품등록"), def, texts,
          QStringLiteral("화면을 닫습니다.\r\n단축키:ESC"));
    btnInput = panel->btnAdd;
    btnEdit = panel->btnEdit;
    btnDelete = panel->btnDelete;
    grid = panel->grid;
    btnFind = new QPushButton(QStringLiteral("검색"), this);
    btnFind->setAutoDefault(false);
    pressOnEnter(btnFind);
    // Index 3 places the button behind the first three items of the row.
    panel->buttonRow()->insertWidget(3, btnFind);
    connect(btnFind, &QPushButton::clicked, this, &TFrmSangPum::btnFindClick);
    panel->setKeyAction(Qt::Key_Space, [this] { btnFindClick(); });
}

void TFrmSangPum::btnFindClick()
{
    QString name;
    if (InputQuery(QStringLiteral("상품찾기"), QStringLiteral("상품명을 입력하세요"), name))
        FindGoodsByName(*Dm->DbSangMast, name);
    // The grid gets the focus after a cancelled prompt too, so its keys work again at once.
    grid->setFocus();
}

bool FindGoodsByName(Table &goods, const QString &name)
{
    goods.setIndexName(QStringLiteral("ISangPumName"));
    // The seek runs in the current order, so the name index has to be set first.
    return goods.findNearest({name});
}

void ShowGoodsScreen(QWidget *owner)
{
    TFrmSangPum screen(owner);
    Dlg::execModal(&screen);
}
