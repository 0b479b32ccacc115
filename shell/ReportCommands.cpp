/*
 * Holds the report menu as a table and runs the chosen entry. RunReportCommand branches on what
 * the entry asks for; each branch collects its answers into the shared report variables and ends
 * in openReport, which copies them into a ReportRequest. The variables must therefore be set
 * before openReport is called. A cancelled dialog or an unusable answer ends the command without
 * opening the analysis screen.
 */
#include "shell/ReportCommands.h"
#include "common/Clock.h"
#include "common/widgets/DateBox.h"
#include "common/Dialogs.h"
#include "common/widgets/InputQuery.h"
#include "data/uDm.h"
#include "masterdata/uGloval.h"
#include "shell/uSelectDate.h"
#include "shell/uSelectDateProgram.h"
#include <QDialog>
#include <limits>

namespace {


QList<ReportCommand> build()
{
    const QString member = QStringLiteral("회원 관련");
    const QString noVisit = QStringLiteral("미방문 유효 회원 검색");
    const QString prog = QStringLiteral("프로그램 관련");
    const QString sales = QStringLiteral("판매 관련");
    const QString visit = QStringLiteral("방문 관련");
    const QString locker = QStringLiteral("라카 관련");
    const QString daysTail = QStringLiteral("일 이상 미방문 고객");
    using A = ReportAsk;
    // Captions, names and titles come in as plain literals and are decoded as UTF-8. Only the
    // entries that need a separator above them pass the last argument.
    auto c = [](const QString &g, const QString &sg, const char *caption, const char *name, int code, A ask,
                int days, const char *title, bool sep = false) {
        return ReportCommand{g, sg, QString::fromUtf8(caption), QString::fromUtf8(name), code, ask, days,
                             QString::fromUtf8(title), sep};
    };
    // The entries for days without a visit differ only in caption, name and number of days; they
    // share report 103. Their title holds just the tail, as the number is put in front when the
    // report runs.
    auto d = [&](const char *caption, const char *name, A ask, int days) {
        return ReportCommand{member, noVisit, QString::fromUtf8(caption), QString::fromUtf8(name), 103, ask, days,
                             daysTail, false};
    };
    return {
        c(member, {}, "회원등록 현황", "menuCustlist", 101, A::None, 0, "회원 등록 현황"),
        c(member, {}, "미수회원 현황", "menuCustMisuList", 102, A::None, 0, "미수 회원 현황"),
        d("3일 미방문", "menuNoneVisitList3Day", A::Days, 3),
        d("5일 미방문", "menuNoneVisitList5Day", A::Days, 5),
        d("7일 미방문", "menuNoneVisitList7Day", A::Days, 7),
        d("X일 미방문", "menuNoneVisitListxDay", A::AskDays, 0),
        c(member, {}, "기간 생일 회원 검색", "menuBirthDayList", 104, A::Period, 0, "기간 생일 회원 현황"),
        c(member, {}, "기간 만료 회원 검색", "menuEndCustList", 105, A::Period, 0, "기간 만료 회원 현황"),
        c(member, {}, "현재 유효 회원 검색", "menuValidCustList", 108, A::None, 0, "현재 유효 회원 현황"),
        c(member, {}, "회원별 기간 판매 합계", "menuCustSalesSum", 106, A::Period, 0, "회원별 기간 판매 합계", true),
        c(member, {}, "회원별 기간 등록 합계", "menuCustRegistSum", 107, A::Period, 0, "회원별 기간 등록 합계"),
        c(prog, {}, "프로그램 현황", "menuProgitemsList", 201, A::None, 0, "프로그램 현황"),
        c(prog, {}, "기간 프로그램 등록 현황", "menuProgRegistList", 202, A::Period, 0, "기간 프로그램 등록 현황"),
        c(prog, {}, "기간 쿠폰  등록 현황", "menuCouponeList", 204, A::Period, 0, "기간 쿠폰 등록 현황"),
        c(prog, {}, "프로그램별  등록(유효)회원 현황 ", "menuProgCustList", 205, A::Programme, 0,
          " 등록(유효) 회원 현황", true),
        c(prog, {}, "일별 프로그램 등록 합계", "menuDailyProgSum", 206, A::Period, 0, "일별 프로그램 등록 합계", true),
        c(prog, {}, "월별 프로그램 등록 합계", "menuMonthlyProgSum", 207, A::Period, 0, "월별 프로그램 등록 합계"),
        c(prog, {}, "프로그램별 등록 합계", "menuProgSum", 208, A::Period, 0, "프로그램별 등록 합계"),
        c(sales, {}, "상품 등록 현황", "menuGoodsList", 301, A::None, 0, "상품 등록 현황"),
        c(sales, {}, "기간 판매 현황", "menuSalesList", 302, A::Period, 0, "기간 상품 판매 현황"),
        c(sales, {}, "입장권 판매 현황", "menuTicketList", 303, A::Period, 0, "기간 입장권 판매 현황"),
        c(sales, {}, "일별 판매 합계", "menuDailySalesSum", 304, A::Period, 0, "일별 상품 판매 합계", true),
        c(sales, {}, "월별 판매 합계", "menuMonthlySalesSum", 305, A::Period, 0, "월별 상품 판매 합계"),
        c(visit, {}, "기간 방문 내역", "menuVisitList", 401, A::Period, 0, "기간 방문 현황"),
        c(visit, {}, "고객별  방문횟수", "menuCustVisitList", 402, A::Period, 0, "기간 회원 방문 횟수"),
        c(locker, {}, "남성 라카 사용 현황", "menuManLockerList", 501, A::None, 0, "남성 라카 사용 현황"),
        c(locker, {}, "여성 라카 사용 현황", "menuWoManLockerList", 502, A::None, 0, "여성 라카 사용 현황"),
        c(locker, {}, "락카 판매 현황", "menuLockerSalesList", 503, A::Period, 0, "기간 라카 판매 현황"),
        c({}, {}, "일별 매출 합계", "menuPaySum", 601, A::Period, 0, "일별 매출 합계", true),
    };
}

// Records the report chosen and hands the choice to the analysis screen: the report state is
// the menu's record of its last choice, the screen works from the request alone.
void openReport(QWidget *owner, int code, const QString &title)
{
    // The whole shared state is copied, whatever the report needs. Only the period is cleared
    // between commands, so the programme code and the number of days can still be those of an
    // earlier choice.
    ReportKind = code;
    ReportRequest request;
    request.code = ReportKind;
    request.startDate = ReportStartDate;
    request.endDate = ReportEndDate;
    request.programCode = ReportProgramCode;
    request.noVisitDays = NoVisitDays;
    ShowAnalysisScreen(owner, request, title);
}

void runPeriodCommand(const ReportCommand &cmd, QWidget *owner)
{
    // Clearing comes before the dialog, so after a cancel the period is empty rather than that of
    // the previous report.
    ClearReportPeriod();
    TFrmSelectDate dlg(owner);
    if (Dlg::execModal(&dlg) != QDialog::Accepted)
        return;
    ReportStartDate = dlg.sDate->dateText();
    ReportEndDate = dlg.eDate->dateText();
    openReport(owner, cmd.code, cmd.title);
}

void runProgrammeCommand(const ReportCommand &cmd, QWidget *owner)
{
    ClearReportPeriod();
    TFrmSelectDateProgram dlg(owner);
    if (Dlg::execModal(&dlg) != QDialog::Accepted)
        return;
    // This report covers a single day: start and end both get today's date as text.
    ReportStartDate = Dates::toText(Clock::today());
    ReportEndDate = ReportStartDate;
    Table *program = Dm ? Dm->DbProgram : nullptr;
    // The programme is read from the table's current record after the dialog has closed, so a
    // closed or empty table leaves nothing to report on.
    if (!program || !program->active() || program->isEmpty())
        return;
    ReportProgramCode = program->fieldByName(QStringLiteral("ProgramCode")).asString();
    // The table's title begins with a blank, so a programme called "요가" gives "요가 등록(유효) 회원 현황".
    openReport(owner, cmd.code, program->fieldByName(QStringLiteral("ProgramName")).asString() + cmd.title);
}

void askNoVisitDays(QWidget *owner)
{
    QString text;
    // A cancel leaves the period and the number of days of the last report as they were; they
    // change only in ShowNoVisitReport.
    if (!InputQuery(QStringLiteral("미방문기간을 입력하세요"), QStringLiteral("미방문기간 "), text))
        return;
    int days = 0;
    if (!ParseNoVisitDays(text, days)) {
        Dlg::showMessage(QStringLiteral("숫자만 입력하세요"));
        return;
    }
    ShowNoVisitReport(owner, days);
}

} // namespace

const QList<ReportCommand> &ReportCommands()
{
    // Built on the first call and kept until the program ends, so references and pointers to its
    // entries stay valid.
    static const QList<ReportCommand> all = build();
    return all;
}

const ReportCommand *FindReportCommand(const QString &name)
{
    // The loop variable must stay a reference: the address returned is that of the entry in the
    // static list, not of a copy that dies with the loop.
    for (const ReportCommand &c : ReportCommands())
        if (c.name == name)
            return &c;
    return nullptr;
}

void RunReportCommand(const ReportCommand &cmd, QWidget *owner)
{
    switch (cmd.ask) {
    case ReportAsk::None:
        ClearReportPeriod();
        openReport(owner, cmd.code, cmd.title);
        break;
    case ReportAsk::Period:
        runPeriodCommand(cmd, owner);
        break;
    case ReportAsk::Days:
        ShowNoVisitReport(owner, cmd.days);
        break;
    case ReportAsk::AskDays:
        askNoVisitDays(owner);
        break;
    case ReportAsk::Programme:
        runProgrammeCommand(cmd, owner);
        break;
    }
}

void ShowNoVisitReport(QWidget *owner, int days)
{
    ClearReportPeriod();
    NoVisitDays = days;
    // For 3 days the title becomes "3일 이상 미방문 고객", the same whether the number came from the table
    // or was typed.
    openReport(owner, 103, QString::number(days) + QStringLiteral("일 이상 미방문 고객"));
}

bool ParseNoVisitDays(const QString &text, int &days)
{
    const QString t = text.trimmed();
    // The largest int has ten digits. Longer text is refused before the loop, so v reaches at most
    // 9999999999 and cannot overflow qint64. Leading zeros count too: "007" gives 7, but eleven
    // digits are refused even when most are zeros.
    if (t.isEmpty() || t.size() > 10)
        return false;
    qint64 v = 0;
    for (QChar ch : t) {
        // Comparing with '0' and '9' admits ASCII digits only, so signs, decimal points and
        // full-width digits are refused.
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
        v = v * 10 + (ch.unicode() - '0');
    }
    // Ten digits can still exceed an int: 2147483647 passes, 2147483648 does not. days is written
    // only on success.
    if (v > std::numeric_limits<int>::max())
        return false;
    days = int(v);
    return true;
}

void ClearReportPeriod()
{
    ReportStartDate.clear();
    ReportEndDate.clear();
}

void ResetReportFilter()
{
    SortField.clear();
    SortOrder.clear();
    ClearFilterListItems(FilterList);
}
