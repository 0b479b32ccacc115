#include "frontdesk/uInpay.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "data/DbControls.h"
#include "data/uDm.h"
#include "frontdesk/NumberBoxes.h"
#include "masterdata/DateEdit.h"
#include "masterdata/DbReadOnlyEdit.h"
#include "masterdata/EntryKeys.h"
#include "masterdata/EntryLayout.h"
#include <QFormLayout>
#include <QPushButton>

TFrmInpay::TFrmInpay(QWidget *parent) : QDialog(parent), m_keys(new EntryKeys(this))
{
    setObjectName(QStringLiteral("FrmInpay"));
    setWindowTitle(QStringLiteral("미수금 입금"));
    setFont(KorFont::font(QStringLiteral("굴림체"), 9));
    buildLayout();
}

void TFrmInpay::buildLayout()
{
    Table *pay = Dm->DbInout;
    // Created in tab order.
    DBEdit1 = new DbReadOnlyEdit(this);
    DBEdit1->setField(pay, QStringLiteral("Gono"));
    DBEdit2 = new DbReadOnlyEdit(this);
    DBEdit2->setField(pay, QStringLiteral("Name"));
    edtGdate = new TDateEdit(this);
    DBEdit3 = new DbEdit(this);
    DBEdit3->setField(pay, QStringLiteral("SangPumName"));
    DBEdit3->setAttribute(Qt::WA_InputMethodEnabled);
    DBEdit4 = new DbEdit(this);
    DBEdit4->setField(pay, QStringLiteral("InPay"));
    DBComboBox1 = new DbComboBox(this);
    DBComboBox1->addItems({QStringLiteral("현금"), QStringLiteral("신용카드"), QStringLiteral("적립금")});
    DBComboBox1->setField(pay, QStringLiteral("PayGubun"));
    btnOk = new QPushButton(QStringLiteral("적용"), this);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    const std::pair<QWidget *, const char *> names[] = {
        {DBEdit1, "DBEdit1"}, {DBEdit2, "DBEdit2"}, {edtGdate, "edtGdate"}, {DBEdit3, "DBEdit3"},
        {DBEdit4, "DBEdit4"}, {DBComboBox1, "DBComboBox1"}, {btnOk, "btnOk"}, {btnCancel, "btnCancel"}};
    for (const auto &[w, name] : names)
        w->setObjectName(QLatin1String(name));
    DBEdit1->setFocusPolicy(Qt::ClickFocus);
    DBEdit2->setFocusPolicy(Qt::ClickFocus);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("회원번호"), DBEdit1);
    form->addRow(QStringLiteral("회원성명"), DBEdit2);
    form->addRow(QStringLiteral("입금일"), edtGdate);
    form->addRow(QStringLiteral("내용"), DBEdit3);
    form->addRow(QStringLiteral("금액"), DBEdit4);
    form->addRow(QStringLiteral("입금구분"), DBComboBox1);
    LayOutEntryDialog(this, form, btnOk, btnCancel);

    connect(btnOk, &QPushButton::clicked, this, &TFrmInpay::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w : {static_cast<QWidget *>(edtGdate), static_cast<QWidget *>(DBEdit3), static_cast<QWidget *>(DBEdit4)})
        m_keys->add(w, EntryKeys::All);
    m_keys->add(DBComboBox1, EntryKeys::EnterNext);
    m_numbers = new NumberBoxes(this, btnCancel);
    m_numbers->add(DBEdit4, NumberBoxes::isAmount, QStringLiteral("금액을 정확히 입력하세요"));
    resize(323, 277);
}

void TFrmInpay::btnOkClick()
{
    // The member screen stores the date and the amount as they read.
    if (!Dates::parse(edtGdate->text()).isValid()) {
        Dlg::messageDlg(QStringLiteral("입금일을 정확히 입력하세요"), Dlg::Type::Information, Dlg::Ok);
        edtGdate->setFocus();
        return;
    }
    if (m_numbers->checkAll())
        accept();
}

bool RunPaymentForm(QWidget *owner, QString &date, QString &payKind)
{
    TFrmInpay dlg(owner);
    dlg.edtGdate->setText(date);
    if (Dlg::execModal(&dlg) != QDialog::Accepted)
        return false;
    date = Dates::toText(Dates::parse(dlg.edtGdate->text()));
    payKind = dlg.DBComboBox1->currentText();
    return true;
}
