/*
 * Shows one locker and runs one of three writes on it: rent it, take it back or change its dates.
 * The mode given to the constructor decides what the two buttons do, so both click handlers branch
 * on it. The write itself is done by the Lockers routines, and its result goes through refused(),
 * which closes the dialog when the stored data no longer matches. After a write the shared cursors
 * are reread so that the screen behind shows what is stored. Database errors are caught in the
 * click handlers and leave the dialog open.
 */
#include "members/uRaca.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "common/Money.h"
#include "common/widgets/OkCancelRow.h"
#include "data/widgets/DbControls.h"
#include "common/widgets/SelectOnEntry.h"
#include "data/DbError.h"
#include "data/UserAction.h"
#include "data/uDm.h"
#include "common/widgets/DateEdit.h"
#include "masterdata/EntryKeys.h"
#include "masterdata/EntryLayout.h"
#include "masterdata/NumberBoxes.h"
#include "members/LockerRental.h"
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

// The constructor reads the current row of the men's or women's cursor, so that cursor must stand
// on the wanted locker before the dialog is created.
TFrmRaca::TFrmRaca(bool man, Mode mode, QWidget *owner)
    : QDialog(owner), m_man(man), m_mode(mode), m_lockers(man ? Dm->DbRaca : Dm->DbRaca1), m_keys(new EntryKeys(this))
{
    setObjectName(QStringLiteral("FrmRaca"));
    setWindowTitle(man ? QStringLiteral("라카") : QStringLiteral("여성라카"));
    setFont(KorFont::font(QStringLiteral("굴림"), 9));
    buildLayout();
    // This fixes the locker for good: the writes take its number from this box through racaNo(),
    // not from the cursor.
    edtRacaNo->setText(m_lockers->fieldByName(QStringLiteral("RacaNo")).asString());
    // For a free locker the member and date boxes stay empty here; setRentalFor() fills them.
    if (mode == Mode::InUse) {
        edtGono->setText(m_lockers->fieldByName(QStringLiteral("Gono")).asString());
        edtName->setText(m_lockers->fieldByName(QStringLiteral("Name")).asString());
        sDate->setText(m_lockers->fieldByName(QStringLiteral("sDate")).asString());
        eDate->setText(m_lockers->fieldByName(QStringLiteral("eDate")).asString());
        edtPay->setText(Money::boxText(m_lockers->fieldByName(QStringLiteral("Pay")).asFloat()));
        edtPrePay->setText(Money::boxText(m_lockers->fieldByName(QStringLiteral("prePay")).asFloat()));
        // What was paid is what was logged: a deposit typed in now could be refunded unpaid.
        edtPay->setReadOnly(true);
        edtPrePay->setReadOnly(true);
    }
}

// Has to run before the constructor fills the boxes, because it creates them, and after m_mode is
// set, because captions and amount checks depend on it.
void TFrmRaca::buildLayout()
{
    // Created in tab order.
    edtRacaNo = new QLineEdit(this);
    edtGono = new QLineEdit(this);
    edtName = new QLineEdit(this);
    sDate = new TDateEdit(this);
    eDate = new TDateEdit(this);
    edtPay = new QLineEdit(QStringLiteral("0"), this);
    edtPrePay = new QLineEdit(QStringLiteral("0"), this);
    for (QLineEdit *e : {edtPay, edtPrePay}) {
        replaceLoneZeroWhenTyping(e);
        drawAsAmountBox(e);
    }
    const bool rent = m_mode == Mode::Rent;
    btnOk = new QPushButton(rent ? QStringLiteral("부여") : QStringLiteral("회수"), this);
    // On a locker in use this button saves new dates and does not leave the dialog unwritten,
    // whatever its object name says.
    btnCancel = new QPushButton(rent ? QStringLiteral("취소") : QStringLiteral("변경"), this);
    const std::pair<QWidget *, const char *> names[] = {
        {edtRacaNo, "edtRacaNo"}, {edtGono, "edtGono"}, {edtName, "edtName"}, {sDate, "sDate"}, {eDate, "eDate"},
        {edtPay, "edtPay"}, {edtPrePay, "edtPrePay"}, {btnOk, "btnOk"}, {btnCancel, "btnCancel"}};
    for (const auto &[w, name] : names)
        w->setObjectName(QLatin1String(name));
    // Tab passes over these boxes, but a click still reaches them, so their text can be selected
    // and copied.
    for (QLineEdit *e : {edtRacaNo, edtGono, edtName}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
    }

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("라카번호"), edtRacaNo);
    form->addRow(QStringLiteral("회원번호"), edtGono);
    form->addRow(QStringLiteral("회원성명"), edtName);
    form->addRow(QStringLiteral("대여시작"), sDate);
    form->addRow(QStringLiteral("대여만료"), eDate);
    form->addRow(QStringLiteral("대여료"), edtPay);
    form->addRow(QStringLiteral("보증금"), edtPrePay);
    LayOutEntryDialog(this, form, btnOk, btnCancel);
    for (QWidget *w : {static_cast<QWidget *>(sDate), static_cast<QWidget *>(eDate), static_cast<QWidget *>(edtPay),
                       static_cast<QWidget *>(edtPrePay)})
        m_keys->add(w, EntryKeys::All);
    for (QPushButton *b : {btnOk, btnCancel}) {
        // With auto-default on, Enter in a box could press a button, and on a locker in use that
        // might take it back unasked.
        b->setAutoDefault(false);
        pressOnEnter(b);
    }
    // m_numbers stays null for a locker in use. Only rent() uses it, and btnOkClick calls that in
    // Rent mode only.
    if (rent) {
        // A rent or deposit below zero would log a refund as a sale; an emptied box is asked
        // for, as the payment asks for its amount.
        m_numbers = new NumberBoxes(this, btnCancel);
        m_numbers->add(edtPay, QStringLiteral("대여료"), Money::notNegative(false), {});
        m_numbers->add(edtPrePay, QStringLiteral("보증금"), Money::notNegative(false), {});
    }
    connect(btnOk, &QPushButton::clicked, this, &TFrmRaca::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmRaca::btnCancelClick);
    if (m_man)
        resize(297, 240);
    else
        resize(301, 245);
}

// The dates are put in as plain text and are not checked until the user presses OK, when
// datesTyped() reads them.
void TFrmRaca::setRentalFor(const QString &gono, const QString &name, const QString &startDate, const QString &endDate)
{
    edtGono->setText(gono);
    edtName->setText(name);
    sDate->setText(startDate);
    eDate->setText(endDate);
}

// The start is checked before the end, so with both wrong the focus goes to the start box. The two
// results are set even when this returns false, and are then not to be used.
bool TFrmRaca::datesTyped(QDate &start, QDate &end)
{
    start = Dates::parse(sDate->text());
    end = Dates::parse(eDate->text());
    // An empty end date would make every check-in warn of an expired locker.
    for (auto [box, date, label] : {std::tuple{sDate, start, "대여시작일"}, std::tuple{eDate, end, "대여만료일"}}) {
        if (!date.isValid()) {
            Dlg::showMessage(QString::fromUtf8(label) + QStringLiteral("을 정확히 입력하세요"));
            box->setFocus();
            return false;
        }
    }
    // Equal dates pass: 1 May to 1 May is accepted, 1 May to 30 April is refused.
    if (end < start) {
        Dlg::showMessage(QStringLiteral("대여만료일이 대여시작일보다 빠릅니다."));
        eDate->setFocus();
        return false;
    }
    return true;
}

// Taking back does not call datesTyped(), so a half-typed date does not stop it. The fallback
// reads the locker cursor's current row, which must therefore still be this locker.
QString TFrmRaca::logDate(TDateEdit *box, const char *field) const
{
    const QDate d = Dates::parse(box->text());
    return d.isValid() ? Dates::toText(d) : m_lockers->fieldByName(QLatin1String(field)).asString();
}

void TFrmRaca::btnOkClick()
{
    // Each of the two calls closes the dialog itself when it is through, so nothing is left to do
    // here after a success.
    try {
        if (m_mode == Mode::Rent)
            rent();
        else
            takeBack();
    } catch (const DbError &e) {
        // Nothing was written; the dialog stays for another try.
        ShowDbError(m_mode == Mode::Rent ? QStringLiteral("라카를 부여하지 못했습니다.")
                                         : QStringLiteral("라카를 회수하지 못했습니다."),
                    e);
    }
}

void TFrmRaca::btnCancelClick()
{
    if (m_mode == Mode::Rent) {
        reject();
        return;
    }
    try {
        changeDates();
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("라카 대여기간을 변경하지 못했습니다."), e);
    }
}

void TFrmRaca::rent()
{
    Lockers::Rental r;
    // The amounts are checked only once the dates are right, so the user gets one message at a
    // time.
    if (!datesTyped(r.sDate, r.eDate) || !m_numbers->checkAll())
        return;
    // checkAll() has already passed both boxes; text that still did not parse would count as 0.
    r.pay = Money::parse(edtPay->text(), true).value_or(0);
    r.prePay = Money::parse(edtPrePay->text(), true).value_or(0);
    r.gono = edtGono->text();
    r.name = edtName->text();
    if (refused(Lockers::RentLocker(Dm->Database, m_man, racaNo(), r, Clock::currentDateTime())))
        return;
    showWritten(r.gono);
    accept();
}

// True means the dialog is already rejected, so the caller must return at once, without
// showWritten() or accept().
bool TFrmRaca::refused(Lockers::Refusal r)
{
    if (r == Lockers::Refusal::None)
        return false;
    // Another desk wrote the locker or the member since the dialog read them: what the dialog
    // shows no longer holds, so it closes and the board shows what is stored.
    Dlg::showMessage(Lockers::refusalText(m_man, r));
    m_lockers->refresh();
    Dm->DbGomast->refresh();
    reject();
    return true;
}

void TFrmRaca::takeBack()
{
    const bool found = Lockers::LockerMemberExists(Dm->Database, m_man, racaNo());
    Lockers::StandOnMember(*Dm->DbGomast, edtGono->text());
    // A locker whose member is gone can still be taken back, but only on a yes; any other answer
    // closes the dialog with nothing written.
    if (!found
        && Dlg::messageDlg(QStringLiteral("고객을 찾을 수 없습니다.\r\n라카를 회수할까요?"), Dlg::Type::Warning,
                           Dlg::Yes | Dlg::No)
               != Dlg::mrYes) {
        reject();
        return;
    }
    // The dates go along as log text, not as checked dates, and no amounts are passed.
    if (refused(Lockers::TakeBackLocker(Dm->Database, m_man, racaNo(), edtGono->text(), logDate(sDate, "sDate"),
                                        logDate(eDate, "eDate"), Clock::currentDateTime())
                    .refusal))
        return;
    showWritten(edtGono->text());
    accept();
}

void TFrmRaca::changeDates()
{
    QDate start, end;
    if (!datesTyped(start, end))
        return;
    if (refused(Lockers::ChangeLockerDates(Dm->Database, m_man, racaNo(), edtGono->text(), start, end)))
        return;
    // The locker keeps its member here, so the locker cursor alone is reread, unlike in
    // showWritten().
    m_lockers->refresh();
    accept();
}

// Text that is not a number gives 0.
int TFrmRaca::racaNo() const { return edtRacaNo->text().toInt(); }

void TFrmRaca::showWritten(const QString &gono)
{
    // The screen reads what the rule wrote and stands on the locker's member.
    m_lockers->refresh();
    Dm->DbRacaUsed->refresh();
    Dm->DbGomast->refresh();
    // Comes after the refresh of the same cursor, so that rereading cannot undo the position.
    Lockers::StandOnMember(*Dm->DbGomast, gono);
}
