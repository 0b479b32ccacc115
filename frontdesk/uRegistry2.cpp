/*
 * Takes the entry of a coupon sale in a dialog and saves it afterwards. SellCoupon() drives the
 * work: it appends a row to DbInout3, fills in defaults, runs the form and saves once the form is
 * accepted. The bound boxes write into that row, while sale date and expiry are handed over in the
 * two date boxes. btnOkClick() checks the entries but stores nothing, so a failed save is reported
 * after the form has closed.
 */
#include "frontdesk/uRegistry2.h"
#include "masterdata/EntryLayout.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "frontdesk/CouponSale.h"
#include "common/widgets/DateEdit.h"
#include "data/widgets/DbControls.h"
#include "masterdata/DbReadOnlyEdit.h"
#include "common/Dialogs.h"
#include "masterdata/EntryKeys.h"
#include "common/KorFont.h"
#include "masterdata/MasterEntry.h"
#include "common/StringUtils.h"
#include "data/RowValues.h"
#include "data/uDm.h"
#include "common/Money.h"
#include "data/UserAction.h"
#include "masterdata/NumberBoxes.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

// buildLayout() registers boxes with m_keys, so m_keys is created first, in the initialiser list.
TFrmRegistry2::TFrmRegistry2(QWidget *parent) : QDialog(parent), m_keys(new EntryKeys(this))
{
    setObjectName(QStringLiteral("FrmRegistry2"));
    setWindowTitle(QStringLiteral("쿠폰 판매"));
    setFont(KorFont::gulim(9));
    buildLayout();
}

void TFrmRegistry2::buildLayout()
{
    Table *sale = Dm->DbInout3;
    auto edit = [this, sale](const QString &field) {
        auto *e = new DbEdit(this);
        e->setField(sale, field);
        return e;
    };
    // Created in tab order.
    edtMemberNo = new DbReadOnlyEdit(this);
    edtMemberNo->setField(sale, QStringLiteral("Gono"));
    edtName = new DbReadOnlyEdit(this);
    edtName->setField(sale, QStringLiteral("Name"));
    edtGDate = new TDateEdit(this);
    edtGoods = edit(QStringLiteral("SangPumName"));
    edtPrice = edit(QStringLiteral("Outpay"));
    edtVisits = edit(QStringLiteral("Cnt"));
    edtExpireDate = new TDateEdit(this);
    cboPayKind = new DbComboBox(this);
    cboPayKind->addItems({QStringLiteral("현금"), QStringLiteral("신용카드")});
    cboPayKind->setField(sale, QStringLiteral("PayGubun"));
    btnOk = new QPushButton(QStringLiteral("적용"), this);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    const std::pair<QWidget *, const char *> names[] = {
        {edtMemberNo, "DBEdit1"}, {edtName, "DBEdit2"}, {edtGDate, "edtGDate"}, {edtGoods, "DBEdit3"}, {edtPrice, "DBEdit4"},
        {edtVisits, "DBEdit5"}, {edtExpireDate, "edtExpireDate"}, {cboPayKind, "DBComboBox1"}, {btnOk, "btnOk"},
        {btnCancel, "btnCancel"}};
    for (const auto &[w, name] : names)
        w->setObjectName(QLatin1String(name));

    // Tab passes over the member's number and name, so entry starts at the sale date.
    edtMemberNo->setFocusPolicy(Qt::ClickFocus);
    edtName->setFocusPolicy(Qt::ClickFocus);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("고객번호"), edtMemberNo);
    form->addRow(QStringLiteral("고객성명"), edtName);
    form->addRow(QStringLiteral("판 매 일"), edtGDate);
    form->addRow(QStringLiteral("상 품 명"), edtGoods);
    form->addRow(QStringLiteral("판매금액"), edtPrice);
    form->addRow(QStringLiteral("이용횟수"), edtVisits);
    form->addRow(QStringLiteral("만 료 일"), edtExpireDate);
    form->addRow(QStringLiteral("입금구분"), cboPayKind);
    LayOutEntryDialog(this, form, btnOk, btnCancel);

    connect(btnOk, &QPushButton::clicked, this, &TFrmRegistry2::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (QWidget *w : {static_cast<QWidget *>(edtGDate), static_cast<QWidget *>(edtGoods), static_cast<QWidget *>(edtPrice),
                       static_cast<QWidget *>(edtVisits), static_cast<QWidget *>(edtExpireDate)})
        m_keys->add(w, EntryKeys::All);
    // Up and Down belong to the combo box for changing its choice, hence EnterNext here and All
    // for the boxes above.
    m_keys->add(cboPayKind, EntryKeys::EnterNext);
    edtPrice->installEventFilter(this);
    edtVisits->installEventFilter(this);
    m_numbers = new NumberBoxes(this, btnCancel);
    // Visits are a whole number of one and more, as typed: nothing is dropped from the text.
    m_numbers->add(edtPrice, QStringLiteral("판매금액"), Money::notNegative(false),
                   QStringLiteral("판매금액을 정확히 입력하세요"));
    // A new sale starts with Cnt 0, which this rule turns down, so the visits must be typed before
    // the form can be accepted.
    m_numbers->add(edtVisits, QStringLiteral("이용횟수"), Money::atLeastOne(true),
                   QStringLiteral("이용횟수를 정확히 입력하세요"));
    resize(323, 280);
}

// Turns "12,000" into "12000"; a widget that is not a QLineEdit is left alone.
void TFrmRegistry2::numberBoxEnter(QWidget *box)
{
    if (auto *e = qobject_cast<QLineEdit *>(box))
        e->setText(StrRemoveAll(e->text(), QStringLiteral(",")));
}

bool TFrmRegistry2::eventFilter(QObject *o, QEvent *e)
{
    // A filter runs before the box's own handler, so the commas are gone when the box takes the
    // focus. The event is still passed on.
    if (e->type() == QEvent::FocusIn && (o == edtPrice || o == edtVisits))
        numberBoxEnter(static_cast<QWidget *>(o));
    return QDialog::eventFilter(o, e);
}

void TFrmRegistry2::btnOkClick()
{
    // The caller stores these as they read: a wrong date or number would be saved or lost.
    auto refuse = [](const QString &text, QWidget *focus) {
        Dlg::messageDlg(text, Dlg::Type::Information, Dlg::Ok);
        focus->setFocus();
    };
    // Strips blanks and parses just as SellCoupon() does later, so a date accepted here can be
    // converted there.
    auto isDate = [](const TDateEdit *box) { return Dates::parse(StrRemoveAll(box->text(), QStringLiteral(" "))).isValid(); };
    // The checks follow the order of the boxes and stop at the first failure, which keeps the form
    // open with its entries.
    if (!isDate(edtGDate))
        return refuse(QStringLiteral("판매일을 정확히 입력하세요"), edtGDate);
    if (!m_numbers->checkAll())
        return;
    // The expiry may stay empty; a typed one must be a date.
    if (!edtExpireDate->text().trimmed().isEmpty() && !isDate(edtExpireDate))
        return refuse(QStringLiteral("만료일을 정확히 입력하세요"), edtExpireDate);
    accept();
}

bool SellCoupon(QWidget *owner)
{
    Table *member = Dm->DbGomast;
    Table *sale = Dm->DbInout3;
    // Tested before append(), so no row is opened when there is no member to sell to.
    if (member->isEmpty())
        return false;
    TFrmRegistry2 dlg(owner);
    sale->append();
    sale->fieldByName(QStringLiteral("Gono")).setAsString(member->fieldByName(QStringLiteral("Gono")).asString());
    sale->fieldByName(QStringLiteral("Name")).setAsString(member->fieldByName(QStringLiteral("Name")).asString());
    sale->fieldByName(QStringLiteral("Outpay")).setAsFloat(0);
    sale->fieldByName(QStringLiteral("Cnt")).setAsInteger(0);
    sale->fieldByName(QStringLiteral("PayGubun")).setAsString(QStringLiteral("현금"));
    // The date goes into the box and not into the row, because the date boxes are not bound; it is
    // read back from there for the save.
    dlg.edtGDate->setDate(Clock::today());
    // Whatever happens below, no half-made sale stays behind for a later refresh to post.
    const PendingRowGuard pending(*sale);
    // dlg outlives its closing, so the date boxes can still be read below. On cancel the return
    // ends the scope, and the guard gives up the appended row.
    if (Dlg::execModal(&dlg) != QDialog::Accepted)
        return false;
    qint64 saved = 0;
    try {
        // Both dates as stored, whichever form was typed.
        auto stored = [](const TDateEdit *box) {
            // A sale date typed as "20261201" is stored as "2026-12-01".
            return Dates::toText(Dates::parse(StrRemoveAll(box->text(), QStringLiteral(" "))));
        };
        // Bound values come from the open row and dates from the form. The time of day is taken at
        // the moment of saving, not when the form was opened.
        saved = SaveCouponSale(Dm->Database, PendingRowValues(*sale), member->fieldByName(QStringLiteral("Gono")).asString(),
                               stored(dlg.edtGDate), stored(dlg.edtExpireDate), Clock::currentDateTime().time());
    } catch (const DbError &e) {
        // The form is already closed here, so the entries are given up with the row and the sale
        // has to be started again.
        ShowDbError(QStringLiteral("쿠폰 판매를 저장하지 못했습니다."), e);
        return false;
    }
    ShowSavedRow(*sale, saved);
    member->refresh(); // the member's totals as saved
    return true;
}
