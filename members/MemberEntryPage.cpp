#include "members/MemberEntryPage.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/widgets/OkCancelRow.h"
#include "data/UserAction.h"
#include "data/DbError.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/SelectOnEntry.h"
#include "common/widgets/PhoneDbEdit.h"
#include "data/widgets/DbControls.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <memory>

namespace {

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

void latin(QWidget *w) { w->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText); }

// A box bound to a date field takes a date as the date boxes do: entering it selects it, and
// eight digits typed in a row are shown and stored as the date they make.
void likeDateBox(DbEdit *box)
{
    selectWholeOnEntry(box);
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString &text) {
        const QDate d = TDateEdit::digitsDate(text);
        if (!d.isValid())
            return;
        box->setText(Dates::toText(d));
        try {
            box->link()->write(box->text());
        } catch (const DbError &e) {
            ShowDbError(QStringLiteral("입력한 내용을 받지 못했습니다."), e);
        }
    });
}

} // namespace

const QStringList &MemberEntryPage::memberKinds()
{
    static const QStringList kinds{QStringLiteral("일반회원"), QStringLiteral("기간회원"), QStringLiteral("쿠폰회원")};
    return kinds;
}

MemberEntryPage::MemberEntryPage(const char *name, const QString &caption, DataSet *member, QTabWidget *tabs)
    : QWidget(tabs), m_member(member)
{
    setObjectName(QString::fromLatin1(name));
    tabs->addTab(this, caption);
}

DbEdit *MemberEntryPage::addEdit(const char *name, const char *field)
{
    auto *e = new DbEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setField(m_member, QString::fromLatin1(field));
    m_edits.insert(QString::fromLatin1(field).toLower(), e);
    m_boxes.append({e, BoxKind::Edit});
    return e;
}

TPhoneDBEdit *MemberEntryPage::addPhone(const char *name, const char *field)
{
    auto *e = new TPhoneDBEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    bindPhone(e, m_member, QString::fromLatin1(field));
    m_phones.insert(QString::fromLatin1(field).toLower(), e);
    m_boxes.append({e, BoxKind::Edit});
    return e;
}

TDateEdit *MemberEntryPage::addDate(const char *name, const char *field)
{
    auto *e = new TDateEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    m_dates.insert(QString::fromLatin1(field).toLower(), e);
    m_boxes.append({e, BoxKind::Edit});
    return e;
}

DbComboBox *MemberEntryPage::addList(const char *name, const char *field, const QStringList &items)
{
    auto *c = new DbComboBox(this);
    c->setObjectName(QString::fromLatin1(name));
    {
        QSignalBlocker quiet(c); // filling the list is no choice of the user
        c->addItems(items);
    }
    c->setField(m_member, QString::fromLatin1(field));
    m_lists.insert(QString::fromLatin1(field).toLower(), c);
    m_boxes.append({c, BoxKind::List});
    return c;
}

QPushButton *MemberEntryPage::addButton(const char *name, const QString &text)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    pressOnEnter(b);
    m_buttons.insert(b->objectName(), b);
    return b;
}

void MemberEntryPage::row(QGridLayout *g, int r, const QString &label, QWidget *w, QWidget *extra,
                          const QString &label2, QWidget *w2)
{
    if (!label.isEmpty())
        g->addWidget(new QLabel(label, this), r, 0);
    g->addWidget(w, r, 1, 1, extra || w2 ? 1 : 4);
    if (extra)
        g->addWidget(extra, r, 2);
    if (w2) {
        if (!label2.isEmpty())
            g->addWidget(new QLabel(label2, this), r, 3);
        g->addWidget(w2, r, 4);
    }
}

MemberEntryPage *MemberEntryPage::personal(DataSet *member, QTabWidget *tabs)
{
    auto *p = new MemberEntryPage("TabSheet1", QStringLiteral("신 상"), member, tabs);
    DbEdit *memberNo = p->addEdit("DBEdit1", "Gono");
    memberNo->setAlwaysReadOnly(true);
    latin(memberNo);
    QPushButton *changeNo = p->addButton("btnChangeGono", QStringLiteral("변경"));
    DbComboBox *kind = p->addList("DBComboBox5", "Gubun", memberKinds());
    DbEdit *name = p->addEdit("DBEdit2", "Name");
    DbEdit *nameEng = p->addEdit("DBEdit3", "NameEng");
    latin(nameEng);
    TPhoneDBEdit *homeTel = p->addPhone("DBEdit4", "Tel1");
    TPhoneDBEdit *mobile = p->addPhone("DBEdit7", "HandPhone");
    DbEdit *residentNo = p->addEdit("DBEdit33", "Juno");
    residentNo->setEnabled(false);
    DbComboBox *sex = p->addList("DBComboBox1", "Sex", {QStringLiteral("남"), QStringLiteral("여")});
    TDateEdit *birthDay = p->addDate("edtBirthDay", "BirthDay");
    DbComboBox *solarLunar = p->addList("DBComboBox2", "bEm", {QStringLiteral("양"), QStringLiteral("음")});
    DbEdit *thisYearBirthday = p->addEdit("DBEdit8", "YbirthDay");
    thisYearBirthday->setFocusPolicy(Qt::ClickFocus);
    DbEdit *age = p->addEdit("DBEdit9", "Nai");
    DbEdit *homePost = p->addEdit("DBEdit10", "Post1");
    QPushButton *findZipcode = p->addButton("btnFindZipcode1", QStringLiteral("검색"));
    DbEdit *address1 = p->addEdit("DBEdit11", "Juso11");
    address1->setFocusPolicy(Qt::ClickFocus);
    DbEdit *address2 = p->addEdit("DBEdit12", "Juso12");
    DbEdit *email = p->addEdit("DBEdit32", "Email");
    latin(email);

    auto *g = new QGridLayout(p);
    auto *kindRow = new QHBoxLayout;
    kindRow->addWidget(memberNo, 1);
    kindRow->addWidget(changeNo);
    kindRow->addWidget(kind, 1);
    g->addWidget(new QLabel(QStringLiteral("고객번호"), p), 0, 0);
    g->addLayout(kindRow, 0, 1, 1, 4);
    p->row(g, 1, QStringLiteral("성  명"), name);
    p->row(g, 2, QStringLiteral("영문"), nameEng);
    p->row(g, 3, QStringLiteral("전  화"), homeTel);
    p->row(g, 4, QStringLiteral("휴대폰"), mobile);
    p->row(g, 5, QStringLiteral("주민번호"), residentNo, nullptr, QStringLiteral("성별"), sex);
    p->row(g, 6, QStringLiteral("생년월일"), birthDay, nullptr, QStringLiteral("양음"), solarLunar);
    p->row(g, 7, QStringLiteral("금년생일"), thisYearBirthday, nullptr, QStringLiteral("나이"), age);
    p->row(g, 8, QStringLiteral("우편번호"), homePost, findZipcode);
    p->row(g, 9, QStringLiteral("자택주소"), address1);
    p->row(g, 10, {}, address2);
    p->row(g, 11, QStringLiteral("이메일"), email);
    g->setRowStretch(12, 1);
    return p;
}

MemberEntryPage *MemberEntryPage::work(DataSet *member, QTabWidget *tabs)
{
    auto *p = new MemberEntryPage("TabSheet2", QStringLiteral("직 장"), member, tabs);
    DbEdit *job = p->addEdit("DBEdit13", "Jikup");
    DbEdit *company = p->addEdit("DBEdit14", "Company");
    DbEdit *department = p->addEdit("DBEdit15", "Buseo");
    DbEdit *jobTitle = p->addEdit("DBEdit16", "Jikwi");
    DbEdit *tel = p->addEdit("DBEdit17", "Tel2");
    DbEdit *fax = p->addEdit("DBEdit18", "Fax");
    DbEdit *post = p->addEdit("DBEdit19", "Post2");
    QPushButton *findZipcode = p->addButton("btnFindZipcode2", QStringLiteral("검색"));
    DbEdit *address1 = p->addEdit("DBEdit20", "Juso21");
    DbEdit *address2 = p->addEdit("DBEdit21", "Juso22");

    auto *g = new QGridLayout(p);
    p->row(g, 0, QStringLiteral("직 업"), job);
    p->row(g, 1, QStringLiteral("직 장"), company);
    p->row(g, 2, QStringLiteral("부 서"), department);
    p->row(g, 3, QStringLiteral("직 위"), jobTitle);
    p->row(g, 4, QStringLiteral("전 화"), tel);
    p->row(g, 5, QStringLiteral("팩 스"), fax);
    p->row(g, 6, QStringLiteral("우편번호"), post, findZipcode);
    p->row(g, 7, QStringLiteral("직장주소"), address1);
    p->row(g, 8, {}, address2);
    g->setRowStretch(9, 1);
    return p;
}

MemberEntryPage *MemberEntryPage::account(DataSet *member, QTabWidget *tabs)
{
    auto *p = new MemberEntryPage("TabSheet3", QStringLiteral("거래/담당"), member, tabs);
    DbEdit *salesTotal = p->addEdit("DBEdit22", "Outpay");
    DbEdit *outstanding = p->addEdit("DBEdit23", "MiPay");
    DbEdit *bonusPoints = p->addEdit("DBEdit24", "BonusJanPay");
    DbEdit *visitCount = p->addEdit("DBEdit25", "Incount");
    DbEdit *firstDate = p->addEdit("DBEdit26", "FirstDate");
    DbEdit *lastDate = p->addEdit("DBEdit27", "LastDate");
    likeDateBox(firstDate);
    likeDateBox(lastDate);
    DbComboBox *mailTo = p->addList("DBComboBox3", "Dmto", {QStringLiteral("자택"), QStringLiteral("직장")});
    DbComboBox *mailWanted = p->addList("DBComboBox4", "Dmyn", {QStringLiteral("발송함"), QStringLiteral("발송안함")});
    TDateEdit *startDate = p->addDate("edtSDate", "StartDate");
    TDateEdit *endDate = p->addDate("edtEdate", "EndDate");
    DbEdit *startTime = p->addEdit("DBEdit34", "StartTime");
    DbEdit *endTime = p->addEdit("DBEdit35", "EndTime");
    for (DbEdit *time : {startTime, endTime})
        selectWholeOnEntry(time); // a time typed replaces the one shown
    DbEdit *couponsBought = p->addEdit("DBEdit29", "Outcount");
    DbEdit *couponsLeft = p->addEdit("DBEdit30", "Jancount");
    TDateEdit *expireDate = p->addDate("edtExpireDate", "ExpireDate");
    DbComboBox *trainer = p->addList("DBComboBox8", "DamDangName", {});

    auto *g = new QGridLayout(p);
    p->row(g, 0, QStringLiteral("총매출"), salesTotal, nullptr, QStringLiteral("미수금"), outstanding);
    p->row(g, 1, QStringLiteral("적립금"), bonusPoints, nullptr, QStringLiteral("방문횟수"), visitCount);
    p->row(g, 2, QStringLiteral("등록일"), firstDate, nullptr, QStringLiteral("최종방문"), lastDate);
    p->row(g, 3, QStringLiteral("DM발송처"), mailTo, nullptr, QStringLiteral("발송여부"), mailWanted);
    p->row(g, 4, QStringLiteral("유효기간"), startDate, nullptr, QStringLiteral("~"), endDate);
    p->row(g, 5, QStringLiteral("이용시간"), startTime, nullptr, QStringLiteral("~"), endTime);
    p->row(g, 6, QStringLiteral("등록합계"), couponsBought);
    p->row(g, 7, QStringLiteral("잔여횟수"), couponsLeft, nullptr, {}, expireDate);
    p->row(g, 8, QStringLiteral("담당자"), trainer);
    g->setRowStretch(9, 1);
    return p;
}

MemberEntryPage *MemberEntryPage::lockerHobby(DataSet *member, QTabWidget *tabs)
{
    auto *p = new MemberEntryPage("TabSheet5", QStringLiteral("라커/취미"), member, tabs);
    DbEdit *lockerNo = p->addEdit("DBEdit28", "RacaNo");
    lockerNo->setAlwaysReadOnly(true);
    DbEdit *hobby = p->addEdit("DBEdit31", "Chuimi");
    p->m_memo = new DbMemo(p);
    p->m_memo->setObjectName(QStringLiteral("DBMemo1"));
    p->m_memo->setField(member, QStringLiteral("Memo"));
    p->m_memo->setTabChangesFocus(true);
    p->m_boxes.append({p->m_memo, BoxKind::Memo});

    auto *g = new QGridLayout(p);
    p->row(g, 0, QStringLiteral("라  커"), lockerNo);
    p->row(g, 1, QStringLiteral("취  미"), hobby);
    g->addWidget(new QLabel(QStringLiteral("메  모"), p), 2, 0, Qt::AlignTop);
    g->addWidget(p->m_memo, 2, 1, 1, 4);
    g->setRowStretch(2, 1);
    return p;
}
