// The "자료관리" clean-up commands on a real database: only the period's rows go, enrolments
// keep their rows, telephone numbers are re-formatted, and a failure changes nothing.
#include "DataFixture.h"
#include "shell/DataCleanup.h"
#include "common/widgets/DateBox.h"
#include "shell/uDataCleanup.h"
#include "shell/uSelecetVisitDelete.h"
#include "members/uBirthDayCalcu.h"
#include <QDeadlineTimer>
#include <QProcess>
#include <QPushButton>
#include <thread>

using DataCleanup::Period;

namespace {

// Four consecutive days. The tested periods cover one or two of them, so rows outside the period
// must survive. ISO dates sort as plain text in date order, which the text comparisons in
// periodDeletes rely on.
const QStringList kDays{QStringLiteral("2026-01-09"), QStringLiteral("2026-01-10"), QStringLiteral("2026-01-11"),
                        QStringLiteral("2026-01-12")};

// After start() the database holds, for each of the four days, one Visit, one Inout2, two Inout
// rows and one Registry row, plus five members in Gomast. The row counts the tests expect come
// from these numbers.
struct CleanupFixture
{
    DataFixture f;
    bool start()
    {
        // Dm is used only once the underlying fixture has started, so a failed start returns
        // before any insert.
        if (!f.start())
            return false;
        SqliteDb &db = Dm->Database;
        for (const QString &d : kDays) {
            db.exec(QStringLiteral("INSERT INTO Visit (Gono, InDate) VALUES ('00001', ?)"), {d});
            db.exec(QStringLiteral("INSERT INTO Inout2 (GDate, OutPay) VALUES (?, 5000)"), {d});
            // Each day gets a '매출' and an '입금' row, so the GoodsSales period has to remove both
            // kinds to match.
            db.exec(QStringLiteral("INSERT INTO Inout (Gjong, GDate, Gono, OutPay) VALUES ('매출', ?, '00001', 1000)"), {d});
            db.exec(QStringLiteral("INSERT INTO Inout (Gjong, GDate, Gono, InPay) VALUES ('입금', ?, '00001', 1000)"), {d});
            db.exec(QStringLiteral("INSERT INTO Registry (ProgramCode, ProgramName, GDate, Gono, StartDate, EndDate, "
                                   "OutPay, InPay, MiPay, Point) VALUES ('0001', '헬스', ?, '00001', ?, '2026-12-31', 90000, 80000, 10000, 900)"),
                    {d, d});
        }
        // Members 00001 to 00005 share one Tel1, so a DISTINCT query shows whether all of them
        // were changed alike. Their mobile numbers differ in the last digit only, 010 2345 6781 to
        // 6785.
        for (int i = 1; i <= 5; ++i)
            db.exec(QStringLiteral("INSERT INTO Gomast (Gono, Name, Juno, OutPay, Tel1, HandPhone) VALUES (?, ?, '800101-1234567', 7000, ?, ?)"),
                    {QStringLiteral("0000%1").arg(i), QStringLiteral("회원%1").arg(i), QStringLiteral("3456789"),
                     QStringLiteral("010 2345 678%1").arg(i)});
        // The rows went in by SQL, past the Table objects, so these are refreshed before a command
        // works on them.
        for (Table *t : Dm->tables())
            t->refresh();
        return true;
    }
};

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for its
// namesake. Each test that touches the database builds its own CleanupFixture, so no deletion
// carries over to the next row.
class TestCleanup : public QObject
{
    Q_OBJECT

private slots:
    void periodDeletes_data()
    {
        QTest::addColumn<int>("kind");
        // Holds a query, not dates. Each row it returns must begin with a ten-character date,
        // because periodDeletes cuts that part off to compare it.
        QTest::addColumn<QString>("dates"); // what is left
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        const QString visits = QStringLiteral("SELECT InDate FROM Visit ORDER BY InDate");
        const QString tickets = QStringLiteral("SELECT GDate FROM Inout2 ORDER BY GDate");
        // The kind is appended to the date so that the two rows of a day stay distinct and in a
        // fixed order.
        const QString sales = QStringLiteral("SELECT GDate || Gjong FROM Inout ORDER BY GDate, Gjong");
        QTest::addRow("visits") << int(Period::Visits) << visits << "2026-01-10" << "2026-01-11";
        // Start and end are the same day: both ends count as inside, so exactly one of the four
        // visits goes.
        QTest::addRow("visits, one day") << int(Period::Visits) << visits << "2026-01-10" << "2026-01-10";
        QTest::addRow("day tickets") << int(Period::DayTickets) << tickets << "2026-01-10" << "2026-01-11";
        // The period reaches the last stored day. Of eight rows, the four of the 9th and 10th
        // remain.
        QTest::addRow("sales and payments") << int(Period::GoodsSales) << sales << "2026-01-11" << "2026-01-12";
    }

    void periodDeletes()
    {
        QFETCH(int, kind);
        QFETCH(QString, dates);
        QFETCH(QString, start);
        QFETCH(QString, end);
        CleanupFixture x;
        QVERIFY(x.start());
        // Read before the command runs, since the expected remainder is worked out from these
        // rows.
        const QStringList before = columnValues(dates);
        DataCleanup::runPeriod(Dm->Database, Period(kind), start, end);
        QStringList expected;
        // Keeps what lies strictly outside the period. "2026-01-10매출" is cut to "2026-01-10",
        // which is not less than a start of 2026-01-10, so that row is expected to be gone.
        for (const QString &row : before)
            if (row.left(10) < start || row.left(10) > end)
                expected << row;
        QCOMPARE(columnValues(dates), expected);
        // Without this, a period that matched nothing would let a command that deletes nothing
        // pass.
        QVERIFY(expected.size() < before.size());
    }

    void enrolmentsKeepTheirRowsWithZeroAmounts()
    {
        CleanupFixture x;
        QVERIFY(x.start());
        DataCleanup::runPeriod(Dm->Database, Period::EnrolmentAmounts, QStringLiteral("2026-01-10"), QStringLiteral("2026-01-11"));
        // Name and dates are joined in with the amounts, so a change to them would show too. In
        // SQLite a NULL operand makes the whole || result NULL, so an amount set to NULL instead
        // of zero fails the comparison.
        const QStringList rows = columnValues(QStringLiteral(
            "SELECT GDate || '|' || ProgramName || '|' || StartDate || '|' || EndDate || '|' || OutPay || '|' || InPay || '|' "
            "|| MiPay || '|' || Point FROM Registry ORDER BY GDate"));
        QCOMPARE(rows, (QStringList{
                            QStringLiteral("2026-01-09|헬스|2026-01-09|2026-12-31|90000.0|80000.0|10000.0|900.0"),
                            QStringLiteral("2026-01-10|헬스|2026-01-10|2026-12-31|0.0|0.0|0.0|0.0"),
                            QStringLiteral("2026-01-11|헬스|2026-01-11|2026-12-31|0.0|0.0|0.0|0.0"),
                            QStringLiteral("2026-01-12|헬스|2026-01-12|2026-12-31|90000.0|80000.0|10000.0|900.0")}));
    }

    void questions()
    {
        const QString s = QStringLiteral("2026-01-10"), e = QStringLiteral("2026-01-11");
        QCOMPARE(DataCleanup::periodQuestion(Period::Visits, s, e),
                 QStringLiteral("방문 자료 [2026-01-10~2026-01-11]을 삭제합니다.\r\n삭제할까요?"));
        QCOMPARE(DataCleanup::periodQuestion(Period::EnrolmentAmounts, s, e),
                 QStringLiteral("등록 자료 [2026-01-10~2026-01-11]의 금액을 \"0\" 으로 초기화 합니다.\r\n실행할까요?"));
        QCOMPARE(DataCleanup::periodQuestion(Period::DayTickets, s, e),
                 QStringLiteral("입장권 판매 자료 [2026-01-10~2026-01-11]를 삭제합니다.\r\n삭제할까요?"));
        QCOMPARE(DataCleanup::periodQuestion(Period::GoodsSales, s, e),
                 QStringLiteral("상품 판매 자료 [2026-01-10~2026-01-11]를 삭제합니다.\r\n삭제할까요?"));
        QCOMPARE(DataCleanup::membersQuestion(DataCleanup::Members::ClearSales),
                 QStringLiteral("고객의 매출금액 \"0\"으로 초기화합니다.\r\r초기화 할까요?"));
    }

    // All five members start with OutPay 7000 and a Juno, so a count of 0 means that every one was
    // changed.
    void memberCommands()
    {
        CleanupFixture x;
        QVERIFY(x.start());
        DataCleanup::runMembers(Dm->Database, DataCleanup::Members::ClearSales);
        QCOMPARE(countRows("Gomast", "OutPay <> 0"), 0);
        DataCleanup::runMembers(Dm->Database, DataCleanup::Members::ClearJuno);
        // Cleared means NULL here: an empty string would still be counted.
        QCOMPARE(countRows("Gomast", "Juno IS NOT NULL"), 0);
    }

    void periodCommandAsTheMenuRunsIt()
    {
        CleanupFixture x;
        QVERIFY(x.start());
        TestSupport::ModalScript modal;
        bool emptyRefused = false;
        // The handler stands in for the user each time the dialog of this name opens, so it runs
        // in both menu calls below and sets emptyRefused afresh.
        modal.on(QStringLiteral("FrmSelecetVisitDelete"), [&](QDialog *d) {
            auto *dlg = static_cast<TFrmSelecetVisitDelete *>(d);
            // "적용" waits for two real dates.
            emptyRefused = !dlg->btnOk->isEnabled();
            dlg->StartDate->setDate(QDate(2026, 1, 10));
            // One date alone must not enable the button either.
            emptyRefused = emptyRefused && !dlg->btnOk->isEnabled();
            dlg->EndDate->setDate(QDate(2026, 1, 10));
            // Accepts only if the button could have been pressed. Otherwise the dialog is rejected
            // and the final count of 3 is not reached.
            return dlg->btnOk->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        // The answer is queued first because the question is asked inside the menu call. With No,
        // all four visits must remain.
        x.f.dialogs.answer(Dlg::mrNo);
        menuClearPeriod(int(Period::Visits), nullptr);
        QVERIFY(emptyRefused);
        QCOMPARE(columnValues(QStringLiteral("SELECT InDate FROM Visit")).size(), 4);
        x.f.dialogs.answer(Dlg::mrYes);
        menuClearPeriod(int(Period::Visits), nullptr);
        QCOMPARE(x.f.dialogs.shown.last().req.type, Dlg::Type::Warning);
        QCOMPARE(columnValues(QStringLiteral("SELECT InDate FROM Visit")).size(), 3);
    }

    void reformat_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("homeAfter");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("mobileAfter");
        QTest::addRow("area 031") << "031" << "3456789" << "031-345-6789" << "010 2345 6789" << "010-2345-6789";
        // With no area the seven digits are only split, without a leading dash. The mobile number
        // comes out the same whether typed with spaces or without.
        QTest::addRow("no area") << "" << "3456789" << "345-6789" << "01023456789" << "010-2345-6789";
        QTest::addRow("own area kept") << "031" << "02-345-6789" << "02-345-6789" << "" << "";
        // Six digits are too few to split, so the number stays untouched and does not get the area
        // either.
        QTest::addRow("too short stays") << "031" << "345678" << "345678" << "010-12" << "010-12";
    }

    void reformat()
    {
        QFETCH(QString, area);
        QFETCH(QString, home);
        QFETCH(QString, homeAfter);
        QFETCH(QString, mobile);
        QFETCH(QString, mobileAfter);
        QCOMPARE(DataCleanup::reformatHome(area, home), homeAfter);
        QCOMPARE(DataCleanup::reformatMobile(mobile), mobileAfter);
    }

    void areaCodes()
    {
        QVERIFY(DataCleanup::isValidAreaCode(QStringLiteral("031")));
        // An empty area is valid: it is the "no area" case of the re-formatting.
        QVERIFY(DataCleanup::isValidAreaCode(QString()));
        QVERIFY(!DataCleanup::isValidAreaCode(QStringLiteral("03a")));
        QVERIFY(!DataCleanup::isValidAreaCode(QStringLiteral("0 31")));
        QVERIFY(!DataCleanup::isValidAreaCode(QStringLiteral("';--")));
    }

    void reformatIsAllOrNothing()
    {
        CleanupFixture x;
        QVERIFY(x.start());
        // Makes the update of member 00004 fail. RAISE(ABORT) undoes only the failing statement,
        // so if members are updated one at a time, those already rewritten are restored only by a
        // rollback of the whole run.
        Dm->Database.execScript(QStringLiteral(
            "CREATE TRIGGER boom BEFORE UPDATE ON Gomast WHEN NEW.Gono = '00004' BEGIN SELECT RAISE(ABORT, 'boom'); END;"));
        // A typed area that is not a number is asked for again.
        x.f.dialogs.answerInput(QStringLiteral("o31"));
        x.f.dialogs.answerInput(QStringLiteral("031"));
        RunTelephoneReformat(nullptr);
        QCOMPARE(x.f.dialogs.inputPrompts.size(), 2);
        QVERIFY(!x.f.dialogs.texts().contains(QStringLiteral("완료하였습니다.")));
        // A single distinct value, the old one, shows that none of the five members kept a new
        // number.
        QCOMPARE(columnValues(QStringLiteral("SELECT DISTINCT Tel1 FROM Gomast")), QStringList{QStringLiteral("3456789")});
        // The table's controls must be enabled again after a failed run as well, or its screens
        // would stop following it.
        QVERIFY(!Dm->DbGomast->controlsDisabled());

        Dm->Database.execScript(QStringLiteral("DROP TRIGGER boom;"));
        // Drops the first run's prompts and texts, so that lastText() below can only come from the
        // second run.
        x.f.dialogs.clear();
        x.f.dialogs.answerInput(QStringLiteral("031"));
        RunTelephoneReformat(nullptr);
        QCOMPARE(x.f.dialogs.lastText(), QStringLiteral("완료하였습니다."));
        QCOMPARE(columnValues(QStringLiteral("SELECT DISTINCT Tel1 FROM Gomast")), QStringList{QStringLiteral("031-345-6789")});
        // Read through the table rather than by SQL, so the table itself must show the new
        // numbers. Nine characters leave out the last digits, which differ by member.
        QCOMPARE(Dm->DbGomast->fieldByName(QStringLiteral("HandPhone")).asString().left(9), QStringLiteral("010-2345-"));
    }

    // Another desk (a second program on the same data folder) changes a member while its write
    // holds the file; the rewrite over every member, started meanwhile, waits for it and then
    // counts from what is stored: the other desk's change is re-formatted or recomputed, not
    // overwritten with values read before.
    void bulkRewriteCountsFromWhatAnotherDeskStored_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("after");
        // The number differs from the fixture's 010 2345 6782, so a rewrite from values read
        // earlier would end in 010-2345-6782 and fail.
        QTest::addRow("telephones") << "UPDATE Gomast SET HandPhone = '01099998888' WHERE Gono = '00002'"
                                    << "SELECT HandPhone FROM Gomast WHERE Gono = '00002'" << "010-9999-8888";
        // Nai counts the birth year as one: 2026 - 1990 + 1 = 37.
        QTest::addRow("birthdays") << "UPDATE Gomast SET BirthDay = '1990-07-01', bEm = '양' WHERE Gono = '00002'"
                                   << "SELECT yBirthDay || ' ' || Nai FROM Gomast WHERE Gono = '00002'" << "2026-07-01 37.0";
    }
    void bulkRewriteCountsFromWhatAnotherDeskStored()
    {
        QFETCH(QString, change);
        QFETCH(QString, result);
        QFETCH(QString, after);
        CleanupFixture x;
        QVERIFY(x.start());
        const QString stop = x.f.home.file(QStringLiteral("stop"));
        QProcess desk;
        desk.start(TestSupport::builtProgram(QStringLiteral("tests/shell/shell_desk_peer")), {QStringLiteral("change"), stop, change});
        QByteArray said;
        QDeadlineTimer deadline(20000);
        // Output can arrive in pieces, so it is gathered until "holding" appears. The loop also
        // ends when the peer exits or after 20 seconds, and the check below then fails with
        // whatever was said.
        while (!said.contains("holding") && !deadline.hasExpired() && desk.state() != QProcess::NotRunning) {
            desk.waitForReadyRead(100);
            said += desk.readAllStandardOutput();
        }
        QVERIFY2(said.contains("holding"), said.constData());
        // The other desk commits a moment after this desk's rewrite has begun to wait for it.
        std::thread release([&stop] {
            // The release comes from a second thread because the rewrite blocks this one while the
            // file is held.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            TestSupport::putFile(stop, "stop");
        });
        // currentDataTag() is a char pointer; comparing it with a QByteArray compares the text,
        // not the addresses.
        if (QTest::currentDataTag() == QByteArray("telephones")) {
            x.f.dialogs.answerInput(QStringLiteral("031"));
            RunTelephoneReformat(nullptr);
        } else {
            TFrmBirthDayCalcu dlg;
            dlg.btnOkClick();
        }
        // Joined before the next check: a failing QVERIFY returns at once, and destroying a thread
        // that is still joinable ends the program.
        release.join();
        QVERIFY(desk.waitForFinished(10000));
        // Once the peer has finished, its remaining output is complete. "committed" proves that
        // its change was really stored, without which the final value would say nothing about
        // waiting.
        said += desk.readAllStandardOutput();
        QVERIFY2(said.contains("committed"), said.constData());
        QCOMPARE(Dm->Database.scalar(result).toString(), after);
    }
};

// Supplies main() with the application object that the dialogs in these tests need.
QTEST_MAIN(TestCleanup)
#include "tst_cleanup.moc"
