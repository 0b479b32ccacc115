#include "members/uGoInput.h"
#include "common/widgets/OkCancelRow.h"
#include "members/MemberEntryPage.h"
#include "members/MemberLookups.h"
#include "data/UserAction.h"
#include "common/Clock.h"
#include "data/widgets/DbControls.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "common/widgets/DateEdit.h"
#include "common/SolarLunar.h"
#include "members/Birthday.h"
#include "data/uDm.h"
#include "masterdata/MemberRow.h"
#include "masterdata/uGloval.h"
#include "members/uGonoEdit.h"
#include "common/ScreenRegistry.h"
#include <QApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

ZipcodeSearchFn g_zipcodeSearch;

using BoxKind = MemberEntryPage::BoxKind;

// The stored form of a date box ("" when it is empty); false when its text is no date.
bool dateBoxValue(const QLineEdit *box, QString &stored)
{
    const QString t = box->text().trimmed();
    const QDate d = Dates::parse(t);
    if (!t.isEmpty() && !d.isValid())
        return false;
    stored = Dates::toText(d);
    return true;
}

} // namespace

struct TFrmGoInput::Private
{
    explicit Private(TFrmGoInput *dialog) : q(dialog) {}

    TFrmGoInput *const q;
    MemberEntry member;
    // The dialog's own cursor on the member table, on the member it edits: the member screen's
    // cursor stays where it is until a save, after which it shows the member as stored.
    Table *own = nullptr;
    bool stored = false; // a save (OK or a number change) wrote the member
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;
    QTabWidget *tabPages = nullptr;
    MemberEntryPage *personal = nullptr, *work = nullptr, *account = nullptr, *lockerHobby = nullptr;
    TSolarLunar *SolarLunar1 = nullptr;
    bool m_activated = false;
    QPointer<QWidget> m_lastBox; // the box that last had the focus
    // What each date box showed when the dialog opened: a box still showing it is no change of
    // the user's, whatever empty or odd value the member row holds there (" ", "", NULL).
    QHash<const QLineEdit *, QString> m_shownDates;

    void buildLayout();
    // Every date box with its field: the four unbound ones, written to their fields on OK, and
    // the two bound ones (registration and last visit).
    QList<std::pair<QLineEdit *, QString>> dateBoxes() const;
    void FormClose();
    void findZipcode(int tag, QLineEdit *secondLine);
    // Keys of the boxes; true when the key was used.
    bool arrowKeyDown(QKeyEvent *e);   // edit and date boxes
    bool enterKeyPress(QKeyEvent *e);  // edit and date boxes, lists
    bool commandKeyDown(QKeyEvent *e); // lists and the memo
};

TFrmGoInput::TFrmGoInput(const MemberEntry &member, QWidget *owner) : QDialog(owner), d(std::make_unique<Private>(this))
{
    setObjectName(QStringLiteral("FrmGoInput"));
    d->member = member;
    Table *m = new Table(this);
    d->own = m;
    m->setDatabase(&Dm->Database);
    m->setTableName(QStringLiteral("Gomast"));
    m->open();
    ApplyDisplayFields(*m, QStringLiteral("DbGomast")); // the fields' names in what the boxes say
    if (member.row > 0) {
        if (!m->gotoBookmark(member.row))
            throw DbError(QStringLiteral("다른 곳에서 지워진 자료입니다.\n테이블: %1").arg(m->tableName()));
    } else {
        m->append();
        FillNewMemberRow(*m, member.number, member.name);
    }
    d->SolarLunar1 = new TSolarLunar(this);
    d->SolarLunar1->setObjectName(QStringLiteral("SolarLunar1"));
    d->buildLayout();
}

TFrmGoInput::~TFrmGoInput() = default;

QPushButton *TFrmGoInput::okButton() const { return d->btnOk; }
QPushButton *TFrmGoInput::cancelButton() const { return d->btnCancel; }
QTabWidget *TFrmGoInput::pages() const { return d->tabPages; }
MemberEntryPage *TFrmGoInput::personalPage() const { return d->personal; }
MemberEntryPage *TFrmGoInput::workPage() const { return d->work; }
MemberEntryPage *TFrmGoInput::accountPage() const { return d->account; }
MemberEntryPage *TFrmGoInput::lockerHobbyPage() const { return d->lockerHobby; }
Table *TFrmGoInput::memberCursor() const { return d->own; }

void TFrmGoInput::Private::buildLayout()
{
    q->setWindowTitle(QStringLiteral("회원 [등록 / 수정]"));
    q->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont font = KorFont::gulim(9);
    font.setPixelSize(13);
    q->setFont(font);
    q->resize(462, 438);

    // Buttons above the pages.
    auto *top = new QWidget(q);
    auto button = [top](const char *name, const QString &text) {
        auto *b = new QPushButton(text, top);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        pressOnEnter(b);
        return b;
    };
    btnOk = button("btnOk", QStringLiteral("적용(F9)"));
    btnCancel = button("btnCancel", QStringLiteral("취소"));
    connect(btnOk, &QPushButton::clicked, q, &TFrmGoInput::BtnOkClick);
    connect(btnCancel, &QPushButton::clicked, q, &TFrmGoInput::BtnCancelClick);
    auto *topRow = new QHBoxLayout(top);
    topRow->addStretch();
    topRow->addWidget(btnOk);
    topRow->addWidget(btnCancel);

    tabPages = new QTabWidget(q);
    tabPages->setObjectName(QStringLiteral("PageControl1"));
    DataSet *m = own;
    personal = MemberEntryPage::personal(m, tabPages);
    work = MemberEntryPage::work(m, tabPages);
    account = MemberEntryPage::account(m, tabPages);
    lockerHobby = MemberEntryPage::lockerHobby(m, tabPages);

    auto *layout = new QVBoxLayout(q);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(top);
    layout->addWidget(tabPages, 1);

    connect(personal->list(QStringLiteral("bEm")), &QComboBox::activated, q, &TFrmGoInput::cboSolarLunarChange);
    connect(personal->button(QStringLiteral("btnChangeGono")), &QPushButton::clicked, q, &TFrmGoInput::btnChangeGonoClick);
    connect(personal->button(QStringLiteral("btnFindZipcode1")), &QPushButton::clicked, q, &TFrmGoInput::btnFindHomeZipcodeClick);
    connect(work->button(QStringLiteral("btnFindZipcode2")), &QPushButton::clicked, q, &TFrmGoInput::btnFindWorkZipcodeClick);

    for (MemberEntryPage *page : {personal, work, account, lockerHobby})
        for (const auto &[box, kind] : page->boxes()) {
            box->setProperty("boxKind", int(kind));
            box->installEventFilter(q);
        }
}

QList<std::pair<QLineEdit *, QString>> TFrmGoInput::Private::dateBoxes() const
{
    QList<std::pair<QLineEdit *, QString>> boxes;
    for (const auto &[page, field] : {std::pair{personal, "BirthDay"}, std::pair{account, "StartDate"},
                                      std::pair{account, "EndDate"}, std::pair{account, "ExpireDate"}})
        boxes.append({page->date(QLatin1String(field)), QLatin1String(field)});
    for (const char *field : {"FirstDate", "LastDate"})
        boxes.append({account->edit(QLatin1String(field)), QLatin1String(field)});
    return boxes;
}

void TFrmGoInput::setLimitedRights(bool limited)
{
    for (const char *field : {"StartDate", "EndDate", "ExpireDate"})
        d->account->date(QLatin1String(field))->setReadOnly(limited);
    d->account->edit(QStringLiteral("Jancount"))->setAlwaysReadOnly(limited);
}

void TFrmGoInput::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TFrmGoInput::FormActivate()
{
    // Coming back from the address search or the number change is no new opening: what was
    // typed into the date boxes stays.
    if (d->m_activated)
        return;
    d->m_activated = true;

    Table *trainers = Dm->DbDamdang;
    if (trainers->active()) {
        // A file another program holds is told in one box; the dialog opens without the list.
        QStringList names;
        RunCommand(ReadFailedSentence(), [trainers, &names] {
            const int col = trainers->fieldIndex(QStringLiteral("DamdangName"));
            for (const auto &r : trainers->fetchRows(0, trainers->recordCount()))
                names << r.values.value(col).toString();
        });
        DbComboBox *trainer = d->account->list(QStringLiteral("DamDangName"));
        {
            QSignalBlocker quiet(trainer);
            trainer->addItems(names);
        }
        trainer->setField(d->own, QStringLiteral("DamDangName")); // shows the member's trainer
    }

    Table *m = d->own;
    for (const auto &[box, field] : d->dateBoxes()) {
        box->setText(m->fieldByName(field).asString());
        d->m_shownDates.insert(box, box->text());
    }

    d->tabPages->setCurrentIndex(0);
    d->personal->list(QStringLiteral("Gubun"))->setFocus();
}

bool TFrmGoInput::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::FocusIn && watched->property("boxKind").isValid())
        d->m_lastBox = static_cast<QWidget *>(watched);
    if (e->type() == QEvent::KeyPress) {
        const QVariant kind = watched->property("boxKind");
        if (kind.isValid()) {
            auto *k = static_cast<QKeyEvent *>(e);
            switch (BoxKind(kind.toInt())) {
            case BoxKind::Edit:
                return d->arrowKeyDown(k) || d->enterKeyPress(k);
            case BoxKind::List:
                return d->commandKeyDown(k) || d->enterKeyPress(k);
            case BoxKind::Memo:
                return d->commandKeyDown(k);
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

bool TFrmGoInput::Private::arrowKeyDown(QKeyEvent *e)
{
    if (e->modifiers() & Qt::AltModifier)
        return commandKeyDown(e); // Alt+Down opens a date box's calendar
    switch (e->key()) {
    case Qt::Key_Down:
        q->focusNextPrevChild(true);
        return true;
    case Qt::Key_Up:
        q->focusNextPrevChild(false);
        return true;
    default:
        return commandKeyDown(e);
    }
}

bool TFrmGoInput::Private::commandKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F9) {
        q->BtnOkClick();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        q->BtnCancelClick();
        return true;
    }
    return false;
}

bool TFrmGoInput::Private::enterKeyPress(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        q->focusNextPrevChild(true);
        return true;
    }
    return false;
}

void TFrmGoInput::BtnOkClick()
{
    if (!MemberEntryPage::memberKinds().contains(d->personal->list(QStringLiteral("Gubun"))->currentText())) {
        Dlg::showMessage(QStringLiteral("회원구분을 입력하세요"));
        return;
    }
    // A date that does not exist is said, not stored. Only the boxes the user changed are
    // written: another desk may have stored the member's period meanwhile.
    QList<std::pair<QString, QString>> dates; // field, stored form
    for (const auto &[box, field] : d->dateBoxes()) {
        const auto shown = d->m_shownDates.constFind(box);
        if (shown != d->m_shownDates.cend() && *shown == box->text())
            continue;
        QString value;
        if (!dateBoxValue(box, value)) {
            d->tabPages->setCurrentWidget(box->parentWidget());
            box->setFocus();
            Dlg::error(Dates::notADateMessage(box->text().trimmed()));
            return;
        }
        dates.append({field, value});
    }
    Table *m = d->own;
    bool posted = false;
    bool numberTaken = false;
    QString shownNumber, storedNumber;
    try {
        // No cursor to restore: a failed save leaves the dialog on the member as typed.
        RunUserAction(Dm->Database, {}, [&] {
            m->edit();
            for (const auto &[field, value] : dates)
                m->fieldByName(field).setAsString(value);
            Field gono = m->fieldByName(QStringLiteral("Gono"));
            if (m->state() == DataSet::dsInsert) {
                // A new member has no detail rows of its own to rename.
                shownNumber = gono.asString();
                const std::optional<QString> number = NumberForNewMember(Dm->Database, shownNumber, d->member.numberIsNext);
                if (!number) {
                    numberTaken = true;
                    return;
                }
                storedNumber = *number;
                if (storedNumber != shownNumber)
                    gono.setAsString(storedNumber);
            } else {
                // The name is repeated in the member's detail rows; every OK writes it there
                // again, under the member's number as stored now.
                const qint64 row = d->member.row > 0 ? d->member.row : m->bookmark();
                const QString stored = MemberValues(Dm->Database, row, {QStringLiteral("Gono")}).text(QStringLiteral("Gono"));
                if (!stored.isEmpty())
                    CopyMemberNameToDetails(Dm->Database, stored, d->personal->edit(QStringLiteral("Name"))->text());
            }
            m->post();
            posted = true;
        });
    } catch (const DbError &e) {
        if (posted)
            m->refresh(); // the commit failed: show what is stored
        ShowDbError(QStringLiteral("회원 정보를 저장하지 못했습니다."), e);
        return;
    }
    if (numberTaken) {
        // The card's number is another member's now: the user gives another one or cancels.
        Dlg::showMessage(TakenMemberNumberText(shownNumber) + QStringLiteral("\r\r변경 버튼으로 다른 번호를 입력하거나 취소하세요."));
        d->personal->list(QStringLiteral("Gubun"))->setFocus();
        return;
    }
    d->stored = true;
    if (storedNumber != shownNumber)
        Dlg::showMessage(RenumberedMemberText(shownNumber, storedNumber));
    // Show the new name in the member's detail lists.
    for (Table *t : {Dm->DbInout, Dm->DbInout3, Dm->DbRaca, Dm->DbRaca1, Dm->DbRacaUsed, Dm->DbRegistry, Dm->DbVisit})
        if (t && t->active() && t->state() == DataSet::dsBrowse)
            t->refresh();
    accept();
}

void TFrmGoInput::BtnCancelClick() { reject(); }

void TFrmGoInput::done(int r)
{
    d->FormClose();
    QDialog::done(r);
}

void TFrmGoInput::Private::FormClose()
{
    // A new member not saved is dropped, typed changes are discarded.
    if (own->editing())
        own->cancel();
    // The member screen shows the member as stored.
    Table *shown = Dm ? Dm->DbGomast : nullptr;
    const qint64 row = own->bookmark();
    if (!stored || !shown || !shown->active() || shown->editing() || row <= 0)
        return;
    try {
        shown->refresh();
        shown->gotoBookmark(row);
    } catch (const DbError &e) {
        ShowDbError(ReadFailedSentence(), e);
    }
}

void TFrmGoInput::cboSolarLunarChange()
{
    const int year = Clock::today().year();
    ThisYearBirthday b = CalcThisYearBirthday(d->personal->date(QStringLiteral("BirthDay"))->text(),
                                              d->personal->list(QStringLiteral("bEm"))->currentText(), year, *d->SolarLunar1);
    if (!b.valid)
        return;
    Table *m = d->own;
    try {
        if (m->state() == DataSet::dsBrowse)
            m->edit();
        if (b.dateKnown)
            m->fieldByName(QStringLiteral("YbirthDay")).setAsString(b.yBirthDay);
        m->fieldByName(QStringLiteral("Nai")).setAsInteger(b.nai);
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("입력한 내용을 받지 못했습니다."), e);
    }
}

void TFrmGoInput::btnChangeGonoClick()
{
    TFrmGonoEdit dlg(d->own, this);
    if (Dlg::execModal(&dlg) == QDialog::Accepted)
        d->stored = true;
    // Back in the boxes, so F9 and Esc work again without a click.
    d->personal->list(QStringLiteral("Gubun"))->setFocus();
}

void TFrmGoInput::Private::findZipcode(int tag, QLineEdit *secondLine)
{
    if (!g_zipcodeSearch || !g_zipcodeSearch(q, tag, own)) {
        // Back in the box the user was in before "검색", so F9 and Esc work without a click.
        if (m_lastBox)
            m_lastBox->setFocus();
        return;
    }
    secondLine->setFocus();
    secondLine->setCursorPosition(int(secondLine->text().size()));
}

void TFrmGoInput::btnFindHomeZipcodeClick() { d->findZipcode(1, d->personal->edit(QStringLiteral("Juso12"))); }
void TFrmGoInput::btnFindWorkZipcodeClick() { d->findZipcode(2, d->work->edit(QStringLiteral("Juso22"))); }

void ShowMemberEntry(QWidget *owner, const MemberEntry &member, bool limitedRights)
{
    TFrmGoInput dlg(member, owner);
    dlg.setLimitedRights(limitedRights);
    if (member.row > 0)
        dlg.memberCursor()->edit(); // the member being edited
    Dlg::execModal(&dlg);
}

void RegisterMemberEntryDialog()
{
    SetMemberEntryDialog([](const MemberEntry &member) { ShowMemberEntry(QApplication::activeWindow(), member); });
    // Other screens (a report's row) open it by name on the member they have put the member
    // table on.
    RegisterScreen(QStringLiteral("TFrmGoInput"),
                   [](QWidget *owner) { ShowMemberEntry(owner, MemberEntry{Dm->DbGomast->bookmark()}); });
}

void SetZipcodeSearch(ZipcodeSearchFn search) { g_zipcodeSearch = std::move(search); }
