#include "frontdesk/uDansunPay.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "common/Money.h"
#include "data/DbControls.h"
#include "data/uDm.h"
#include "frontdesk/GoodsSale.h"
#include "frontdesk/NumberBoxes.h"
#include "masterdata/DateEdit.h"
#include "masterdata/DbReadOnlyEdit.h"
#include "masterdata/EntryKeys.h"
#include <QDebug>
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
    DBEdit1 = new DbReadOnlyEdit(this);
    DBEdit1->setField(sale, QStringLiteral("Gono"));
    DBEdit2 = new DbReadOnlyEdit(this);
    DBEdit2->setField(sale, QStringLiteral("Name"));
    edtGdate = new TDateEdit(this);
    DBGrid = new DbGrid(this);
    DBGrid->setDataSet(Dm->DbSangMast);
    DBGrid->setFixedSize(256, 344);
    // Created in tab order.
    DBEdit3 = edit(QStringLiteral("SangPumName"), "DBEdit3");
    DBEdit4 = edit(QStringLiteral("Danga"), "DBEdit4");
    DBEdit5 = edit(QStringLiteral("su"), "DBEdit5");
    DBEdit6 = edit(QStringLiteral("OutPay"), "DBEdit6");
    DBComboBox1 = new DbComboBox(this);
    DBComboBox1->addItems({QStringLiteral("현금"), QStringLiteral("신용카드"), QStringLiteral("적립금")});
    DBComboBox1->setField(sale, QStringLiteral("PayGubun"));
    DBEdit8 = edit(QStringLiteral("InPay"), "DBEdit8");
    DBEdit9 = edit(QStringLiteral("MiPay"), "DBEdit9");
    btnOK = new QPushButton(QStringLiteral("적용"), this);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    edtGdate->setObjectName(QStringLiteral("edtGdate"));
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    for (QWidget *w : {static_cast<QWidget *>(DBEdit1), static_cast<QWidget *>(DBEdit2), static_cast<QWidget *>(edtGdate)})
        w->setFocusPolicy(Qt::ClickFocus);
    DBEdit3->setAttribute(Qt::WA_InputMethodEnabled); // Hangul typing for the item name

    auto *head = new QGridLayout;
    auto label = [this](const QString &text) { return new QLabel(text, this); };
    head->addWidget(label(QStringLiteral("고객번호")), 0, 0);
    head->addWidget(DBEdit1, 0, 1);
    head->addWidget(label(QStringLiteral("고객명")), 0, 2);
    head->addWidget(DBEdit2, 0, 3);
    head->addWidget(label(QStringLiteral("매출일")), 0, 4);
    head->addWidget(edtGdate, 0, 5);

    auto *left = new QVBoxLayout;
    left->addWidget(label(QStringLiteral("상품을 선택한 후 엔터하세요")));
    left->addWidget(DBGrid);

    auto *right = new QGridLayout;
    right->addWidget(label(QStringLiteral("상품명")), 0, 0);
    right->addWidget(DBEdit3, 0, 1, 1, 2);
    right->addWidget(label(QStringLiteral("단  가")), 1, 0);
    right->addWidget(DBEdit4, 1, 1, 1, 2);
    right->addWidget(label(QStringLiteral("수  량")), 2, 0);
    right->addWidget(DBEdit5, 2, 1, 1, 2);
    right->addWidget(label(QStringLiteral("합  계")), 3, 0);
    right->addWidget(DBEdit6, 3, 1, 1, 2);
    right->addWidget(label(QStringLiteral("입금액")), 4, 0);
    right->addWidget(DBComboBox1, 4, 1);
    right->addWidget(DBEdit8, 4, 2);
    right->addWidget(label(QStringLiteral("미수금")), 5, 0);
    right->addWidget(DBEdit9, 5, 1, 1, 2);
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
    for (QWidget *w : {static_cast<QWidget *>(edtGdate), static_cast<QWidget *>(DBEdit3), static_cast<QWidget *>(DBEdit4),
                       static_cast<QWidget *>(DBEdit5), static_cast<QWidget *>(DBEdit6), static_cast<QWidget *>(DBEdit8),
                       static_cast<QWidget *>(DBEdit9)})
        m_keys->add(w, EntryKeys::All);
    m_keys->add(DBComboBox1, EntryKeys::EnterNext);

    m_numbers = new NumberBoxes(this, btnCancel);
    m_numbers->add(DBEdit4, NumberBoxes::isAmount, QStringLiteral("단가를 정확히 입력하세요"));
    m_numbers->add(DBEdit5, NumberBoxes::isAmount, QStringLiteral("수량을 정확히 입력하세요"), [this] { DBEdit5Exit(); });
    m_numbers->add(DBEdit6, NumberBoxes::isAmount, QStringLiteral("합계를 정확히 입력하세요"));
    m_numbers->add(DBEdit8, NumberBoxes::isAmount, QStringLiteral("입금액을 정확히 입력하세요"), [this] { DBEdit8Exit(); });
    m_numbers->add(DBEdit9, NumberBoxes::isAmount, QStringLiteral("미수금을 정확히 입력하세요"));
    resize(576, 470);
}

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
    DBEdit5->setFocus();
}

void TFrmDansunPay::DBEdit5Exit()
{
    const auto danga = Money::parse(DBEdit4->text());
    const auto su = Money::parse(DBEdit5->text());
    if (!danga || !su)
        return; // the box that holds no number says so itself
    const SaleAmounts a = AmountsForQuantity(*danga, *su);
    Table *sale = Dm->DbInout;
    sale->fieldByName(QStringLiteral("OutPay")).setAsFloat(a.outPay);
    sale->fieldByName(QStringLiteral("InPay")).setAsFloat(a.inPay);
    sale->fieldByName(QStringLiteral("MiPay")).setAsFloat(a.miPay);
}

void TFrmDansunPay::DBEdit8Exit()
{
    const auto inPay = Money::parse(DBEdit8->text());
    if (!inPay)
        return;
    Table *sale = Dm->DbInout;
    sale->fieldByName(QStringLiteral("MiPay")).setAsFloat(sale->fieldByName(QStringLiteral("OutPay")).asFloat() - *inPay);
}

void TFrmDansunPay::btnOkClick()
{
    const QDate date = Dates::parse(edtGdate->text());
    if (!date.isValid()) {
        Dlg::messageDlg(QStringLiteral("매출일을 정확히 입력하세요"), Dlg::Type::Information, Dlg::Ok);
        edtGdate->setFocus();
        return;
    }
    if (!m_numbers->checkAll())
        return;
    try {
        SaveGoodsSale(*Dm->DbInout, *Dm->DbGomast, Dates::toText(date), DBComboBox1->currentText(),
                      ReadPointRates(*Dm->DbSetUp), Clock::currentDateTime());
    } catch (const DbError &e) {
        qWarning() << "goods sale not saved:" << e.message();
        Dlg::error(QStringLiteral("매출을 저장하지 못했습니다."));
        reject();
        return;
    }
    accept();
}

void TFrmDansunPay::done(int r)
{
    Table *sale = Dm->DbInout;
    if (sale->state() == DataSet::dsInsert || sale->state() == DataSet::dsEdit)
        sale->cancel();
    QDialog::done(r);
}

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
