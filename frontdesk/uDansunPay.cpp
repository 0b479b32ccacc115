/*
 * Edits one pending goods sale directly in the current row of DbInout: the boxes are bound to its
 * fields, so picking an item or leaving the quantity or paid amount writes fields that the other
 * boxes show. The sale date stays outside the row, in its own box. btnOkClick checks date and
 * numbers, passes the pending values to SaveGoodsSale and shows the stored row. done() cancels a
 * row still being edited. The row must be open and DbGomast on the member before SellGoods runs.
 */
#include "frontdesk/uDansunPay.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "common/Money.h"
#include "data/widgets/DbControls.h"
#include "data/RowValues.h"
#include "data/uDm.h"
#include "data/UserAction.h"
#include "frontdesk/GoodsSale.h"
#include "masterdata/NumberBoxes.h"
#include "common/widgets/DateEdit.h"
#include "masterdata/DbReadOnlyEdit.h"
#include "masterdata/EntryKeys.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmDansunPay::TFrmDansunPay(QWidget *parent) : QDialog(parent), m_keys(new EntryKeys(this))
{
    setObjectName(QStringLiteral("FrmDansunPay"));
    setWindowTitle(QStringLiteral("고객 매출"));
    setFont(KorFont::font(QStringLiteral("굴림체"), 9));
    buildLayout();
    // The date box is bound to no field, so it needs its own start value, and btnOkClick reads its
    // text back. buildLayout must run first, since it creates the box.
    edtGdate->setDate(Clock::today());
}

void TFrmDansunPay::buildLayout()
{
    Table *sale = Dm->DbInout;
    auto edit = [this, sale](const QString &field, const char *name) {
        auto *e = new DbEdit(this);
        e->setField(sale, field);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    edtMemberNo = new DbReadOnlyEdit(this);
    edtMemberNo->setField(sale, QStringLiteral("Gono"));
    edtName = new DbReadOnlyEdit(this);
    edtName->setField(sale, QStringLiteral("Name"));
    edtGdate = new TDateEdit(this);
    DBGrid = new DbGrid(this);
    DBGrid->setDataSet(Dm->DbSangMast);
    DBGrid->setFixedSize(256, 344);
    // Created in tab order.
    edtGoods = edit(QStringLiteral("SangPumName"), "DBEdit3");
    edtUnitPrice = edit(QStringLiteral("Danga"), "DBEdit4");
    edtQuantity = edit(QStringLiteral("su"), "DBEdit5");
    edtAmount = edit(QStringLiteral("OutPay"), "DBEdit6");
    cboPayKind = new DbComboBox(this);
    cboPayKind->addItems({QStringLiteral("현금"), QStringLiteral("신용카드"), QStringLiteral("적립금")});
    cboPayKind->setField(sale, QStringLiteral("PayGubun"));
    edtPaid = edit(QStringLiteral("InPay"), "DBEdit8");
    edtOutstanding = edit(QStringLiteral("MiPay"), "DBEdit9");
    btnOK = new QPushButton(QStringLiteral("적용"), this);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    edtMemberNo->setObjectName(QStringLiteral("DBEdit1"));
    edtName->setObjectName(QStringLiteral("DBEdit2"));
    edtGdate->setObjectName(QStringLiteral("edtGdate"));
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    cboPayKind->setObjectName(QStringLiteral("DBComboBox1"));
    // Click focus keeps Tab from stopping at the member and the date; the date can still be
    // changed after a mouse click.
    for (QWidget *w : {static_cast<QWidget *>(edtMemberNo), static_cast<QWidget *>(edtName), static_cast<QWidget *>(edtGdate)})
        w->setFocusPolicy(Qt::ClickFocus);
    edtGoods->setAttribute(Qt::WA_InputMethodEnabled); // Hangul typing for the item name

    auto *head = new QGridLayout;
    auto label = [this](const QString &text) { return new QLabel(text, this); };
    head->addWidget(label(QStringLiteral("고객번호")), 0, 0);
    head->addWidget(edtMemberNo, 0, 1);
    head->addWidget(label(QStringLiteral("고객명")), 0, 2);
    head->addWidget(edtName, 0, 3);
    head->addWidget(label(QStringLiteral("매출일")), 0, 4);
    head->addWidget(edtGdate, 0, 5);

    auto *left = new QVBoxLayout;
    left->addWidget(label(QStringLiteral("상품을 선택한 후 엔터하세요")));
    left->addWidget(DBGrid);

    auto *right = new QGridLayout;
    right->addWidget(label(QStringLiteral("상품명")), 0, 0);
    right->addWidget(edtGoods, 0, 1, 1, 2);
    right->addWidget(label(QStringLiteral("단  가")), 1, 0);
    right->addWidget(edtUnitPrice, 1, 1, 1, 2);
    right->addWidget(label(QStringLiteral("수  량")), 2, 0);
    right->addWidget(edtQuantity, 2, 1, 1, 2);
    right->addWidget(label(QStringLiteral("합  계")), 3, 0);
    right->addWidget(edtAmount, 3, 1, 1, 2);
    right->addWidget(label(QStringLiteral("입금액")), 4, 0);
    right->addWidget(cboPayKind, 4, 1);
    right->addWidget(edtPaid, 4, 2);
    right->addWidget(label(QStringLiteral("미수금")), 5, 0);
    right->addWidget(edtOutstanding, 5, 1, 1, 2);
    right->setRowStretch(6, 1);

    auto *middle = new QHBoxLayout;
    middle->addLayout(left);
    middle->addLayout(right, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *box = new QVBoxLayout(this);
    box->addLayout(head);
    box->addLayout(middle, 1);
    box->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &TFrmDansunPay::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid, &DbGrid::rowActivated, this, &TFrmDansunPay::DBGridDblClick);
    DBGrid->installEventFilter(this);
    for (QWidget *w : {static_cast<QWidget *>(edtGdate), static_cast<QWidget *>(edtGoods), static_cast<QWidget *>(edtUnitPrice),
                       static_cast<QWidget *>(edtQuantity), static_cast<QWidget *>(edtAmount), static_cast<QWidget *>(edtPaid),
                       static_cast<QWidget *>(edtOutstanding)})
        m_keys->add(w, EntryKeys::All);
    m_keys->add(cboPayKind, EntryKeys::EnterNext);

    m_numbers = new NumberBoxes(this, btnCancel);
    // A sale is never a refund: no negative price, quantity or amount paid; overpaying is allowed,
    // so what is owed may be below zero.
    const Money::Rule amount = Money::notNegative(false);
    // Price and total have no follow-up when left, the quantity and the paid amount do. A price
    // typed by hand reaches the total when the quantity is next left.
    m_numbers->add(edtUnitPrice, QStringLiteral("단가"), amount, QStringLiteral("단가를 정확히 입력하세요"));
    m_numbers->add(edtQuantity, QStringLiteral("수량"), Money::atLeastOne(false), QStringLiteral("수량을 정확히 입력하세요"),
                   [this] { edtQuantityExit(); });
    m_numbers->add(edtAmount, QStringLiteral("합계"), amount, QStringLiteral("합계를 정확히 입력하세요"));
    m_numbers->add(edtPaid, QStringLiteral("입금액"), amount, QStringLiteral("입금액을 정확히 입력하세요"),
                   [this] { edtPaidExit(); });
    m_numbers->add(edtOutstanding, QStringLiteral("미수금"), Money::Rule{.emptyTaken = false},
                   QStringLiteral("미수금을 정확히 입력하세요"));
    resize(576, 470);
}

// Fills the row as one piece paid in full in cash. An item with Pay 5000 gives Danga, OutPay and
// InPay 5000, su 1 and MiPay 0, so OutPay minus InPay equals MiPay from the start. Picking again
// overwrites these fields.
void TFrmDansunPay::DBGridDblClick()
{
    Table *goods = Dm->DbSangMast;
    Table *sale = Dm->DbInout;
    if (!goods->hasRow())
        return; // an empty list: nothing to pick
    const double pay = goods->fieldByName(QStringLiteral("Pay")).asFloat();
    sale->fieldByName(QStringLiteral("SangCode")).setAsString(goods->fieldByName(QStringLiteral("SangCode")).asString());
    sale->fieldByName(QStringLiteral("SangPumName")).setAsString(goods->fieldByName(QStringLiteral("SangPumName")).asString());
    for (const char *f : {"Danga", "OutPay", "InPay"})
        sale->fieldByName(QLatin1String(f)).setAsFloat(pay);
    sale->fieldByName(QStringLiteral("su")).setAsFloat(1);
    sale->fieldByName(QStringLiteral("MiPay")).setAsFloat(0);
    sale->fieldByName(QStringLiteral("Point")).setAsFloat(0);
    sale->fieldByName(QStringLiteral("PayGubun")).setAsString(QStringLiteral("현금"));
    edtQuantity->setFocus();
}

// Works from the text in the price and quantity boxes and stores the three amounts
// AmountsForQuantity returns. InPay is replaced as well, so a part payment has to be typed after
// the quantity: leaving the quantity box again discards it.
void TFrmDansunPay::edtQuantityExit()
{
    const auto danga = Money::parse(edtUnitPrice->text(), true);
    const auto su = Money::parse(edtQuantity->text(), true);
    if (!danga || !su)
        return; // the box that holds no number says so itself
    const SaleAmounts a = AmountsForQuantity(*danga, *su);
    Table *sale = Dm->DbInout;
    sale->fieldByName(QStringLiteral("OutPay")).setAsFloat(a.outPay);
    sale->fieldByName(QStringLiteral("InPay")).setAsFloat(a.inPay);
    sale->fieldByName(QStringLiteral("MiPay")).setAsFloat(a.miPay);
}

// Owed is the row's OutPay less the amount in the box: a total of 10000 with 7000 paid leaves
// 3000, and 12000 paid leaves -2000. With text that is no number, MiPay keeps its last value.
void TFrmDansunPay::edtPaidExit()
{
    const auto inPay = Money::parse(edtPaid->text(), true);
    if (!inPay)
        return;
    Table *sale = Dm->DbInout;
    sale->fieldByName(QStringLiteral("MiPay")).setAsFloat(sale->fieldByName(QStringLiteral("OutPay")).asFloat() - *inPay);
}

void TFrmDansunPay::btnOkClick()
{
    // The date is tested here because it is not among the boxes given to m_numbers. Nothing has
    // been written yet, so the form just stays open for a correction.
    const QDate date = Dates::parse(edtGdate->text());
    if (!date.isValid()) {
        Dlg::messageDlg(QStringLiteral("매출일을 정확히 입력하세요"), Dlg::Type::Information, Dlg::Ok);
        edtGdate->setFocus();
        return;
    }
    if (!m_numbers->checkAll())
        return;
    Table *member = Dm->DbGomast;
    Table *sale = Dm->DbInout;
    qint64 saved = 0;
    // The member's number comes from DbGomast and the pay kind from the combo box's text; the rest
    // of the sale travels as the row's pending values.
    try {
        saved = SaveGoodsSale(Dm->Database, PendingRowValues(*sale), member->fieldByName(QStringLiteral("Gono")).asString(),
                              Dates::toText(date), cboPayKind->currentText(), ReadPointRates(*Dm->DbSetUp),
                              Clock::currentDateTime());
    } catch (const DbError &e) {
        // Nothing was written: the member's totals on screen still hold.
        // Closed before the box: its boxes, bound to the row given up, would show another row.
        reject();
        ShowDbError(QStringLiteral("매출을 저장하지 못했습니다."), e);
        return;
    }
    // The order matters: the saved row is put on screen before accept() runs done(), which cancels
    // a table still being edited.
    ShowSavedRow(*sale, saved);
    member->refresh(); // the member's totals as saved
    accept();
}

// accept() and reject() both end here, and Escape and the window's close button go through
// reject(), so one check covers them all. The row is given up before the base class ends the modal
// loop, so the caller does not get DbInout back with the edit open.
void TFrmDansunPay::done(int r)
{
    Table *sale = Dm->DbInout;
    if (sale->editing())
        sale->cancel();
    QDialog::done(r);
}

// Returning true swallows the Enter. Left to travel on, it could reach the dialog and press its
// default button, which would try to save the sale instead of picking the item.
bool TFrmDansunPay::eventFilter(QObject *o, QEvent *e)
{
    if (o == DBGrid && e->type() == QEvent::KeyPress && isEnterKey(static_cast<QKeyEvent *>(e)->key())) {
        DBGridDblClick();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void SellGoods(QWidget *owner)
{
    TFrmDansunPay dlg(owner);
    Dlg::execModal(&dlg);
}
