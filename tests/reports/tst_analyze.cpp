/*
 * Drives the analysis report screen, its range dialog and its label dialog against a small
 * database built anew for each test, and checks the condition and label helpers directly. A test
 * usually adds rows through fx, gives a ModalScript one handler per dialog name, then opens the
 * screen with withAnalysisScreen, whose callback does the clicking and the checking. Handlers have
 * to be in place before the click that opens their dialog. Results are read back from shared
 * state: rows from Dm->QrAnalyze, message texts from fx->dialogs, written files under fx->home. A
 * function with a _data partner runs once for each row of that table.
 */
#include "AnalysisScreen.h"
#include "common/AnalysisScreenHook.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "common/DiskSpace.h"
#include "common/CustList.h"
#include "common/ScreenRegistry.h"
#include "common/SmsHandOff.h"
#include "data/DataSetModel.h"
#include "data/DataSetTable.h"
#include "data/widgets/DbControls.h"
#include "reports/RegisterReportScreens.h"
#include "reports/uAnalyze.h"
#include "reports/uFillter.h"
#include "reports/uLabelPrint.h"
#include "reports/uMyList.h"
#include "reports/uQuerySQL.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using TestSupport::ModalScript;

// init() builds and seeds fx before each test function or data row, and cleanup() destroys it
// afterwards, so no test sees another's rows. Many expected counts rest on the three seeded
// members: adding one to seedMembers() changes figures such as 3 and "2,003" further down.
class TstAnalyze : public QObject
{
    Q_OBJECT
    std::unique_ptr<ReportData> fx;

    // A owes 5,000 and takes mail, B owes nothing, C owes 1,200 and takes no mail.
    void seedMembers()
    {
        // The EndDate is deliberately no date: bulkSmsList() expects it to come out as an empty
        // endDay, while yBirthDay is converted.
        fx->insert("Gomast", {{"Gono", "0001"}, {"Name", "가나다"}, {"MiPay", 5000.0}, {"Dmyn", "발송함"},
                              {"Dmto", "자택"}, {"Post1", "300-100"}, {"Juso11", "서울 종로"}, {"Juso12", "1번지"},
                              {"HandPhone", "010-1111-2222"}, {"yBirthDay", "2024-05-05"}, {"EndDate", "bad"}});
        // Post1 and Post2 differ on purpose. The lists are ordered by Post1 (999-999, so this
        // member comes last), but the label must carry Post2 (100-200), because the member chose
        // the work address.
        fx->insert("Gomast", {{"Gono", "0002"}, {"Name", "라마바"}, {"MiPay", 0.0}, {"Dmyn", "발송함"},
                              {"Dmto", "직장"}, {"Post2", "100-200"}, {"Juso21", "부산 회사"}, {"Post1", "999-999"}});
        // The amount lies inside the 1,000 to 3,000 range of the CSV test, where 5,000 and 0 lie
        // outside, so this is the one member that range keeps.
        fx->insert("Gomast", {{"Gono", "0003"}, {"Name", "사아자"}, {"MiPay", 1200.0}, {"Dmyn", "발송안함"}});
    }

    // Puts the current cell in the field's column, since the range, sort and hide commands take
    // their column from there. The lookup goes through the data model, so a field missing from the
    // report fails here.
    static void selectColumn(TFrmAnalyze &s, const QString &field)
    {
        const int c = s.DBGrid->dataModel()->columnOfField(field);
        QVERIFY(c >= 0);
        s.DBGrid->setCurrentIndex(s.DBGrid->dataModel()->index(0, c));
    }

private slots:
    // Runs once before all tests.
    void initTestCase() { RegisterReportScreens(); }
    void init()
    {
        fx = std::make_unique<ReportData>();
        QVERIFY(fx->start());
        seedMembers();
    }
    void cleanup() { fx.reset(); }

    // The owner's first try: outstanding members, a range on the amount, saved as CSV.
    void outstandingMembersWithARangeSavedAsCsv()
    {
        // The script is handed to withAnalysisScreen by address, so it is declared outside the
        // callback and outlives the screen.
        ModalScript script;
        // The handler stands in for the user: it fills in the dialog and returns the code the
        // dialog closes with. The static_cast relies on the name given here matching the dialog's
        // real class.
        script.on("TFrmFillter", [](QDialog *d) {
            auto *f = static_cast<TFrmFillter *>(d);
            TestSupport::retype(f->edtStart, "1,000");
            TestSupport::retype(f->edtEnd, "3,000");
            return int(QDialog::Accepted);
        });
        const QString out = fx->home.file("out");
        // Report 102 keeps members with an amount due: 5,000 and 1,200 are listed, 0 is not, hence
        // the count of 2.
        withAnalysisScreen(fx->request(102), "미수 회원 현황", [&](TFrmAnalyze &s) {
            QCOMPARE(s.windowTitle(), QStringLiteral("미수 회원 현황"));
            QCOMPARE(s.dspCnt->text(), QStringLiteral("2"));
            QVERIFY(s.btnSms->isEnabled());
            QVERIFY(s.MenuSMS->isEnabled());
            selectColumn(s, "MiPay");
            s.menuFillterClick();
            QCOMPARE(Dm->QrAnalyze->recordCount(), 1);
            QCOMPARE(s.dspCnt->text(), QStringLiteral("1"));
            QCOMPARE(s.lstFilters->count(), 1);
            QCOMPARE(s.lstFilters->item(0)->text(), QStringLiteral("미수금액  :  (\"1000 <= 조건 <= 3000\")"));
            // The answer is queued before the click, because btnSaveClick() asks for the file name
            // while it runs. The name is given without an extension, and the file is then looked
            // for with ".csv" added.
            fx->dialogs.answerSave(out, 2);
            s.btnSaveClick();
        }, &script);
        QFile f(out + ".csv");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString csv = QString::fromUtf8(f.readAll());
        QVERIFY(csv.contains(QStringLiteral("회원번호,")));
        QVERIFY(csv.contains(QStringLiteral("0003,")));
        // The amount is written as the grid shows it, with its thousands comma, so it has to be
        // quoted or it would split into two fields.
        QVERIFY(csv.contains(QStringLiteral("\"1,200\"")));
        QVERIFY(!csv.contains(QStringLiteral("0001,")));
        // One line end for the headings and one for the single member left by the range.
        QCOMPARE(csv.count(QStringLiteral("\r\n")), 2);
    }

    // A refused bound adds no condition; cancelling still refreshes the list and re-runs.
    void refusedAndCancelledRanges()
    {
        ModalScript script;
        int calls = 0;
        script.on("TFrmFillter", [&](QDialog *d) {
            auto *f = static_cast<TFrmFillter *>(d);
            ++calls;
            // The first call accepts "abc", which is refused as a number. The second types a valid
            // 1 to 9 but cancels, so nothing typed there may take effect.
            TestSupport::retype(f->edtStart, calls == 1 ? "abc" : "1");
            TestSupport::retype(f->edtEnd, "9");
            return int(calls == 1 ? QDialog::Accepted : QDialog::Rejected);
        });
        withAnalysisScreen(fx->request(101), "회원 등록 현황", [&](TFrmAnalyze &s) {
            selectColumn(s, "MiPay");
            s.menuFillterClick();
            QCOMPARE(fx->dialogs.lastText(), QStringLiteral("조건에는 숫자를 입력하세요."));
            QCOMPARE(s.lstFilters->count(), 0);
            QCOMPARE(s.filters().count(), 0);
            // An entry with no condition behind it. That it disappears after a cancelled dialog
            // shows the list box is refilled from filters() even then.
            s.lstFilters->addItem("stale");
            s.menuFillterClick();
            QCOMPARE(s.lstFilters->count(), 0);
            // Had the cancelled range 1 to 9 been applied, no row would be left, as the amounts
            // are 5,000, 0 and 1,200.
            QCOMPARE(Dm->QrAnalyze->recordCount(), 3);
        }, &script);
    }

    // Closing a report gives the room its list took back at once: nothing of it stays with the
    // desk, neither in the connection's temporary tables nor in the temporary folder.
    void closingGivesTheListsRoomBack()
    {
        // Adds 2,000 members numbered 900001 to 902000, clear of the seeded 0001 to 0003. Each
        // memo is 600 hex characters, about 1.2 MB in all, so the report's list takes up
        // noticeable room.
        Dm->Database.exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 2000) "
                          "INSERT INTO Gomast (Gono, Name, Memo) SELECT printf('9%05d', i), '회원', hex(randomblob(300)) FROM k");
        withAnalysisScreen(fx->request(101), "회원 등록 현황", [&](TFrmAnalyze &s) {
            QCOMPARE(s.dspCnt->text(), QStringLiteral("2,003"));
        });
        QVERIFY(!Dm->QrAnalyze->active());
        // Temporary tables belong to one connection, so the page count has to be asked through
        // Dm->Database itself. The check is an upper bound because a few pages may remain even
        // when the list is gone.
        const qint64 tempPages = Dm->Database.scalar("PRAGMA temp.page_count").toLongLong();
        QVERIFY2(tempPages < 8, qPrintable(QString::number(tempPages)));
        // The files may disappear a little after the screen closes, so the folder is polled for up
        // to 30 seconds instead of being looked at once.
        QTRY_VERIFY_WITH_TIMEOUT(QDir(GetTempFolder()).entryList({"report-*"}, QDir::Files).isEmpty(), 30000);
    }

    // A run again that finds no room for its list on the temporary folder's disk: the grid and
    // 자료수 are empty, and the box says which disk is full.
    void rerunWithoutRoomForTheList()
    {
        withAnalysisScreen(fx->request(101), "회원 등록 현황", [&](TFrmAnalyze &s) {
            QCOMPARE(s.dspCnt->text(), QStringLiteral("3"));
            // The members are added while the screen is open: the first run succeeds with 3 rows,
            // and only the run again meets the large list.
            Dm->Database.exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 2000) "
                              "INSERT INTO Gomast (Gono, Name, Memo) SELECT printf('9%05d', i), '회원', hex(randomblob(300)) FROM k");
            // The probe reports 256 KiB free (256 << 10 = 262,144 bytes) for whatever path is
            // asked, far less than the 1.2 MB of memos just added.
            DiskSpace::setProbe([](const QString &) { return qint64(256) << 10; });
            s.menuDisFillterClick();
            // Taken out before the checks, not after them: a failing QCOMPARE returns from the
            // callback at once and would leave the false figure in force for later tests.
            DiskSpace::setProbe({});
            QCOMPARE(s.dspCnt->text(), QStringLiteral("0"));
            QCOMPARE(s.DBGrid->dataModel()->rowCount(), 0);
            const QStringList told = fx->dialogs.texts();
            QCOMPARE(told.size(), 1);
            // Only the start and the end of the message are compared, since the folder's path
            // between them differs from one machine to another.
            QVERIFY2(told.first().startsWith(QStringLiteral("자료를 읽는 중 오류가 발생했습니다.\r\n임시 폴더("))
                         && told.first().endsWith(QStringLiteral(")가 있는 디스크의 공간이 부족합니다.")),
                     qPrintable(told.first()));
        });
    }

    // A range on a column of dates takes a bound typed in any form a date box takes and means
    // that date; a bound that is no date is refused and adds no condition. Text columns compare
    // as text.
    void dateColumnBounds_data()
    {
        // In each row, an empty "told" means the range is accepted and "rows" is what it leaves.
        // Otherwise "told" is the one message expected and "rows" stays at the unfiltered 5.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("told");
        // Both bounds count as inside: of the five visits, those of 1, 15 and 29 February remain,
        // while 31 January and 1 March fall just outside.
        QTest::addRow("digits") << "InDate" << "20240201" << "20240229" << 3 << "";
        QTest::addRow("as shown and digits") << "InDate" << "2024-02-01" << "20240229" << 3 << "";
        QTest::addRow("short month and day") << "InDate" << "2024-2-1" << " 2024-2-29 " << 3 << "";
        // 2024 is a leap year, so 29 February passes in the rows above, but 30 February exists in
        // no year.
        QTest::addRow("no such day") << "InDate" << "20240201" << "20240230" << 5
                                     << "'20240230'은(는) 올바른 날짜가 아닙니다.";
        QTest::addRow("letters") << "InDate" << "이월" << "20240229" << 5 << "'이월'은(는) 올바른 날짜가 아닙니다.";
        QTest::addRow("empty end") << "InDate" << "20240201" << "" << 5 << "조건에는 날짜를 입력하세요.";
        // The visits are numbered 0000 to 0004, so 0002 to 0003 keeps two.
        QTest::addRow("text column") << "Gono" << "0002" << "0003" << 2 << "";
    }
    void dateColumnBounds()
    {
        QFETCH(QString, field);
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(int, rows);
        QFETCH(QString, told);
        ReportData &year = *fx;
        // A second name for the same fixture, not a copy. The period has to be set before
        // request(401) is built from it below.
        year.from = "2024-01-01";
        year.to = "2024-12-31";
        const char *days[] = {"2024-01-31", "2024-02-01", "2024-02-15", "2024-02-29", "2024-03-01"};
        // InMonth is the first seven characters of the date, so "2024-01-31" gives "2024-01".
        for (int i = 0; i < 5; ++i)
            year.insert("Visit", {{"Gono", QString("000%1").arg(i)}, {"Name", "가나다"}, {"InDate", days[i]},
                                  {"InMonth", QString(days[i]).left(7)}});
        ModalScript script;
        script.on("TFrmFillter", [&](QDialog *d) {
            auto *f = static_cast<TFrmFillter *>(d);
            TestSupport::retype(f->edtStart, low);
            TestSupport::retype(f->edtEnd, high);
            return int(QDialog::Accepted);
        });
        withAnalysisScreen(year.request(401), "방문 현황", [&](TFrmAnalyze &s) {
            QCOMPARE(Dm->QrAnalyze->recordCount(), 5);
            selectColumn(s, field);
            s.menuFillterClick();
            QCOMPARE(Dm->QrAnalyze->recordCount(), rows);
            QCOMPARE(s.filters().count(), told.isEmpty() ? 1 : 0);
            // A refused bound leaves no condition, so there is no filters().at(0) to look at.
            if (!told.isEmpty())
                return;
            const QVariant lowBound = s.filters().at(0).FilterLow;
            // Whatever form was typed, the condition holds the date as yyyy-mm-dd: "20240201" and
            // "2024-2-1" both become "2024-02-01". The text column is left out, as its bounds are
            // no dates.
            if (field == "InDate") {
                QCOMPARE(lowBound.toString(), QStringLiteral("2024-02-01"));
                QCOMPARE(s.lstFilters->item(0)->text().section("  :  ", 1),
                         QStringLiteral("(\"2024-02-01 <= 조건 <= 2024-02-29\")"));
            }
        }, &script);
        // Comparing the whole list of messages also catches a second box or an unexpected one.
        QCOMPARE(year.dialogs.texts(), told.isEmpty() ? QStringList{} : QStringList{told});
    }

    // The range dialog as a user works it, through its own exec(): each bound typed and left
    // with Enter, then Enter on the focused 적용. A refused bound is told and the dialog stays
    // with both bounds as typed; the bound is then typed again and applied.
    static int workRangeDialog(QDialog *d, const QString &low, const QStringList &highs, QString *failure)
    {
        auto *f = static_cast<TFrmFillter *>(d);
        // The key goes to whichever widget has the focus, not to a named box, so a wrong move of
        // the focus shows up as a failure.
        const auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
        // exec() below blocks, so the steps are queued first and run inside its event loop. The
        // lambda copies the bounds and the failure pointer. The caller's string must therefore
        // live until exec() returns.
        QTimer::singleShot(0, f, [=] {
            if (!QTest::qWaitForWindowActive(f)) {
                *failure = "the dialog never came up";
                // Each way out has to close the dialog, or exec() would never return and the test
                // would hang.
                f->reject();
                return;
            }
            f->edtStart->setFocus();
            TestSupport::retype(f->edtStart, low);
            enter();
            // Every pass expects the focus on the end bound: the first time through Enter on the
            // start bound, later because a refusal has to bring it back there.
            for (const QString &high : highs) {
                if (!QTest::qWaitFor([&] { return f->edtEnd->hasFocus(); }, 5000)) {
                    *failure = "Enter did not reach the end bound";
                    break;
                }
                TestSupport::retype(f->edtEnd, high);
                enter();
                if (!QTest::qWaitFor([&] { return f->btnOk->hasFocus(); }, 5000)) {
                    *failure = "Enter did not reach 적용";
                    break;
                }
                enter();
                // For a bound that is refused the dialog is meant to stay, so this wait simply
                // runs out after 2 seconds. Only for the last bound does a dialog still open count
                // as a failure.
                if (!QTest::qWaitFor([&] { return !f->isVisible(); }, 2000) && high == highs.last())
                    *failure = "Enter on 적용 left the dialog open";
                if (!f->isVisible())
                    return;
                // Reached only when the dialog stayed open: the refusal must not have altered the
                // start bound.
                if (f->edtStart->text() != low)
                    *failure = "the start bound was lost: " + f->edtStart->text();
            }
            f->reject();
        });
        return f->exec();
    }

    // A range on a column of birthdays means the dates typed, whatever else the column holds:
    // lunar birthdays are kept as entered ("1979-02-30") and still sort as dates; a value that is
    // no date at all is told. A column of times of day likewise takes times as typed.
    void rangeOnDatesAndTimesAsTyped_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("extra"); // further values of the column, one row each
        QTest::addColumn<QString>("low");
        QTest::addColumn<QStringList>("highs"); // typed in turn, the last one applied
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("told");
        const QString refused = "'1989-13-01'은(는) 올바른 날짜가 아닙니다.";
        // The ten common rows lie within the range, so the expected count is 10 plus the extra
        // values that fall inside. Here 1979-02-30 and 1990-01-01 fall on either side of it.
        QTest::addRow("lunar birthday outside") << "BirthDay" << QStringList{"1979-02-30", "1990-01-01"}
                                                << "19800101" << QStringList{"19891231"} << 10 << QStringList{};
        // 1984-02-30 is no calendar day but sorts between 1984-02-29 and 1985-07-07, so it is the
        // eleventh row. 1979-12-31 misses the lower bound by one day.
        QTest::addRow("lunar birthday inside") << "BirthDay" << QStringList{"1984-02-30", "1979-12-31"}
                                               << "19800101" << QStringList{"19891231"} << 11 << QStringList{};
        QTest::addRow("bounds as shown") << "BirthDay" << QStringList{"1979-02-30"} << "1980-01-01"
                                         << QStringList{"1989-12-31"} << 10 << QStringList{};
        // The range is still applied after the message. Compared as text, "모름" sorts after any
        // value starting with a digit, so it falls above the upper bound and the count stays 10.
        QTest::addRow("a value that is no date")
            << "BirthDay" << QStringList{"1979-02-30", "모름"} << "19800101" << QStringList{"19891231"} << 10
            << QStringList{"'생일'에는 '모름'처럼 날짜가 아닌 값도 있습니다. 그런 값은 글자로 비교됩니다."};
        QTest::addRow("refused end, typed again") << "BirthDay" << QStringList{"1979-02-30"} << "19800101"
                                                  << QStringList{"1989-13-01", "19891231"} << 10
                                                  << QStringList{refused};
        // "9:00" has to mean 09:00:00 and "1200" 12:00:00. The extra times each miss their bound
        // by one second, and the common rows at exactly 09:00:00 and 12:00:00 are kept.
        QTest::addRow("times of visits") << "InTime" << QStringList{"08:59:59", "12:00:01"} << "9:00"
                                         << QStringList{"1200"} << 10 << QStringList{};
        QTest::addRow("refused time, typed again") << "InTime" << QStringList{"08:59:59"} << "0900"
                                                   << QStringList{"12:61", "12:00"} << 10
                                                   << QStringList{"'12:61'은(는) 올바른 시간이 아닙니다."};
    }
    void rangeOnDatesAndTimesAsTyped()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, extra);
        QFETCH(QString, low);
        QFETCH(QStringList, highs);
        QFETCH(int, rows);
        QFETCH(QStringList, told);
        // Ten rows whose values lie within the range, the first and the last on its bounds:
        // members by their birthdays, or visits of one day by their times.
        const bool visits = field == "InTime";
        fx.reset(); // without the members every test starts with
        // The reset comes first because assigning alone would build the new fixture while the old
        // one still stands.
        fx = std::make_unique<ReportData>();
        QVERIFY(fx->start(visits ? "2024-02-01" : "", visits ? "2024-02-01" : ""));
        const QStringList inRange = visits
            ? QStringList{"09:00:00", "09:05:00", "09:30:10", "10:00:00", "10:10:00", "10:59:00", "11:00:00",
                          "11:30:00", "11:45:00", "12:00:00"}
            : QStringList{"1980-01-01", "1980-05-05", "1981-02-28", "1982-11-30", "1984-02-29", "1985-07-07",
                          "1986-10-10", "1987-03-15", "1988-12-25", "1989-12-31"};
        // The extra values go last and get the numbers from 0011 on.
        const QStringList all = inRange + extra;
        for (int i = 0; i < all.size(); ++i) {
            const QString gono = QString::asprintf("%04d", i + 1);
            if (visits)
                fx->insert("Visit", {{"Gono", gono}, {"Name", "회원"}, {"InDate", "2024-02-01"},
                                     {"InMonth", "2024-02"}, {"InTime", all.at(i)}});
            else
                fx->insert("Gomast", {{"Gono", gono}, {"Name", "회원"}, {"BirthDay", all.at(i)}});
        }
        ModalScript script;
        QString failure;
        script.on("TFrmFillter", [&](QDialog *d) { return workRangeDialog(d, low, highs, &failure); });
        withAnalysisScreen(fx->request(visits ? 401 : 101), visits ? "방문 현황" : "회원 등록 현황", [&](TFrmAnalyze &s) {
            // Before the range every row is listed, extras included, so a lower count afterwards
            // is due to the range alone.
            QCOMPARE(Dm->QrAnalyze->recordCount(), all.size());
            selectColumn(s, field);
            s.menuFillterClick();
            // Checked ahead of the counts, so that a stuck dialog is reported by the step that
            // failed and not as a wrong number of rows.
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            QCOMPARE(Dm->QrAnalyze->recordCount(), rows);
            // Exactly one condition, also where the first try was refused: only the accepted
            // bounds are added.
            QCOMPARE(s.filters().count(), 1);
        }, &script);
        QCOMPARE(fx->dialogs.texts(), told);
    }

    void numericBounds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::addRow("thousands comma") << "1,200" << true << 1200.0;
        QTest::addRow("minus") << "-5" << true << -5.0;
        QTest::addRow("decimal") << "3.5" << true << 3.5;
        QTest::addRow("blanks") << " 42 " << true << 42.0;
        QTest::addRow("letters") << "12a" << false << 0.0;
        QTest::addRow("empty") << "" << false << 0.0;
    }
    void numericBounds()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(double, value);
        TMyCollectionItem item;
        // Only the lower bound varies. With "1,200" it exceeds the fixed upper bound of "100" and
        // the call still returns true, so the order of the two bounds is not checked here.
        QCOMPARE(MakeRangeCondition("금액", "Pay", ColumnKind::Number, typed, "100", item, nullptr), ok);
        if (ok)
            QCOMPARE(item.FilterLow.toDouble(), value);
    }

    // A second condition on the same column replaces the first, wherever it stands.
    void conditionList()
    {
        TMyCollection list;
        TMyCollectionItem a, b, a2;
        MakeRangeCondition("성명", "Name", ColumnKind::Text, "가", "나", a, nullptr);
        MakeRangeCondition("미수금액", "MiPay", ColumnKind::Number, "1", "2", b, nullptr);
        MakeRangeCondition("성명", "Name", ColumnKind::Text, "다", "라", a2, nullptr);
        // The column's title is the key. Putting a2 drops a and appends at the end, so the amount
        // moves up to place 0 and the name stands at 1 with the new bound "다".
        PutCondition(list, a);
        PutCondition(list, b);
        PutCondition(list, a2);
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.at(0).Name, QStringLiteral("미수금액"));
        QCOMPARE(list.at(1).FilterLow.toString(), QStringLiteral("다"));
        QCOMPARE(list.IndexOf("성명"), 1);
        // Titles have to match exactly: a blank inside one makes it a different key, and -1 means
        // not found.
        QCOMPARE(list.IndexOf("성 명"), -1);
        // The bounds are never written into the text. It names the field and refers to the two
        // parameters, whose values are kept in FilterLow and FilterHigh.
        QCOMPARE(a.Filter, QStringLiteral("(Name >= :FilterLow) AND (Name <= :FilterHigh)"));
    }

    void sortClearAndHide()
    {
        withAnalysisScreen(fx->request(101), "회원 등록 현황", [&](TFrmAnalyze &s) {
            selectColumn(s, "Name");
            s.menuDownSortClick();
            QCOMPARE(s.lstSort->item(0)->text(), QStringLiteral("내림차순 정렬 : 성명"));
            // In descending order 사아자 comes before 라마바 and 가나다, so member 0003 is the first
            // record.
            QCOMPARE(Dm->QrAnalyze->fieldByName("Gono").asString(), QStringLiteral("0003"));
            // Put into the collection directly, without the dialog, to give the clearing command
            // something to remove.
            s.filters().AddParameter("x", "", "", 1, 2);
            s.menuDisFillterClick();
            QCOMPARE(s.filters().count(), 0);
            QCOMPARE(s.request().sortOrder, QStringLiteral("DESC")); // the order stays
            selectColumn(s, "Name");
            s.menuFieldHideClick();
            QVERIFY(s.DBGrid->isColumnHidden(s.DBGrid->dataModel()->columnOfField("Name")));
            // The table made from the grid has to leave out hidden columns too, so what is taken
            // from it matches what is seen.
            QStringList titles;
            for (const TableColumn &c : s.gridTable()->columns())
                titles << c.title;
            QVERIFY(!titles.contains("성명"));
            s.menuFieldViewClick();
            QVERIFY(!s.DBGrid->isColumnHidden(s.DBGrid->dataModel()->columnOfField("Name")));
        });
    }

    // Hidden columns and the layout outlive the screen, by its caption.
    void layoutKeptByCaption()
    {
        // Three screens are opened one after another. The first is closed before the second opens,
        // so the hidden column can only come from what was kept. The third has another caption and
        // must not pick it up.
        withAnalysisScreen(fx->request(101), "회원 등록 현황", [&](TFrmAnalyze &s) {
            selectColumn(s, "Name");
            s.menuFieldHideClick();
        });
        withAnalysisScreen(fx->request(101), "회원 등록 현황", [&](TFrmAnalyze &s) {
            QVERIFY(s.DBGrid->isColumnHidden(s.DBGrid->dataModel()->columnOfField("Name")));
        });
        withAnalysisScreen(fx->request(102), "미수 회원 현황", [&](TFrmAnalyze &s) {
            QVERIFY(!s.DBGrid->isColumnHidden(s.DBGrid->dataModel()->columnOfField("Name")));
        });
    }

    void smsCommandOnlyWhereAListExists_data()
    {
        // The caption "x" plays no part here: whether the command is enabled depends on the report
        // code.
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("enabled");
        for (int c : {101, 102, 103, 104, 105, 108, 202, 205})
            QTest::addRow("%d", c) << c << true;
        for (int c : {106, 107, 201, 204, 301, 401, 402, 503, 601})
            QTest::addRow("%d", c) << c << false;
    }
    void smsCommandOnlyWhereAListExists()
    {
        QFETCH(int, code);
        QFETCH(bool, enabled);
        // Both ends are set to one day, so that the reports that need a date or a period have one.
        fx->from = fx->to = "2024-03-20";
        withAnalysisScreen(fx->request(code), "x", [&](TFrmAnalyze &s) {
            QCOMPARE(s.btnSms->isEnabled(), enabled);
            QCOMPARE(s.MenuSMS->isEnabled(), enabled);
        });
    }

    // Without the SMS program's hand-off the list is still written, and the user told.
    void bulkSmsList()
    {
        QList<CustList::Row> sent;
        withAnalysisScreen(fx->request(101), "회원 등록 현황", [&](TFrmAnalyze &s) {
            // No hand-off is set at this point, so the click ends in the message.
            s.MenuSMSClick();
            QCOMPARE(fx->dialogs.lastText(), QStringLiteral("문자 메세지 프로그램을 사용할 수 없습니다."));
            // smsSendList() returns a reference to a shared function slot, so the assignment takes
            // effect for the whole program. The lambda writes to the local "sent", which is why
            // the slot is emptied again before this test ends.
            smsSendList() = [&](QWidget *, const QList<CustList::Row> &rows) { sent = rows; };
            s.MenuSMSClick();
            smsSendList() = nullptr;
        });
        // Read back from the saved list, to compare with what was handed over. Two of the three
        // members are in both, and the one marked 발송안함 is not.
        QList<CustList::Row> saved;
        QVERIFY(CustList::load(saved).ok());
        QCOMPARE(saved.size(), 2);
        QCOMPARE(sent.size(), 2);
        QCOMPARE(*sent[0].custName, QStringLiteral("가나다")); // zip codes 300-100, then 999-999
        QCOMPARE(*sent[0].hp, QStringLiteral("010-1111-2222"));
        QCOMPARE(sent[0].yBirthday, std::optional<QDate>(QDate(2024, 5, 5)));
        QVERIFY(!sent[0].endDay); // not a date
        QCOMPARE(*saved[1].custName, *sent[1].custName);
    }

    void ctrlEnterOpensTheMemberOnReport101Only()
    {
        QStringList opened;
        // Replaces the member screen with a recorder: it notes which member Dm->DbGomast stands on
        // at the moment the screen would open.
        RegisterScreen("TFrmGoInput", [&](QWidget *) { opened << Dm->DbGomast->fieldByName("Gono").asString(); });
        auto press = [](TFrmAnalyze &s, Qt::KeyboardModifiers m) {
            QTest::keyClick(s.DBGrid, Qt::Key_Return, m);
        };
        withAnalysisScreen(fx->request(101), "회원 등록 현황", [&](TFrmAnalyze &s) {
            // Record numbers start at 0, so 1 is the second member, 0002. Using the second and not
            // the first shows that the current row decides.
            Dm->QrAnalyze->moveToRecNo(1);
            press(s, Qt::NoModifier);
            QVERIFY(opened.isEmpty());
            press(s, Qt::ControlModifier);
            QCOMPARE(opened, QStringList{"0002"});
            QCOMPARE(Dm->QrAnalyze->recNo(), 1);
            QVERIFY(s.isVisible());
        });
        // On report 102 the same keys must do nothing, so the list of opened members still holds
        // one entry.
        withAnalysisScreen(fx->request(102), "미수 회원 현황", [&](TFrmAnalyze &s) { press(s, Qt::ControlModifier); });
        QCOMPARE(opened.size(), 1);
        // The recorder refers to local variables of this test, so it is withdrawn before they go
        // out of scope.
        RegisterScreen("TFrmGoInput", nullptr);
    }

    void printedWithTheTitleAndPeriod()
    {
        fx->insert("Visit", {{"Gono", "0001"}, {"Name", "가나다"}, {"InDate", "2024-02-29"}, {"Incount", 1.0}});
        fx->from = "2024-02-01";
        fx->to = "2024-02-29";
        withAnalysisScreen(fx->request(401), "기간 방문 현황", [&](TFrmAnalyze &s) {
            QCOMPARE(s.printTitle(), QStringLiteral("기간 방문 현황[2024-02-01~2024-02-29]"));
            QPdfWriter pdf(fx->home.file("v.pdf"));
            QVERIFY(s.printTo(&pdf));
        });
        // Checked only after the callback has ended, when the writer is destroyed and the file
        // complete. The size tells a printed page from an empty file.
        QVERIFY(QFileInfo(fx->home.file("v.pdf")).size() > 500);
        // Only the start is cleared and "to" keeps its date; the title is then the caption alone.
        fx->from.clear();
        withAnalysisScreen(fx->request(101), "회원 등록 현황", [&](TFrmAnalyze &s) { QCOMPARE(s.printTitle(), QStringLiteral("회원 등록 현황")); });
    }

    // Blank labels first, then the members in zip-code order with the address each chose; a
    // fresh preview per click holds only the current set.
    void labels()
    {
        // A member who takes mail but has chosen no address, with different zip codes for home and
        // work.
        fx->insert("Gomast", {{"Gono", "0004"}, {"Name", "차카타"}, {"Dmyn", "발송함"}, {"Post1", "200-000"},
                              {"Post2", "555-555"}, {"Juso21", "대구 사무실"}});
        ModalScript script;
        int previews = 0;
        script.on("LabelPreview", [&](QDialog *) { ++previews; return int(QDialog::Rejected); });
        script.on("TFrmLabelPrint", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmLabelPrint *>(d);
            dlg->SpinEdit->setValue(3);
            // Clicked twice on purpose: the set is 3 blanks and 3 members, 6 rows. If the second
            // click added to the first set there would be 12.
            dlg->btnPrnClick();
            dlg->btnPrnClick();
            const QList<LabelRow> rows = dlg->rows();
            // QCOMPARE and QVERIFY leave a function with a plain return, which does not compile in
            // a handler returning int, so they sit in a lambda of their own that is called at
            // once.
            [&] {
                QCOMPARE(rows.size(), 6);
                for (int i = 0; i < 3; ++i)
                    QVERIFY(rows[i].blank());
                QCOMPARE(rows[3].cardno, QStringLiteral("0004"));
            }();
            return int(QDialog::Rejected);
        });
        withAnalysisScreen(fx->request(101), "회원 등록 현황", [&](TFrmAnalyze &s) { s.menuPrnLabelClick(); }, &script);
        QCOMPARE(previews, 2);
    }

    // The count of blank labels is typed over however its box is entered.
    void labelBlanksTypedOver_data()
    {
        // The enum travels through the table as an int and is turned back into an Entry where it
        // is used.
        QTest::addColumn<int>("way");
        using TestSupport::Entry;
        for (Entry way : {Entry::ClickStart, Entry::ClickEnd, Entry::Call})
            QTest::addRow("%s", TestSupport::entryName(way)) << int(way);
    }
    void labelBlanksTypedOver()
    {
        QFETCH(int, way);
        ModalScript script;
        script.on("LabelPreview", [&](QDialog *) { return int(QDialog::Rejected); });
        // Stays at -1 if the dialog never comes up or the box cannot be entered, so the final
        // comparison with 5 fails in those cases as well.
        int typed = -1;
        script.on("TFrmLabelPrint", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmLabelPrint *>(d);
            if (!TestSupport::bringUp(dlg))
                return int(QDialog::Rejected);
            // With 2 already in the box, typing 5 must give 5. If entering did not select the old
            // number, the result would be 25 or 52, depending on the cursor.
            dlg->SpinEdit->setValue(2);
            if (!TestSupport::enterBox(dlg->SpinEdit, dlg->btnPrn, TestSupport::Entry(way)))
                return int(QDialog::Rejected);
            QTest::keyClicks(dlg->SpinEdit, "5");
            typed = dlg->SpinEdit->value();
            return int(QDialog::Rejected);
        });
        withAnalysisScreen(fx->request(101), "회원 등록 현황", [&](TFrmAnalyze &s) { s.menuPrnLabelClick(); }, &script);
        QCOMPARE(typed, 5);
    }

    void labelRowsAndSheet()
    {
        fx->insert("Gomast", {{"Gono", "0004"}, {"Name", "차카타"}, {"Dmyn", "발송함"}, {"Post1", "200-000"},
                              {"Post2", "555-555"}, {"Juso21", "대구 사무실"}});
        // The request is filled in by hand, so the mail list is tested without a screen or dialog.
        ReportRequest request;
        request.code = 101;
        request.today = Clock::today();
        // Has to come before BuildLabelRows(), which reads the members from the query opened here.
        QVERIFY(OpenAnalysisMailList(request));
        const QList<LabelRow> rows = BuildLabelRows(*Dm->DmQuery, 3);
        QCOMPARE(rows.size(), 6);
        QStringList order;
        // Skips the three blank labels at the front.
        for (const LabelRow &r : rows.mid(3))
            order << r.cardno;
        QCOMPARE(order, (QStringList{"0004", "0001", "0002"})); // by Post1: 200-000, 300-100, 999-999
        QCOMPARE(rows[3].zipcode, QStringLiteral("555-555")); // no choice: the work address
        QCOMPARE(rows[3].juso1, QStringLiteral("대구 사무실"));
        QCOMPARE(rows[4].zipcode, QStringLiteral("300-100")); // 자택
        QCOMPARE(rows[4].juso2, QStringLiteral("1번지"));
        QCOMPARE(rows[5].zipcode, QStringLiteral("100-200")); // 직장
        QCOMPARE(rows[5].gname, QStringLiteral("라마바"));

        // Labels run down a column first: places 0 to 7 fill the left one, the last starting at 7
        // x 33.9 = 237.3 mm. Place 8 is at the top of the second column, 101.5 mm across. Two
        // columns of 8 make 16 to a sheet, so place 16 opens the second page, numbered 1.
        QCOMPARE(LabelSheet::labelsPerColumn(), 8);
        QCOMPARE(LabelSheet::place(0).rectMm, QRectF(0, 0, 101.5, 33.9));
        QCOMPARE(LabelSheet::place(7).rectMm.top(), 7 * 33.9);
        QCOMPARE(LabelSheet::place(8).rectMm.topLeft(), QPointF(101.5, 0));
        QCOMPARE(LabelSheet::place(16).page, 1);
        QPdfWriter pdf(fx->home.file("labels.pdf"));
        QVERIFY(LabelSheet::print(rows, &pdf));
        QVERIFY(QFileInfo(fx->home.file("labels.pdf")).size() > 500);
    }
};

QTEST_MAIN(TstAnalyze)
#include "tst_analyze.moc"
