// The "보고서" menu: every command records its choice in the report state and opens the analysis
// screen with it and its title; the period, programme and clean-up dialogs; the number rule of "X일 미방문".
#include "DataFixture.h"
#include "NoProcesses.h"
#include "common/widgets/DateBox.h"
#include "shell/ReportCommands.h"
#include "masterdata/uGloval.h"
#include "shell/uMain.h"
#include "shell/uSelecetVisitDelete.h"
#include "shell/uSelectDate.h"
#include "shell/uSelectDateProgram.h"
#include "data/widgets/DbControls.h"
#include <QAction>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMenu>

namespace {

// One opening of the analysis screen as the fixture's callback saw it. The tests read these
// records after the command has returned, so the values are copied here and do not depend on the
// report state, which a later command may overwrite.
struct Opened
{
    QString caption;
    int kind;
    // Dates are "yyyy-MM-dd" text, and empty for the commands that ask for neither a period nor a
    // programme.
    QString start, end, programCode;
    int days;
    // Compared by address with the window whose menu was used; it is not dereferenced.
    QWidget *owner;
    bool recorded; // the report state holds the same choice
};

// Puts a recording callback in place of the analysis screen, so a command runs to its end without
// opening a window. The callback keeps a pointer to this object: the fixture must stay where it is
// and outlive the commands run under it.
struct ReportFixture
{
    DataFixture f;
    NoProcesses procs;
    QList<Opened> opened;

    // Call it first and check the result: on false neither the callback nor the report state has
    // been touched.
    bool start()
    {
        if (!f.start())
            return false;
        // What the analysis screen is handed, and whether the menu's record says the same.
        SetAnalysisScreenOpener([this](QWidget *owner, const ReportRequest &q, const QString &caption) {
            // The comparison is made inside the callback because the record must already be
            // complete when the screen opens. Made after the command, it would also pass if the
            // state were filled too late.
            const bool recorded = ReportKind == q.code && ReportStartDate == q.startDate && ReportEndDate == q.endDate
                                  && ReportProgramCode == q.programCode && NoVisitDays == q.noVisitDays;
            opened.push_back({caption, q.code, q.startDate, q.endDate, q.programCode, q.noVisitDays, owner, recorded});
        });
        // Starting values that a command has to replace. No row of the table has code 0, so a 0
        // left over means that no choice was recorded, and "stale" in the dates exposes a command
        // that leaves an earlier period standing.
        ReportKind = 0;
        ReportStartDate = ReportEndDate = QStringLiteral("stale");
        ReportProgramCode.clear();
        NoVisitDays = -1;
        return true;
    }
    // The callback holds this object's address; left installed, a later command would call into a
    // destroyed fixture.
    ~ReportFixture() { SetAnalysisScreenOpener(nullptr); }

    // The row goes in by plain SQL, past the DbProgram dataset, so the refresh is needed before a
    // dialog or command reading that dataset can find it.
    void addProgramme(const char *code, const char *name, double pay)
    {
        Dm->Database.exec("INSERT INTO Program (ProgramCode, ProgramName, Pay) VALUES (?, ?, ?)",
                          {QString::fromUtf8(code), QString::fromUtf8(name), pay});
        Dm->DbProgram->refresh();
    }
};

} // namespace

// Most tests go through a menu action of a real TFrmMain or call the command directly. Answers to
// modal dialogs and input questions must be registered before the command is triggered, because it
// asks, records and opens before trigger() returns.
class TestReportMenu : public QObject
{
    Q_OBJECT
private slots:
    void everyCommandFillsTheReportState_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("code");
        // For code 103 the column holds the expected number of days itself, such as "3", which the
        // test turns back into a number.
        QTest::addColumn<QString>("ask"); // "", "period", "days", "programme"
        QTest::addColumn<QString>("title");
        struct Row { const char *name, *group, *caption; int code; const char *ask, *title; };
        // Captions are compared character by character, so the double blank in the coupon caption
        // and the blank at the end of the programme caption count. The programme title begins with
        // the name of the programme picked in the dialog, and the 12 of the X일 row is the scripted
        // answer.
        const Row rows[] = {
            {"menuCustlist", "회원 관련", "회원등록 현황", 101, "", "회원 등록 현황"},
            {"menuCustMisuList", "회원 관련", "미수회원 현황", 102, "", "미수 회원 현황"},
            {"menuNoneVisitList3Day", "미방문 유효 회원 검색", "3일 미방문", 103, "3", "3일 이상 미방문 고객"},
            {"menuNoneVisitList5Day", "미방문 유효 회원 검색", "5일 미방문", 103, "5", "5일 이상 미방문 고객"},
            {"menuNoneVisitList7Day", "미방문 유효 회원 검색", "7일 미방문", 103, "7", "7일 이상 미방문 고객"},
            {"menuNoneVisitListxDay", "미방문 유효 회원 검색", "X일 미방문", 103, "12", "12일 이상 미방문 고객"},
            {"menuBirthDayList", "회원 관련", "기간 생일 회원 검색", 104, "period", "기간 생일 회원 현황"},
            {"menuEndCustList", "회원 관련", "기간 만료 회원 검색", 105, "period", "기간 만료 회원 현황"},
            {"menuValidCustList", "회원 관련", "현재 유효 회원 검색", 108, "", "현재 유효 회원 현황"},
            {"menuCustSalesSum", "회원 관련", "회원별 기간 판매 합계", 106, "period", "회원별 기간 판매 합계"},
            {"menuCustRegistSum", "회원 관련", "회원별 기간 등록 합계", 107, "period", "회원별 기간 등록 합계"},
            {"menuProgitemsList", "프로그램 관련", "프로그램 현황", 201, "", "프로그램 현황"},
            {"menuProgRegistList", "프로그램 관련", "기간 프로그램 등록 현황", 202, "period", "기간 프로그램 등록 현황"},
            {"menuCouponeList", "프로그램 관련", "기간 쿠폰  등록 현황", 204, "period", "기간 쿠폰 등록 현황"},
            {"menuProgCustList", "프로그램 관련", "프로그램별  등록(유효)회원 현황 ", 205, "programme",
             "요가 등록(유효) 회원 현황"},
            {"menuDailyProgSum", "프로그램 관련", "일별 프로그램 등록 합계", 206, "period", "일별 프로그램 등록 합계"},
            {"menuMonthlyProgSum", "프로그램 관련", "월별 프로그램 등록 합계", 207, "period", "월별 프로그램 등록 합계"},
            {"menuProgSum", "프로그램 관련", "프로그램별 등록 합계", 208, "period", "프로그램별 등록 합계"},
            {"menuGoodsList", "판매 관련", "상품 등록 현황", 301, "", "상품 등록 현황"},
            {"menuSalesList", "판매 관련", "기간 판매 현황", 302, "period", "기간 상품 판매 현황"},
            {"menuTicketList", "판매 관련", "입장권 판매 현황", 303, "period", "기간 입장권 판매 현황"},
            {"menuDailySalesSum", "판매 관련", "일별 판매 합계", 304, "period", "일별 상품 판매 합계"},
            {"menuMonthlySalesSum", "판매 관련", "월별 판매 합계", 305, "period", "월별 상품 판매 합계"},
            {"menuVisitList", "방문 관련", "기간 방문 내역", 401, "period", "기간 방문 현황"},
            {"menuCustVisitList", "방문 관련", "고객별  방문횟수", 402, "period", "기간 회원 방문 횟수"},
            {"menuManLockerList", "라카 관련", "남성 라카 사용 현황", 501, "", "남성 라카 사용 현황"},
            {"menuWoManLockerList", "라카 관련", "여성 라카 사용 현황", 502, "", "여성 라카 사용 현황"},
            {"menuLockerSalesList", "라카 관련", "락카 판매 현황", 503, "period", "기간 라카 판매 현황"},
            {"menuPaySum", "보고서", "일별 매출 합계", 601, "period", "일별 매출 합계"},
        };
        for (const Row &r : rows)
            QTest::addRow("%s", r.name) << QString::fromUtf8(r.name) << QString::fromUtf8(r.group)
                                        << QString::fromUtf8(r.caption) << r.code << QString::fromUtf8(r.ask)
                                        << QString::fromUtf8(r.title);
    }
    // Triggers one command per row and follows it from the menu text to the request that reaches
    // the analysis screen. Each row gets a fresh fixture, so no choice carries over from one
    // command to the next.
    void everyCommandFillsTheReportState()
    {
        QFETCH(QString, name);
        QFETCH(QString, group);
        QFETCH(QString, caption);
        QFETCH(int, code);
        QFETCH(QString, ask);
        QFETCH(QString, title);
        ReportFixture r;
        QVERIFY(r.start());
        // Two programmes are needed to tell a real choice from a default: the script moves to the
        // last one, so 0002 must arrive and not 0001.
        r.addProgramme("0001", "헬스", 50000);
        r.addProgramme("0002", "요가", 70000);
        TFrmMain main;
        QAction *a = main.menuItem(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(qobject_cast<QMenu *>(a->parent())->title(), group);

        TestSupport::ModalScript script;
        // A period whose start lies after its end goes on unchanged.
        script.on("FrmSelectDate", [](QDialog *d) {
            auto *dlg = static_cast<TFrmSelectDate *>(d);
            dlg->sDate->setDate(QDate(2026, 12, 20));
            dlg->eDate->setDate(QDate(2026, 12, 5));
            return int(QDialog::Accepted);
        });
        // Moving the dataset's cursor stands for picking a row in the grid; the command takes code
        // and name from the current record when the dialog is accepted.
        script.on("FrmSelectDateProgram", [](QDialog *) {
            Dm->DbProgram->last();
            return int(QDialog::Accepted);
        });
        // The answer waits in all rows, though just the X일 command should use it. If the 3일
        // command asked as well, it would open with 12 days and fail the check on the days.
        r.f.dialogs.answerInput("12");
        a->trigger();

        QVERIFY(script.unexpected.isEmpty());
        QCOMPARE(r.opened.size(), 1);
        const Opened &o = r.opened[0];
        QCOMPARE(o.caption, title);
        QCOMPARE(o.kind, code);
        QCOMPARE(o.owner, &main);
        QVERIFY(o.recorded);
        if (ask == "period") {
            QCOMPARE(o.start, QStringLiteral("2026-12-20"));
            QCOMPARE(o.end, QStringLiteral("2026-12-05"));
        } else if (ask == "programme") {
            // No period is asked for here, yet both dates are filled with the day of the test
            // clock.
            QCOMPARE(o.start, QStringLiteral("2026-12-17"));
            QCOMPARE(o.end, QStringLiteral("2026-12-17"));
            QCOMPARE(o.programCode, QStringLiteral("0002"));
        } else {
            QCOMPARE(o.start, QString());
            QCOMPARE(o.end, QString());
        }
        if (code == 103)
            QCOMPARE(o.days, ask.toInt());
    }

    // Three questions are cancelled in turn under one fixture, and the kind must still be 0 at the
    // end: it is written after the answer, whereas the dates are emptied before the question.
    void cancelledQuestionsOpenNothing()
    {
        ReportFixture r;
        QVERIFY(r.start());
        TFrmMain main;
        TestSupport::ModalScript script;
        script.on("FrmSelectDate", [](QDialog *) { return int(QDialog::Rejected); });
        script.on("FrmSelectDateProgram", [](QDialog *) { return int(QDialog::Rejected); });
        main.menuItem("menuVisitList")->trigger();
        QCOMPARE(ReportStartDate, QString()); // emptied before asking
        main.menuItem("menuProgCustList")->trigger();
        // The text is a valid number, so a command that overlooked the cancel would open the
        // screen with 5 days.
        r.f.dialogs.answerInput("5", false);
        main.menuItem("menuNoneVisitListxDay")->trigger();
        QVERIFY(r.opened.isEmpty());
        QCOMPARE(ReportKind, 0);
        QVERIFY(r.f.dialogs.shown.isEmpty());
    }

    // Accepting the dialog is not enough, since there is no current programme to report on. The
    // test leaves open whether the dialog appears at all.
    void programmeCommandOnAnEmptyTableDoesNothing()
    {
        ReportFixture r;
        QVERIFY(r.start());
        TFrmMain main;
        TestSupport::ModalScript script;
        script.on("FrmSelectDateProgram", [](QDialog *) { return int(QDialog::Accepted); });
        main.menuItem("menuProgCustList")->trigger();
        QVERIFY(r.opened.isEmpty());
        QCOMPARE(ReportKind, 0);
    }

    void programmeDialogShowsCodeNameAndPay()
    {
        ReportFixture r;
        QVERIFY(r.start());
        r.addProgramme("0001", "헬스", 50000);
        TFrmSelectDateProgram dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("프로그램 선택 "));
        QAbstractItemModel *model = dlg.gridPrograms->model();
        QCOMPARE(model->columnCount(), 3);
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("0001"));
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("헬스"));
    }

    // The value -1 can mark a refusal because a typed "-1" is itself refused. The two rows around
    // 2147483647 fix the upper limit of an int: one more must be refused, not wrapped round to a
    // negative number.
    void noVisitDaysTakeOnlyPlainWholeNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("days"); // -1: refused
        QTest::addRow("zero") << "0" << 0;
        QTest::addRow("thirty") << "30" << 30;
        QTest::addRow("blanks around") << " 14 " << 14;
        QTest::addRow("leading zeros") << "007" << 7;
        QTest::addRow("largest") << "2147483647" << 2147483647;
        QTest::addRow("too large") << "2147483648" << -1;
        QTest::addRow("far too large") << "99999999999999999999" << -1;
        QTest::addRow("negative") << "-1" << -1;
        QTest::addRow("plus sign") << "+5" << -1;
        QTest::addRow("hex") << "0x10" << -1;
        QTest::addRow("dollar hex") << "$10" << -1;
        QTest::addRow("letters") << "abc" << -1;
        QTest::addRow("blank inside") << "1 0" << -1;
        QTest::addRow("decimal point") << "3.5" << -1;
        QTest::addRow("full-width digits") << "３" << -1;
        QTest::addRow("empty") << "" << -1;
    }
    void noVisitDaysTakeOnlyPlainWholeNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(int, days);
        ReportFixture r;
        QVERIFY(r.start());
        r.f.dialogs.answerInput(typed);
        // Runs the command without a main window. The result of the lookup is dereferenced at
        // once, so the name must exist in the command table.
        RunReportCommand(*FindReportCommand("menuNoneVisitListxDay"), nullptr);
        // A refused number is not asked for a second time.
        QCOMPARE(r.f.dialogs.inputPrompts.size(), 1);
        if (days < 0) {
            QVERIFY(r.opened.isEmpty());
            QCOMPARE(r.f.dialogs.texts(), QStringList{"숫자만 입력하세요"});
            return;
        }
        QCOMPARE(r.opened.size(), 1);
        QCOMPARE(r.opened[0].days, days);
        // The title is built from the parsed number and not from the typed text: "007" gives "7일
        // 이상 미방문 고객".
        QCOMPARE(r.opened[0].caption, QString::number(days) + QStringLiteral("일 이상 미방문 고객"));
        QVERIFY(r.f.dialogs.shown.isEmpty());
    }

    void periodDialogProposesTheCurrentMonth_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addRow("leap February") << QDate(2024, 2, 15) << "2024-02-01" << "2024-02-29";
        QTest::addRow("plain February") << QDate(2023, 2, 28) << "2023-02-01" << "2023-02-28";
        QTest::addRow("December") << QDate(2026, 12, 17) << "2026-12-01" << "2026-12-31";
        QTest::addRow("first of the month") << QDate(2025, 4, 1) << "2025-04-01" << "2025-04-30";
    }
    void periodDialogProposesTheCurrentMonth()
    {
        QFETCH(QDate, today);
        QFETCH(QString, first);
        QFETCH(QString, last);
        // The clock must be set before the dialog is built, for the proposed dates are read
        // straight after construction. With 2024-02-15 the box for the end must show 2024-02-29.
        TestSupport::FakeClock clock(QDateTime(today, QTime(9, 0)));
        TFrmSelectDate dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("기간설정"));
        QCOMPARE(dlg.sDate->dateText(), first);
        QCOMPARE(dlg.eDate->dateText(), last);
        QCOMPARE(dlg.sDate->calendarWidget()->firstDayOfWeek(), Qt::Sunday);
        QCOMPARE(dlg.sDate->text(), first); // shown as "yyyy-MM-dd"
    }

    void cleanUpPeriodStartsEmpty()
    {
        TestSupport::FakeClock clock;
        TFrmSelecetVisitDelete dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("자료 삭제 "));
        QVERIFY(dlg.StartDate->isEmpty() && dlg.EndDate->isEmpty());
        QCOMPARE(dlg.StartDate->dateText(), QString());
        QCOMPARE(dlg.EndDate->dateText(), QString());

        // Stepping an empty box starts from today; emptying it again is possible.
        dlg.show();
        dlg.StartDate->setFocus();
        // The Up key has no date to step from, so the first press gives today itself and not the
        // day after.
        QTest::keyClick(dlg.StartDate, Qt::Key_Up);
        QCOMPARE(dlg.StartDate->dateText(), QStringLiteral("2026-12-17"));
        dlg.StartDate->clear();
        QVERIFY(dlg.StartDate->isEmpty());
        // A part of a date typed is no date yet.
        QTest::keyClicks(dlg.StartDate, "2027");
        QCOMPARE(dlg.StartDate->dateText(), QString());
        dlg.StartDate->clear();
        dlg.EndDate->setDate(QDate(2026, 3, 1));
        QCOMPARE(dlg.EndDate->dateText(), QStringLiteral("2026-03-01"));
    }
};

QTEST_MAIN(TestReportMenu)
#include "tst_reportmenu.moc"
