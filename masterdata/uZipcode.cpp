/*
 * Runs the zip code list on a table cursor of its own, separate from those the data module holds.
 * The constructor opens the cursor first, then describes the list to setup, and finally adds the
 * find button. Adding and changing go through an entry dialog bound to the same cursor, so it
 * edits the row the list stands on. Searching changes the order of that cursor and moves it.
 */
#include "masterdata/uZipcode.h"
#include "common/widgets/OkCancelRow.h"
#include "data/UserAction.h"
#include "common/Dialogs.h"
#include "common/widgets/InputQuery.h"
#include "data/widgets/DbControls.h"
#include "data/Table.h"
#include "data/uDm.h"
#include "masterdata/uZipcodeInput.h"
#include <QHBoxLayout>
#include <QPushButton>

namespace {

void labelColumns(Table &t)
{
    static const std::pair<const char *, const char *> titles[] = {
        {"Zipcode", "우편번호"}, {"Sido", "시도"}, {"Gugun", "시군구"}, {"Dong", "읍면동"},
        {"Ri", "리"},           {"iland", "도서"}, {"Bunji", "번지"},   {"abulk", "대량"}};
    for (const auto &[field, title] : titles) {
        // A negative index means the table lacks the column; it is passed over and the others
        // still get their captions.
        int i = t.fieldIndex(QString::fromUtf8(field));
        if (i >= 0)
            t.fieldInfo(i).label = QString::fromUtf8(title);
    }
}

} // namespace

void FindZipcodeDong(Table &zipcodes, const QString &text)
{
    // The town index: its column compares without letter case, so the seek does too.
    zipcodes.setIndexName(QStringLiteral("Idong"));
    // The seek uses the current index, so the town index must be set before it.
    zipcodes.findNearest({text});
}

TFrmZipcode::TFrmZipcode(QWidget *parent) : TMasterListForm(parent)
{
    DbZipcode = new Table(this);
    DbZipcode->setObjectName(QStringLiteral("DbZipcode"));
    DbZipcode->setDatabase(&Dm->Database);
    DbZipcode->setTableName(QStringLiteral("Zipcode.DB"));
    try {
        DbZipcode->open();
        // Runs only after a successful open. On a failure the form is still built on the closed
        // cursor, which is why btnFindClick tests active().
        labelColumns(*DbZipcode);
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("우편번호 자료를 열지 못했습니다."), e); // the list stays empty
    }

    MasterListDef def;
    def.table = DbZipcode;
    def.columns = {QStringLiteral("Zipcode"), QStringLiteral("Sido"), QStringLiteral("Gugun"),
                    QStringLiteral("Dong"), QStringLiteral("Ri"), QStringLiteral("iland"),
                    QStringLiteral("Bunji"), QStringLiteral("abulk")};
    def.deleteQuestion = QStringLiteral("선택된 우편번호가 삭제됩니다.\r\r우편번호를 삭제할까요?");
    // The flag is ignored, as the one dialog serves both new and changed rows.
    def.runEntry = [this](bool) {
        TFrmZipcodeInput dlg(DbZipcode, this);
        return Dlg::execModal(&dlg) == QDialog::Accepted;
    };
    setup(QStringLiteral("FrmZipcode"), QStringLiteral("우편번호 "), def, {}, {});
    btnInput = panel->btnAdd;
    btnEdit = panel->btnEdit;
    btnDelete = panel->btnDelete;
    DBGridEh = panel->grid;
    btnFind = new QPushButton(QStringLiteral("검색"), this);
    btnFind->setAutoDefault(false);
    pressOnEnter(btnFind);
    panel->buttonRow()->insertWidget(3, btnFind);
    connect(btnFind, &QPushButton::clicked, this, &TFrmZipcode::btnFindClick);
    panel->setKeyAction(Qt::Key_Space, [this] { btnFindClick(); });
}

TFrmZipcode::~TFrmZipcode()
{
    // Only the cursor is closed here; the Table object is a child of the form and is deleted with
    // it.
    DbZipcode->close();
}

void TFrmZipcode::btnFindClick()
{
    QString text;
    // A closed table ends this before the prompt appears.
    if (!DbZipcode->active()
        || !InputQuery(QStringLiteral("우편번호 찾기"), QStringLiteral("읍면동을 입력하세요"), text))
        return;
    FindZipcodeDong(*DbZipcode, text);
    DBGridEh->setFocus();
}

void ShowZipcodeScreen(QWidget *owner)
{
    TFrmZipcode screen(owner);
    Dlg::execModal(&screen);
}
