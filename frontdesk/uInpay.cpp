/*
 * Takes a payment on what a member owes, in the current row of DbInout. Text, amount and pay kind
 * are bound to the row, while the date travels through RunPaymentForm's parameter. The form
 * neither saves nor cancels the row: its caller does that, going by the returned bool.
 */
#include "frontdesk/uInpay.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "data/widgets/DbControls.h"
#include "data/uDm.h"
#include "masterdata/NumberBoxes.h"
#include "common/widgets/DateEdit.h"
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
    edtMemberNo = new DbReadOnlyEdit(this);
    edtMemberNo->setField(pay, QStringLiteral("Gono"));
    edtName = new DbReadOnlyEdit(this);
    edtName->setField(pay, QStringLiteral("Name"));
    // Not bound to a field, unlike the boxes around it: RunPaymentForm sets its text before the
    // dialog runs and reads it afterwards.
    edtGdate = new TDateEdit(this);
    edtGoods = new DbEdit(this);
    edtGoods->setField(pay, QStringLiteral("SangPumName"));
    edtGoods->setAttribute(Qt::WA_InputMethodEnabled);
    edtPaid = new DbEdit(this);
    edtPaid->setField(pay, QStringLiteral("InPay"));
    cboPayKind = new DbComboBox(this);
    cboPayKind->addItems({QStringLiteral("현금"), QStringLiteral("신용카드"), QStringLiteral("적립금")});
    cboPayKind->setField(pay, QStringLiteral("PayGubun"));
    btnOk = new QPushButton(QStringLiteral("적용"), this);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    const std::pair<QWidget *, const char *> names[] = {
        {edtMemberNo, "DBEdit1"}, {edtName, "DBEdit2"}, {edtGdate, "edtGdate"}, {edtGoods, "DBEdit3"},
        {edtPaid, "DBEdit4"}, {cboPayKind, "DBComboBox1"}, {btnOk, "btnOk"}, {btnCancel, "btnCancel"}};
    for (const auto &[w, name] : names)
        w->setObjectName(QLatin1String(name));
    // Tab skips the member's number and name, so typing starts at the date.
    edtMemberNo->setFocusPolicy(Qt::ClickFocus);
    edtName->setFocusPolicy(Qt::ClickFocus);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("회원번호"), edtMemberNo);
    form->addRow(QStringLiteral("회원성명"), edtName);
    form->addRow(QStringLiteral("입금일"), edtGdate);
    form->addRow(QStringLiteral("내용"), edtGoods);
    form->addRow(QStringLiteral("금액"), edtPaid);
    form->addRow(QStringLiteral("입금구분"), cboPayKind);
    LayOutEntryDialog(this, form, btnOk, btnCancel);

    connect(btnOk, &QPushButton::clicked, this, &TFrmInpay::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w : {static_cast<QWidget *>(edtGdate), static_cast<QWidget *>(edtGoods), static_cast<QWidget *>(edtPaid)})
        m_keys->add(w, EntryKeys::All);
    m_keys->add(cboPayKind, EntryKeys::EnterNext);
    m_numbers = new NumberBoxes(this, btnCancel);
    // A payment lowers what is owed: an empty or negative one is refused.
    m_numbers->add(edtPaid, QStringLiteral("금액"), Money::notNegative(false), QStringLiteral("금액을 정확히 입력하세요"));
    resize(323, 277);
}

// The dialog is accepted only with a valid date and an amount that passes checkAll; otherwise it
// stays open with the row still pending. RunPaymentForm relies on this when it parses the date
// again.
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

// date goes in as the text to show and comes back rewritten by Dates::toText; payKind is output
// only. On false both strings are unchanged, but fields edited through the bound boxes may already
// differ in the row, so the caller has to give the row up itself.
bool RunPaymentForm(QWidget *owner, QString &date, QString &payKind)
{
    TFrmInpay dlg(owner);
    dlg.edtGdate->setText(date);
    if (Dlg::execModal(&dlg) != QDialog::Accepted)
        return false;
    // Parsed without a test because btnOkClick lets no invalid date through. The amount is not
    // returned, as it already stands in the row's InPay.
    date = Dates::toText(Dates::parse(dlg.edtGdate->text()));
    payKind = dlg.cboPayKind->currentText();
    return true;
}
