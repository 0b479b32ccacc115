/*
 * Creates new member rows, hands out free member numbers, records today's date in the ini file and
 * shows the birthday greeting. Both append functions end in appendMemberRow, which passes the
 * number and name to the registered entry dialog or, without one, fills and posts the row on the
 * shared member cursor. A number worked out at the start of an append is checked again by
 * NumberForNewMember at the save, because another desk can store it in between. The member
 * functions work through the global Dm, which must be set up before they are called.
 */
#include "masterdata/uGloval.h"
#include "data/UserAction.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "common/DTCalc.h"
#include "common/Dialogs.h"
#include "common/IniFile.h"
#include "data/uDm.h"
#include "masterdata/uMessage.h"
#include <QApplication>
#include <QFile>
#include <QLabel>

namespace {

// Stays empty until SetMemberEntryDialog is called; appendMemberRow tests it to choose between the
// dialog and the direct save.
std::function<void(const MemberEntry &)> g_memberEntry;

// One value of the single settings row, as a whole number.
int setupInteger(SqliteDb &db, const char *field)
{
    // A column name cannot be bound as a parameter, so it is quoted into the text. A value that is
    // no number becomes 0 and a fraction is cut: "5.7" gives 5.
    const QString sql = QStringLiteral("SELECT %1 FROM Setup LIMIT 1").arg(SqliteDb::quoteIdent(QLatin1String(field)));
    return int(db.scalar(sql).toDouble());
}

// Decimal text plus one, of any length.
QString incremented(QString digits)
{
    // Carries from the right as on paper: "129" turns the 9 into 0, raises the 2 and returns
    // "130". Working on text avoids integer overflow.
    int i = digits.size() - 1;
    for (; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    // Reached when each digit was a 9, or the text was empty: "999" has become "000" and returns
    // "1000".
    return QLatin1Char('1') + digits;
}

bool memberNumberExists(SqliteDb &db, const QString &number)
{
    // A match yields 1 and no match an invalid value, so validity is the answer.
    return db.scalar(QStringLiteral("SELECT 1 FROM Gomast WHERE Gono = ? LIMIT 1"), {number}).isValid();
}

// The entry dialog for a new member, on a cursor of its own (it posts or drops the row); without
// one a new member row with the desk's defaults is posted on the member cursor as it is.
void appendMemberRow(const QString &number, const QString &name, bool numberIsNext)
{
    if (g_memberEntry) {
        g_memberEntry(MemberEntry{0, numberIsNext, number, name});
        return;
    }
    Table *g = Dm->DbGomast;
    g->append();
    // Whatever goes wrong, no row stays half made.
    const PendingRowGuard pending(*g);
    FillNewMemberRow(*g, number, name);
    try {
        // Set inside the action and read after it, so that the message comes up once the write is
        // over.
        bool taken = false;
        // The number check and the post run in one action, so the number is judged at the moment
        // of saving and not when it was first worked out.
        RunUserAction(Dm->Database, {g}, [g, numberIsNext, &taken] {
            Field gono = g->fieldByName(QStringLiteral("Gono"));
            const std::optional<QString> stored = NumberForNewMember(*g->database(), gono.asString(), numberIsNext);
            taken = !stored;
            // Leaving without a post keeps the appended row pending; the guard above then drops it
            // on the way out.
            if (taken)
                return;
            gono.setAsString(*stored);
            g->post();
        });
        if (taken)
            Dlg::showMessage(TakenMemberNumberText(number));
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("회원 정보를 저장하지 못했습니다."), e);
    }
}

} // namespace

void SetMemberEntryDialog(std::function<void(const MemberEntry &)> showModal) { g_memberEntry = std::move(showModal); }

// Only sets values: the caller appends the row before and posts it after. The name may be empty,
// as it is for a member added from a card number.
void FillNewMemberRow(DataSet &g, const QString &number, const QString &name)
{
    const QString today = Dates::toText(Clock::today());
    auto set = [&g](const char *field, const QVariant &v) { g.fieldByName(QLatin1String(field)).setValue(v); };
    set("Gono", number);
    set("Name", name);
    set("Gubun", QStringLiteral("기간회원"));
    set("Status", QStringLiteral("F")); // what the Boolean setter stores in this text field
    for (const char *f : {"Incount", "Outcount", "Jancount", "OutPay", "BonusJanPay", "MiPay", "Nai"})
        set(f, 0);
    set("FirstDate", today);
    set("LastDate", today);
    set("StartDate", QStringLiteral(" "));
    set("EndDate", QStringLiteral(" "));
    set("Dmto", QStringLiteral("자택"));
    set("Dmyn", QStringLiteral("발송함"));
}

void StampLastExec()
{
    const QString section = QStringLiteral("LastExec");
    const QString today = Dates::toText(Clock::today());
    // Asked before the first write, since writing can create the file and hide that this is a
    // first run.
    const bool existed = QFile::exists(IniFileName);
    IniFile ini(IniFileName);
    // The old date has to be read before the next line overwrites it.
    const QString old = existed ? ini.readString(section, QStringLiteral("0")) : QString();
    ini.writeString(section, QStringLiteral("0"), today);
    // Compares the first four characters of the two date texts; key "1" is reset to "False" when
    // they differ or when there was no file.
    if (!existed || today.left(4) != old.left(4))
        ini.writeString(section, QStringLiteral("1"), QStringLiteral("False"));
    if (!ini.lastWriteOk())
        Dlg::error(IniFileName + QStringLiteral(" 파일에 쓸 수 없습니다."));
}

void ShowBirthdayGreeting()
{
    Table *g = Dm->DbGomast;
    if (g->isEmpty())
        return;
    // A text that is no date ends the greeting here, before it can reach the date conversion.
    // Blanks are removed only for the calculation; the label shows the text as stored.
    const QString yBirthDay = g->fieldByName(QStringLiteral("yBirthDay")).asString();
    if (!IsDateText(yBirthDay))
        return;
    TDTCalc calc;
    calc.SetStartTime(Clock::today());
    calc.SetEndTime(Dates::fromText(QString(yBirthDay).remove(QLatin1Char(' '))));
    // The absolute value treats dates before and after today alike: with BirthChk 3, a date two
    // days ago and one two days ahead both give 2 and are greeted, while 4 is not.
    const qint64 days = qAbs(calc.Days());
    if (days > setupInteger(Dm->Database, "BirthChk"))
        return;
    TFrmMessage msg(QApplication::activeWindow());
    msg.lblFirstLine->setText(g->fieldByName(QStringLiteral("Name")).asString() + QStringLiteral("님의"));
    msg.lblSecondLine->setText(QStringLiteral("생일[") + yBirthDay + QStringLiteral("] 을 축하드립니다."));
    Dlg::execModal(&msg);
}

// Counts up from the highest stored number that consists of digits only. With "0099" and "A500"
// stored and readEnd 5, the query gives "99" and the result is "00100". If only "000" is stored,
// trimming leaves nothing, so counting starts at "0" and the first number is "1", padded.
QString NextMemberNumber(SqliteDb &db, int readEnd)
{
    // Numeric order over texts of any width: fewer significant digits first, then the digits.
    const QString sql = QStringLiteral(
        "SELECT ltrim(Gono, '0') FROM Gomast WHERE Gono GLOB '[0-9]*' AND Gono NOT GLOB '*[^0-9]*' "
        "ORDER BY length(ltrim(Gono, '0')) DESC, ltrim(Gono, '0') DESC LIMIT 1");
    QString highest = db.scalar(sql).toString();
    if (highest.isEmpty())
        highest = QStringLiteral("0");
    QString next = incremented(highest);
    // Pads but does not cut: with readEnd 2, "7" becomes "07" and "100" stays "100".
    auto format = [readEnd](const QString &n) {
        return readEnd >= 1 && readEnd <= 25 ? n.rightJustified(readEnd, QLatin1Char('0')) : n;
    };
    // The padded form is tested because that is the text the member would be stored under.
    while (memberNumberExists(db, format(next)))
        next = incremented(next);
    return format(next);
}

std::optional<QString> NumberForNewMember(SqliteDb &db, const QString &given, bool numberIsNext)
{
    if (!memberNumberExists(db, given))
        return given;
    if (!numberIsNext)
        return std::nullopt;
    // The next number is computed afresh from the table, not by adding one to the given number, so
    // several members stored meanwhile are skipped at once.
    return NextMemberNumber(db, setupInteger(db, "ReadEnd"));
}

QString RenumberedMemberText(const QString &shown, const QString &stored)
{
    // The two-argument arg fills both places in one pass, so a "%2" inside the shown number would
    // not be replaced.
    return QStringLiteral("회원번호 %1은(는) 다른 곳에서 먼저 등록되었습니다.\r\r회원번호 %2(으)로 등록했습니다.").arg(shown, stored);
}

QString TakenMemberNumberText(const QString &number)
{
    return QStringLiteral("회원번호 %1은(는) 다른 곳에서 먼저 등록되었습니다.").arg(number);
}

void AppendNewMember(const QString &name)
{
    const QString number = NextMemberNumber(Dm->Database, setupInteger(Dm->Database, "ReadEnd"));
    Dm->DbGomast->setIndexFieldNames(QStringLiteral("Gono"));
    appendMemberRow(number, name, true);
}

void AppendMemberWithNumber(const QString &number)
{
    // The card's number is the member's own: the save refuses it once another member has it.
    appendMemberRow(number, QString(), false);
}
