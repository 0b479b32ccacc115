#include "members/uGoInput.h"
#include "members/MemberLookups.h"
#include "data/UserAction.h"
#include "common/Clock.h"
#include "data/widgets/DbControls.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "common/widgets/PhoneDbEdit.h"
#include "common/SolarLunar.h"
#include "members/Birthday.h"
#include "data/uDm.h"
#include "masterdata/uGloval.h"
#include "members/uGonoEdit.h"
#include "common/ScreenRegistry.h"
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

ZipcodeSearchFn g_zipcodeSearch;

const QStringList &memberKinds()
{
    static const QStringList kinds{QStringLiteral("일반회원"), QStringLiteral("기간회원"), QStringLiteral("쿠폰회원")};
    return kinds;
}

// Detail tables that repeat the member's name beside the number.
enum class BoxKind { Edit, List, Memo };

// A date box shows "yyyy-MM-dd" as typed; an untouched box is no date at all.
QString dateBoxText(const QLineEdit *box)
{
    QString t = box->text();
    QString digits = t;
    digits.remove(QLatin1Char('-'));
    return digits.trimmed().isEmpty() ? QString() : t.trimmed();
}

// The stored form of a date box ("" when it is empty); false when its text is no date.
bool dateBoxValue(const QLineEdit *box, QString &stored)
{
    QString t = dateBoxText(box);
    t.remove(QLatin1Char(' ')); // the mask leaves blanks where one digit was typed for two
    const QDate d = Dates::parse(t);
    if (!t.isEmpty() && !d.isValid())
        return false;
    stored = Dates::toText(d);
    return true;
}

// Binds a telephone box to a field: it shows the stored number with its dashes and writes
// what the user types.
void bindPhone(TPhoneDBEdit *box, DataSet *ds, const QString &fieldName)
{
    auto *link = new FieldLink(box);
    auto writing = std::make_shared<bool>(false);
    QObject::connect(link, &FieldLink::refreshNeeded, box, [box, link, writing] {
        if (*writing)
            return;
        Field f = link->field();
        const QString t = f.isValid() ? f.asString() : QString();
        if (t != box->storedText())
            box->setStoredText(t);
        box->setReadOnly(!link->canModify());
    });
    QObject::connect(box, &TPhoneDBEdit::edited, link, [link, writing](const QString &t) {
        *writing = true;
        try {
            link->write(t);
        } catch (...) {
            *writing = false;
            throw;
        }
        *writing = false;
    });
    link->setField(ds, fieldName);
    Field f = link->field();
    if (f.isValid())
        setByteLimit(box, f.info().size);
}

} // namespace

TFrmGoInput::TFrmGoInput(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmGoInput"));
    SolarLunar1 = new TSolarLunar(this);
    SolarLunar1->setObjectName(QStringLiteral("SolarLunar1"));
    buildLayout();
}

void TFrmGoInput::buildLayout()
{
    setWindowTitle(QStringLiteral("회원 [등록 / 수정]"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont font = KorFont::gulim(9);
    font.setPixelSize(13);
    setFont(font);
    resize(462, 438);

    Table *m = Dm->DbGomast;
    QHash<QObject *, BoxKind> boxes;

    auto edit = [&](QWidget *page, const char *name, const char *field) {
        auto *e = new DbEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setField(m, QString::fromLatin1(field));
        boxes.insert(e, BoxKind::Edit);
        return e;
    };
    auto phone = [&](QWidget *page, const char *name, const char *field) {
        auto *e = new TPhoneDBEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        bindPhone(e, m, QString::fromLatin1(field));
        boxes.insert(e, BoxKind::Edit);
        return e;
    };
    auto dateBox = [&](QWidget *page, const char *name) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setInputMask(QStringLiteral("9999-99-99"));
        boxes.insert(e, BoxKind::Edit);
        return e;
    };
    auto list = [&](QWidget *page, const char *name, const char *field, const QStringList &items) {
        auto *c = new DbComboBox(page);
        c->setObjectName(QString::fromLatin1(name));
        {
            QSignalBlocker quiet(c); // filling the list is no choice of the user
            c->addItems(items);
        }
        c->setField(m, QString::fromLatin1(field));
        boxes.insert(c, BoxKind::List);
        return c;
    };
    auto button = [&](QWidget *page, const char *name, const QString &text) {
        auto *b = new QPushButton(text, page);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    auto latin = [](QWidget *w) { w->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText); };
    // label, box and an optional second label and box on one row of a tab
    auto row = [](QGridLayout *g, int r, const QString &label, QWidget *w, QWidget *extra = nullptr,
                  const QString &label2 = {}, QWidget *w2 = nullptr) {
        if (!label.isEmpty())
            g->addWidget(new QLabel(label, w->parentWidget()), r, 0);
        g->addWidget(w, r, 1, 1, extra || w2 ? 1 : 4);
        if (extra)
            g->addWidget(extra, r, 2);
        if (w2) {
            if (!label2.isEmpty())
                g->addWidget(new QLabel(label2, w2->parentWidget()), r, 3);
            g->addWidget(w2, r, 4);
        }
    };

    // Buttons above the pages.
    auto *top = new QWidget(this);
    btnOk = button(top, "btnOk", QStringLiteral("적용(F9)"));
    btnCancel = button(top, "btnCancel", QStringLiteral("취소"));
    connect(btnOk, &QPushButton::clicked, this, &TFrmGoInput::BtnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmGoInput::BtnCancelClick);
    auto *topRow = new QHBoxLayout(top);
    topRow->addStretch();
    topRow->addWidget(btnOk);
    topRow->addWidget(btnCancel);

    tabPages = new QTabWidget(this);
    tabPages->setObjectName(QStringLiteral("PageControl1"));
    auto page = [&](const char *name, const QString &caption) {
        auto *w = new QWidget(tabPages);
        w->setObjectName(QString::fromLatin1(name));
        tabPages->addTab(w, caption);
        return w;
    };

    // "신 상"
    tabPersonal = page("TabSheet1", QStringLiteral("신 상"));
    edtMemberNo = edit(tabPersonal, "DBEdit1", "Gono");
    edtMemberNo->setAlwaysReadOnly(true);
    latin(edtMemberNo);
    btnChangeGono = button(tabPersonal, "btnChangeGono", QStringLiteral("변경"));
    cboKind = list(tabPersonal, "DBComboBox5", "Gubun", memberKinds());
    edtName = edit(tabPersonal, "DBEdit2", "Name");
    edtNameEng = edit(tabPersonal, "DBEdit3", "NameEng");
    latin(edtNameEng);
    edtHomeTel = phone(tabPersonal, "DBEdit4", "Tel1");
    edtMobile = phone(tabPersonal, "DBEdit7", "HandPhone");
    edtResidentNo = edit(tabPersonal, "DBEdit33", "Juno");
    edtResidentNo->setEnabled(false);
    cboSex = list(tabPersonal, "DBComboBox1", "Sex", {QStringLiteral("남"), QStringLiteral("여")});
    edtBirthDay = dateBox(tabPersonal, "edtBirthDay");
    cboSolarLunar = list(tabPersonal, "DBComboBox2", "bEm", {QStringLiteral("양"), QStringLiteral("음")});
    edtThisYearBirthday = edit(tabPersonal, "DBEdit8", "YbirthDay");
    edtThisYearBirthday->setFocusPolicy(Qt::ClickFocus);
    edtAge = edit(tabPersonal, "DBEdit9", "Nai");
    edtHomePost = edit(tabPersonal, "DBEdit10", "Post1");
    btnFindHomeZipcode = button(tabPersonal, "btnFindZipcode1", QStringLiteral("검색"));
    edtHomeAddress1 = edit(tabPersonal, "DBEdit11", "Juso11");
    edtHomeAddress1->setFocusPolicy(Qt::ClickFocus);
    edtHomeAddress2 = edit(tabPersonal, "DBEdit12", "Juso12");
    edtEmail = edit(tabPersonal, "DBEdit32", "Email");
    latin(edtEmail);
    {
        auto *g = new QGridLayout(tabPersonal);
        auto *kindRow = new QHBoxLayout;
        kindRow->addWidget(edtMemberNo, 1);
        kindRow->addWidget(btnChangeGono);
        kindRow->addWidget(cboKind, 1);
        g->addWidget(new QLabel(QStringLiteral("고객번호"), tabPersonal), 0, 0);
        g->addLayout(kindRow, 0, 1, 1, 4);
        row(g, 1, QStringLiteral("성  명"), edtName);
        row(g, 2, QStringLiteral("영문"), edtNameEng);
        row(g, 3, QStringLiteral("전  화"), edtHomeTel);
        row(g, 4, QStringLiteral("휴대폰"), edtMobile);
        row(g, 5, QStringLiteral("주민번호"), edtResidentNo, nullptr, QStringLiteral("성별"), cboSex);
        row(g, 6, QStringLiteral("생년월일"), edtBirthDay, nullptr, QStringLiteral("양음"), cboSolarLunar);
        row(g, 7, QStringLiteral("금년생일"), edtThisYearBirthday, nullptr, QStringLiteral("나이"), edtAge);
        row(g, 8, QStringLiteral("우편번호"), edtHomePost, btnFindHomeZipcode);
        row(g, 9, QStringLiteral("자택주소"), edtHomeAddress1);
        row(g, 10, {}, edtHomeAddress2);
        row(g, 11, QStringLiteral("이메일"), edtEmail);
        g->setRowStretch(12, 1);
    }

    // "직 장"
    tabWork = page("TabSheet2", QStringLiteral("직 장"));
    edtJob = edit(tabWork, "DBEdit13", "Jikup");
    edtCompany = edit(tabWork, "DBEdit14", "Company");
    edtDepartment = edit(tabWork, "DBEdit15", "Buseo");
    edtJobTitle = edit(tabWork, "DBEdit16", "Jikwi");
    edtWorkTel = edit(tabWork, "DBEdit17", "Tel2");
    edtWorkFax = edit(tabWork, "DBEdit18", "Fax");
    edtWorkPost = edit(tabWork, "DBEdit19", "Post2");
    btnFindWorkZipcode = button(tabWork, "btnFindZipcode2", QStringLiteral("검색"));
    edtWorkAddress1 = edit(tabWork, "DBEdit20", "Juso21");
    edtWorkAddress2 = edit(tabWork, "DBEdit21", "Juso22");
    {
        auto *g = new QGridLayout(tabWork);
        row(g, 0, QStringLiteral("직 업"), edtJob);
        row(g, 1, QStringLiteral("직 장"), edtCompany);
        row(g, 2, QStringLiteral("부 서"), edtDepartment);
        row(g, 3, QStringLiteral("직 위"), edtJobTitle);
        row(g, 4, QStringLiteral("전 화"), edtWorkTel);
        row(g, 5, QStringLiteral("팩 스"), edtWorkFax);
        row(g, 6, QStringLiteral("우편번호"), edtWorkPost, btnFindWorkZipcode);
        row(g, 7, QStringLiteral("직장주소"), edtWorkAddress1);
        row(g, 8, {}, edtWorkAddress2);
        g->setRowStretch(9, 1);
    }

    // "거래/담당"
    tabAccount = page("TabSheet3", QStringLiteral("거래/담당"));
    edtSalesTotal = edit(tabAccount, "DBEdit22", "Outpay");
    edtOutstanding = edit(tabAccount, "DBEdit23", "MiPay");
    edtBonusPoints = edit(tabAccount, "DBEdit24", "BonusJanPay");
    edtVisitCount = edit(tabAccount, "DBEdit25", "Incount");
    edtFirstDate = edit(tabAccount, "DBEdit26", "FirstDate");
    edtLastDate = edit(tabAccount, "DBEdit27", "LastDate");
    cboMailTo = list(tabAccount, "DBComboBox3", "Dmto", {QStringLiteral("자택"), QStringLiteral("직장")});
    cboMailWanted = list(tabAccount, "DBComboBox4", "Dmyn", {QStringLiteral("발송함"), QStringLiteral("발송안함")});
    edtSDate = dateBox(tabAccount, "edtSDate");
    edtEdate = dateBox(tabAccount, "edtEdate");
    edtStartTime = edit(tabAccount, "DBEdit34", "StartTime");
    edtEndTime = edit(tabAccount, "DBEdit35", "EndTime");
    edtCouponsBought = edit(tabAccount, "DBEdit29", "Outcount");
    edtCouponsLeft = edit(tabAccount, "DBEdit30", "Jancount");
    edtExpireDate = dateBox(tabAccount, "edtExpireDate");
    cboTrainer = list(tabAccount, "DBComboBox8", "DamDangName", {});
    {
        auto *g = new QGridLayout(tabAccount);
        row(g, 0, QStringLiteral("총매출"), edtSalesTotal, nullptr, QStringLiteral("미수금"), edtOutstanding);
        row(g, 1, QStringLiteral("적립금"), edtBonusPoints, nullptr, QStringLiteral("방문횟수"), edtVisitCount);
        row(g, 2, QStringLiteral("등록일"), edtFirstDate, nullptr, QStringLiteral("최종방문"), edtLastDate);
        row(g, 3, QStringLiteral("DM발송처"), cboMailTo, nullptr, QStringLiteral("발송여부"), cboMailWanted);
        row(g, 4, QStringLiteral("유효기간"), edtSDate, nullptr, QStringLiteral("~"), edtEdate);
        row(g, 5, QStringLiteral("이용시간"), edtStartTime, nullptr, QStringLiteral("~"), edtEndTime);
        row(g, 6, QStringLiteral("등록합계"), edtCouponsBought);
        row(g, 7, QStringLiteral("잔여횟수"), edtCouponsLeft, nullptr, {}, edtExpireDate);
        row(g, 8, QStringLiteral("담당자"), cboTrainer);
        g->setRowStretch(9, 1);
    }

    // "라커/취미"
    tabLockerHobby = page("TabSheet5", QStringLiteral("라커/취미"));
    edtLockerNo = edit(tabLockerHobby, "DBEdit28", "RacaNo");
    edtLockerNo->setAlwaysReadOnly(true);
    edtHobby = edit(tabLockerHobby, "DBEdit31", "Chuimi");
    memNote = new DbMemo(tabLockerHobby);
    memNote->setObjectName(QStringLiteral("DBMemo1"));
    memNote->setField(m, QStringLiteral("Memo"));
    memNote->setTabChangesFocus(true);
    boxes.insert(memNote, BoxKind::Memo);
    {
        auto *g = new QGridLayout(tabLockerHobby);
        row(g, 0, QStringLiteral("라  커"), edtLockerNo);
        row(g, 1, QStringLiteral("취  미"), edtHobby);
        g->addWidget(new QLabel(QStringLiteral("메  모"), tabLockerHobby), 2, 0, Qt::AlignTop);
        g->addWidget(memNote, 2, 1, 1, 4);
        g->setRowStretch(2, 1);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(top);
    layout->addWidget(tabPages, 1);

    connect(cboSolarLunar, &QComboBox::activated, this, &TFrmGoInput::cboSolarLunarChange);
    connect(btnChangeGono, &QPushButton::clicked, this, &TFrmGoInput::btnChangeGonoClick);
    connect(btnFindHomeZipcode, &QPushButton::clicked, this, &TFrmGoInput::btnFindHomeZipcodeClick);
    connect(btnFindWorkZipcode, &QPushButton::clicked, this, &TFrmGoInput::btnFindWorkZipcodeClick);

    for (auto it = boxes.begin(); it != boxes.end(); ++it) {
        it.key()->setProperty("boxKind", int(it.value()));
        it.key()->installEventFilter(this);
    }
}

void TFrmGoInput::setLimitedRights(bool limited)
{
    edtSDate->setReadOnly(limited);
    edtEdate->setReadOnly(limited);
    edtExpireDate->setReadOnly(limited);
    edtCouponsLeft->setAlwaysReadOnly(limited);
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
    if (m_activated)
        return;
    m_activated = true;

    Table *trainers = Dm->DbDamdang;
    if (trainers->active()) {
        const int col = trainers->fieldIndex(QStringLiteral("DamdangName"));
        QStringList names;
        for (const auto &r : trainers->fetchRows(0, trainers->recordCount()))
            names << r.values.value(col).toString();
        {
            QSignalBlocker quiet(cboTrainer);
            cboTrainer->addItems(names);
        }
        cboTrainer->setField(Dm->DbGomast, QStringLiteral("DamDangName")); // shows the member's trainer
    }

    Table *m = Dm->DbGomast;
    edtBirthDay->setText(m->fieldByName(QStringLiteral("BirthDay")).asString());
    edtSDate->setText(m->fieldByName(QStringLiteral("StartDate")).asString());
    edtEdate->setText(m->fieldByName(QStringLiteral("EndDate")).asString());
    edtExpireDate->setText(m->fieldByName(QStringLiteral("ExpireDate")).asString());

    tabPages->setCurrentIndex(0);
    cboKind->setFocus();
}

bool TFrmGoInput::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::FocusIn && watched->property("boxKind").isValid())
        m_lastBox = static_cast<QWidget *>(watched);
    if (e->type() == QEvent::KeyPress) {
        const QVariant kind = watched->property("boxKind");
        if (kind.isValid()) {
            auto *k = static_cast<QKeyEvent *>(e);
            switch (BoxKind(kind.toInt())) {
            case BoxKind::Edit:
                return arrowKeyDown(k) || enterKeyPress(k);
            case BoxKind::List:
                return commandKeyDown(k) || enterKeyPress(k);
            case BoxKind::Memo:
                return commandKeyDown(k);
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

bool TFrmGoInput::arrowKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Down:
        focusNextPrevChild(true);
        return true;
    case Qt::Key_Up:
        focusNextPrevChild(false);
        return true;
    default:
        return commandKeyDown(e);
    }
}

bool TFrmGoInput::commandKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F9) {
        BtnOkClick();
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        BtnCancelClick();
        return true;
    }
    return false;
}

bool TFrmGoInput::enterKeyPress(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        focusNextPrevChild(true);
        return true;
    }
    return false;
}

void TFrmGoInput::BtnOkClick()
{
    if (!memberKinds().contains(cboKind->currentText())) {
        Dlg::showMessage(QStringLiteral("회원구분을 입력하세요"));
        return;
    }
    // A date that does not exist is said, not stored.
    QString birthDay, startDate, endDate, expireDate;
    for (auto [box, value] : {std::pair{edtBirthDay, &birthDay}, std::pair{edtSDate, &startDate},
                              std::pair{edtEdate, &endDate}, std::pair{edtExpireDate, &expireDate}}) {
        if (!dateBoxValue(box, *value)) {
            tabPages->setCurrentWidget(box->parentWidget());
            box->setFocus();
            Dlg::error(Dates::notADateMessage(dateBoxText(box)));
            return;
        }
    }
    Table *m = Dm->DbGomast;
    bool posted = false;
    try {
        // No cursor to restore: a failed save leaves the dialog on the member as typed.
        RunUserAction(Dm->Database, {}, [&] {
            m->edit();
            m->fieldByName(QStringLiteral("BirthDay")).setAsString(birthDay);
            m->fieldByName(QStringLiteral("StartDate")).setAsString(startDate);
            m->fieldByName(QStringLiteral("EndDate")).setAsString(endDate);
            m->fieldByName(QStringLiteral("ExpireDate")).setAsString(expireDate);
            // The name is repeated in the member's detail rows; every OK writes it there again.
            const QString gono = edtMemberNo->text();
            if (!gono.isEmpty())
                CopyMemberNameToDetails(Dm->Database, gono, edtName->text());
            m->post();
            posted = true;
        });
    } catch (const DbError &e) {
        if (posted)
            m->refresh(); // the commit failed: show what is stored
        ShowDbError(QStringLiteral("회원 정보를 저장하지 못했습니다."), e);
        return;
    }
    // Show the new name in the member's detail lists.
    for (Table *t : {Dm->DbInout, Dm->DbInout3, Dm->DbRaca, Dm->DbRaca1, Dm->DbRacaUsed, Dm->DbRegistry, Dm->DbVisit})
        if (t && t->active() && t->state() == DataSet::dsBrowse)
            t->refresh();
    accept();
}

void TFrmGoInput::BtnCancelClick() { reject(); }

void TFrmGoInput::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TFrmGoInput::FormClose()
{
    // A new member appended by the caller is dropped, typed changes are discarded.
    Table *m = Dm ? Dm->DbGomast : nullptr;
    if (m && (m->state() == DataSet::dsInsert || m->state() == DataSet::dsEdit))
        m->cancel();
}

void TFrmGoInput::cboSolarLunarChange()
{
    const int year = Clock::today().year();
    ThisYearBirthday b = CalcThisYearBirthday(edtBirthDay->text(), cboSolarLunar->currentText(), year, *SolarLunar1);
    if (!b.valid)
        return;
    Table *m = Dm->DbGomast;
    try {
        if (m->state() == DataSet::dsBrowse)
            m->edit();
        if (b.dateKnown)
            m->fieldByName(QStringLiteral("YbirthDay")).setAsString(b.yBirthDay);
        m->fieldByName(QStringLiteral("Nai")).setAsInteger(b.nai);
    } catch (const DbError &e) {
        Dlg::error(e.message());
    }
}

void TFrmGoInput::btnChangeGonoClick()
{
    TFrmGonoEdit dlg(this);
    Dlg::execModal(&dlg);
    // Back in the boxes, so F9 and Esc work again without a click.
    cboKind->setFocus();
}

void TFrmGoInput::findZipcode(int tag, QLineEdit *secondLine)
{
    if (!g_zipcodeSearch || !g_zipcodeSearch(this, tag)) {
        // Back in the box the user was in before "검색", so F9 and Esc work without a click.
        if (m_lastBox)
            m_lastBox->setFocus();
        return;
    }
    secondLine->setFocus();
    secondLine->setCursorPosition(int(secondLine->text().size()));
}

void TFrmGoInput::btnFindHomeZipcodeClick() { findZipcode(1, edtHomeAddress2); }
void TFrmGoInput::btnFindWorkZipcodeClick() { findZipcode(2, edtWorkAddress2); }

void ShowMemberEntry(QWidget *owner, bool limitedRights)
{
    TFrmGoInput dlg(owner);
    dlg.setLimitedRights(limitedRights);
    Dlg::execModal(&dlg);
}

void RegisterMemberEntryDialog()
{
    SetMemberEntryDialog([] { ShowMemberEntry(QApplication::activeWindow()); });
    // Other screens (a report's row) open it on the current member by name.
    RegisterScreen(QStringLiteral("TFrmGoInput"), [](QWidget *owner) { ShowMemberEntry(owner); });
}

void SetZipcodeSearch(ZipcodeSearchFn search) { g_zipcodeSearch = std::move(search); }
