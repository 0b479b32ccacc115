// Programme enrolment: the end-date proposal, the member's period recomputed from the
// enrolments, and the dialog saving the enrolment with the member's totals.
#include "DataFixture.h"
#include "common/widgets/DateEdit.h"
#include "data/widgets/DbControls.h"
#include "masterdata/DbReadOnlyEdit.h"
#include "frontdesk/Enrolment.h"
#include "data/EngineServices.h"
#include "data/SqliteDb.h"
#include "frontdesk/uProRegistry.h"
#include <QProcess>
#include <QPushButton>
#include <QTest>

using TestSupport::retype;

namespace {

// A period member standing as the current member.
void periodMember(double outPay = 0, double miPay = 0)
{
    // Status "F" is neither "True" nor "False", the values a recompute writes, so a test can tell
    // an untouched member from a recomputed one.
    addMember({{"Gubun", "기간회원"}, {"OutPay", outPay}, {"MiPay", miPay}, {"Status", "F"}});
    Dm->DbGomast->first();
}

QVariantList memberRow()
{
    // The first five columns are the period and status, the last two the money totals; the
    // recompute test relies on this order.
    return firstRow("SELECT StartDate, EndDate, StartTime, EndTime, Status, OutPay, MiPay FROM Gomast WHERE Gono = '00001'");
}

// The period member with one enrolment of 300000, 100000 of it outstanding, standing as the
// current enrolment.
void enrolledMember()
{
    // The member's totals equal those of the single enrolment, so after a change both rows must
    // still agree.
    periodMember(300000, 100000);
    addRow(Dm->DbRegistry, {{"Gono", "00001"}, {"Name", "홍길동"}, {"GDate", "2026-12-01"}, {"StartDate", "2026-12-01"},
                            {"EndDate", "2027-02-28"}, {"StartTime", "00:00"}, {"EndTime", "24:00"},
                            {"OutPay", 300000}, {"InPay", 200000}, {"MiPay", 100000}});
    // ChangeEnrolment is called without naming a record, so the enrolment has to be the current
    // one beforehand.
    Dm->DbRegistry->first();
}

} // namespace

// The first three tests check the date, time and period rules directly. The others run
// NewEnrolment or ChangeEnrolment with a scripted dialog and then compare the stored enrolment
// with the member's totals, because both must change together or not at all.
class TestEnrolment : public QObject
{
    Q_OBJECT
private slots:
    void endDate_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("months");
        QTest::addColumn<QString>("end");
        // The months are added first and one day is taken off after: 1 March plus three months is
        // 1 June, so the last day is 31 May.
        QTest::addRow("three months") << "2012-03-01" << 3 << "2012-05-31";
        // 31 January plus a month is cut to 29 February in a leap year, and the day taken off
        // gives the 28th.
        QTest::addRow("month end into leap February") << "2012-01-31" << 1 << "2012-02-28";
        // Here the month is cut to 28 February and the day taken off gives the 27th, so the order
        // of the two steps shows in the result.
        QTest::addRow("month end into short February") << "2011-01-31" << 1 << "2011-02-27";
        // 2013 has no 29 February, so the date is cut to the 28th before the day comes off.
        QTest::addRow("leap day plus a year") << "2012-02-29" << 12 << "2013-02-27";
        QTest::addRow("across the year") << "2026-12-17" << 3 << "2027-03-16";
    }
    void endDate()
    {
        QFETCH(QString, start);
        QFETCH(int, months);
        QFETCH(QString, end);
        QCOMPARE(Dates::toText(ProposeEndDate(Dates::fromText(start), months)), end);
    }

    void times_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::addRow("padded") << "6:00" << "06:00";
        QTest::addRow("blank first digit") << " 6:30" << "06:30";
        // 24:00 is kept as it is and not turned into 00:00, since it marks the end of a full-day
        // window.
        QTest::addRow("end of day") << "24:00" << "24:00";
        QTest::addRow("past the end of day") << "24:01" << "";
        QTest::addRow("minutes") << "23:60" << "";
        // What a masked box holds when nothing was typed; it must not be read as midnight.
        QTest::addRow("mask left empty") << ":" << "";
    }
    void times()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QString out;
        // The return value tells whether the text was accepted, and the output is looked at just
        // in that case.
        QCOMPARE(NormaliseTime(typed, out), !stored.isEmpty());
        if (!stored.isEmpty())
            QCOMPARE(out, stored);
    }

    // Today is 2026-12-17. Each enrolment: start, end, start time, end time.
    void recompute_data()
    {
        QTest::addColumn<QList<QStringList>>("enrolments");
        QTest::addColumn<QStringList>("member"); // StartDate, EndDate, StartTime, EndTime, Status
        // An enrolment that ended yesterday counts like none at all: the member's period is
        // emptied and the status becomes False.
        QTest::addRow("only ended enrolments")
            << QList<QStringList>{{"2026-01-01", "2026-12-16", "06:00", "22:00"}} << QStringList{"", "", "", "", "False"};
        QTest::addRow("none left") << QList<QStringList>{} << QStringList{"", "", "", "", "False"};
        // The ended enrolment has the wider hours, 05:00 to 23:00, so taking it in by mistake
        // would show in the times and in the start date.
        QTest::addRow("ended yesterday and a current one")
            << QList<QStringList>{{"2026-01-01", "2026-12-16", "05:00", "23:00"}, {"2026-12-17", "2027-03-16", "07:00", "21:00"}}
            << QStringList{"2026-12-17", "2027-03-16", "07:00", "21:00", "True"};
        // The end date is inclusive, so on its last day the enrolment still makes the member
        // active.
        QTest::addRow("ends today") << QList<QStringList>{{"2026-11-18", "2026-12-17", "00:00", "24:00"}}
                                    << QStringList{"2026-11-18", "2026-12-17", "00:00", "24:00", "True"};
        // A future enrolment already fills in the period, but the status stays False until its
        // start date is reached.
        QTest::addRow("starts next week")
            << QList<QStringList>{{"2026-12-24", "2027-03-23", "00:00", "24:00"}}
            << QStringList{"2026-12-24", "2027-03-23", "00:00", "24:00", "False"};
        // Each limit is taken separately: start, end and closing time come from the second
        // enrolment, the opening time 06:00 from the first. The hours can therefore be wider than
        // those of either enrolment.
        QTest::addRow("window from two enrolments")
            << QList<QStringList>{{"2026-12-01", "2027-01-31", "06:00", "20:00"}, {"2026-11-01", "2027-05-31", "09:00", "23:00"}}
            << QStringList{"2026-11-01", "2027-05-31", "06:00", "23:00", "True"};
    }
    void recompute()
    {
        QFETCH(QList<QStringList>, enrolments);
        QFETCH(QStringList, member);
        DataFixture f;
        QVERIFY(f.start());
        periodMember();
        // Old values that a recompute must overwrite, also with nothing left.
        Dm->Database.exec("UPDATE Gomast SET StartDate = '2020-01-01', EndDate = '2020-12-31', StartTime = '01:00', "
                          "EndTime = '02:00'");
        // Another member with a longer, current enrolment: if the recompute did not filter by
        // number, its dates would appear in the result.
        addMember({{"Gono", "00002"}, {"Name", "다른회원"}});
        addRow(Dm->DbRegistry, {{"Gono", "00002"}, {"StartDate", "2026-01-01"}, {"EndDate", "2027-12-31"},
                                {"StartTime", "00:00"}, {"EndTime", "24:00"}});
        for (const QStringList &e : enrolments)
            Dm->Database.exec("INSERT INTO Registry (Gono, StartDate, EndDate, StartTime, EndTime) VALUES ('00001', ?, ?, ?, ?)",
                              {e[0], e[1], e[2], e[3]});
        RecomputeMemberPeriod(Dm->Database, "00001");
        QVariantList row = memberRow();
        QStringList got;
        // Compared as text, so an emptied column passes whether it holds NULL or an empty string.
        for (int i = 0; i < 5; ++i)
            got << row[i].toString();
        QCOMPARE(got, member);
    }

    void newEnrolmentSavesRowAndMember()
    {
        DataFixture f;
        QVERIFY(f.start());
        // The member has already paid 10,000, which shows that the sale is added to the total and
        // does not replace it.
        periodMember(10000, 0);
        // The length of three months and the price are what the dialog takes over when the
        // programme is picked.
        addRow(Dm->DbProgram, {{"ProgramCode", "0001"}, {"ProgramName", "PT 3개월"}, {"ProgramTime", 3}, {"Pay", 300000},
                               {"Week", "월수금"}, {"WeekCode", "0002"}});
        addRow(Dm->DbDamdang, {{"DamdangNo", "0007"}, {"DamdangName", "김코치"}});
        TestSupport::ModalScript script;
        script.on("FrmProRegistry", [](QDialog *d) {
            auto *dlg = static_cast<TFrmProRegistry *>(d);
            // Activation is called by hand because the script does not wait for a real window
            // activation.
            dlg->FormActivate();
            // Enter in the name box fills the pick list, and Enter in the list takes its current
            // row. The trainer below uses the same grid, so the programme has to be picked before
            // the list is filled again.
            QTest::keyClick(dlg->edtProgramName, Qt::Key_Return);
            QTest::keyClick(dlg->gridPick, Qt::Key_Return);
            QTest::keyClick(dlg->edtTrainer, Qt::Key_Return);
            QTest::keyClick(dlg->gridPick, Qt::Key_Return);
            dlg->sDate->setText("20261217"); // typed without dashes
            // Enter puts in the dashes. The script never types an end date, so the stored
            // 2027-03-16 is the proposal: three months on from 17 December, less a day.
            QTest::keyClick(dlg->sDate, Qt::Key_Return);
            if (dlg->sDate->text() != "2026-12-17")
                return int(QDialog::Rejected);
            dlg->sTime->setText("6:00");
            dlg->eTime->setText("22:00");
            retype(dlg->edtPaid, "200,000");
            QTest::keyClick(dlg->edtPaid, Qt::Key_Return); // outstanding = amount - paid
            dlg->btnOk->click();
            return dlg->result();
        });
        NewEnrolment(nullptr);
        QCOMPARE(script.opened, QStringList{"FrmProRegistry"});
        auto rows = Dm->Database.rows("SELECT ProgramCode, ProgramName, Week, DamdangNo, DamdangName, GDate, GMonth, "
                                      "StartDate, EndDate, StartTime, EndTime, OutPay, InPay, MiPay, PayGubun, Name "
                                      "FROM Registry");
        QCOMPARE(int(rows.size()), 1);
        // The amount of 300,000 comes from the programme, and the payment kind is the dialog's
        // default, as neither is typed.
        QCOMPARE(rows[0], (QVariantList{"0001", "PT 3개월", "월수금", "0007", "김코치", "2026-12-17", "2026-12",
                                        "2026-12-17", "2027-03-16", "06:00", "22:00", 300000.0, 200000.0, 100000.0,
                                        "현금", "홍길동"}));
        // 10,000 + 300,000 makes 310,000 paid in total, and the outstanding 100,000 is added to 0.
        // The period comes from the enrolment just saved.
        QCOMPARE(memberRow(), (QVariantList{"2026-12-17", "2027-03-16", "06:00", "22:00", "True", 310000.0, 100000.0}));
        // The member screen shows the period and totals as saved.
        QCOMPARE(Dm->DbGomast->fieldByName("EndDate").asString(), QStringLiteral("2027-03-16"));
        QCOMPARE(Dm->DbGomast->fieldByName("OutPay").asFloat(), 310000.0);
        QCOMPARE(Dm->DbRegistry->state(), DataSet::dsBrowse);
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    // 300000 becomes 250000 with the outstanding amount unchanged; a refused first try (and
    // the activation after its message box) must not lose the difference.
    void changedAmountCorrectsTotalsByTheDifference()
    {
        DataFixture f;
        QVERIFY(f.start());
        enrolledMember();
        QString caption;
        double storedAfterRefusal = 0;
        TestSupport::ModalScript script;
        script.on("FrmProRegistry", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmProRegistry *>(d);
            caption = dlg->windowTitle();
            dlg->FormActivate();
            retype(dlg->edtAmount, "250000");
            // An hour past 24:00 makes the first try fail after the amount was already changed in
            // the row.
            dlg->eTime->setText("25:00");
            dlg->btnOk->click();
            // Read from the database between the two tries: a refused save must not have written
            // the new amount.
            storedAfterRefusal = Dm->Database.scalar("SELECT OutPay FROM Registry").toDouble();
            // If this second activation took the edited 250,000 as the old amount, the difference
            // would become 0 and the member would stay at 300,000.
            dlg->FormActivate(); // active again after the message box
            dlg->eTime->setText("23:00");
            dlg->btnOk->click();
            return dlg->result();
        });
        ChangeEnrolment(nullptr);
        QCOMPARE(caption, QStringLiteral("등록 내용 수정"));
        QCOMPARE(f.dialogs.texts(), QStringList{"이용시간을 정확히 입력하세요"});
        QCOMPARE(storedAfterRefusal, 300000.0);
        QCOMPARE(Dm->Database.scalar("SELECT OutPay FROM Registry").toDouble(), 250000.0);
        // The difference is 250,000 - 300,000 = -50,000, so the member's 300,000 becomes 250,000.
        // The closing time is the corrected 23:00.
        QCOMPARE(memberRow(), (QVariantList{"2026-12-01", "2027-02-28", "00:00", "23:00", "True", 250000.0, 100000.0}));
    }

    // Another desk on the same file changed the enrolment and the member's totals while the
    // dialog was open: the member's totals move by the difference to the enrolment as stored.
    void changeCountsFromTheEnrolmentAsStored()
    {
        DataFixture f;
        QVERIFY(f.start());
        enrolledMember();
        // A second connection to the same database file, so its changes do not reach the open data
        // sets of this desk by themselves.
        SqliteDb otherDesk;
        Engine::openDatabase(otherDesk, Engine::databaseFile(f.home.dataFolder()), false);
        TestSupport::ModalScript script;
        script.on("FrmProRegistry", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmProRegistry *>(d);
            dlg->FormActivate();
            // Done after activation, when the dialog has already loaded 300,000, so that the
            // loaded and the stored amounts differ at the time of saving.
            otherDesk.exec("UPDATE Registry SET OutPay = 320000, MiPay = 120000");
            otherDesk.exec("UPDATE Gomast SET OutPay = 320000, MiPay = 120000");
            retype(dlg->edtAmount, "250000");
            dlg->btnOk->click();
            return dlg->result();
        });
        ChangeEnrolment(nullptr);
        // The amount typed here is saved; the outstanding amount, untouched here, keeps the other
        // desk's change, and the member's totals agree with the row.
        QCOMPARE(firstRow("SELECT OutPay, MiPay FROM Registry"), (QVariantList{250000.0, 120000.0}));
        // Counted from the stored row, the difference is 250,000 - 320,000 = -70,000 and the
        // member ends at 250,000. Counted from the 300,000 loaded earlier, the member would end at
        // 270,000 and no longer match the enrolment.
        QCOMPARE(firstRow("SELECT OutPay, MiPay FROM Gomast"), (QVariantList{250000.0, 120000.0}));
    }

    // Another desk gave the member a new number while the dialog was open, and its old number to
    // a new member: the changed enrolment's period and totals both go to the member the
    // enrolment is stored for, and the new member keeps its own.
    void changeGoesToTheEnrolmentsOwnMember()
    {
        DataFixture f;
        QVERIFY(f.start());
        enrolledMember();
        QString said;
        TestSupport::ModalScript script;
        script.on("FrmProRegistry", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmProRegistry *>(d);
            dlg->FormActivate();
            QProcess otherDesk;
            // The other desk is a separate program here. Its three statements move the member and
            // the enrolment to 00009 before a new member takes over 00001, so the old number is
            // valid again but belongs to someone else.
            otherDesk.start(TestSupport::builtProgram("tests/shell/shell_desk_peer"),
                            {"script", "UPDATE Gomast SET Gono = '00009' WHERE Gono = '00001';"
                                       "UPDATE Registry SET Gono = '00009' WHERE Gono = '00001';"
                                       "INSERT INTO Gomast (Gono, Name, OutPay, MiPay) VALUES ('00001', '새회원', 0, 0);"});
            // Waits until the other desk has finished, so its changes are stored before the amount
            // is edited and saved.
            otherDesk.waitForFinished(60000);
            said = QString::fromUtf8(otherDesk.readAllStandardOutput()).trimmed();
            retype(dlg->edtAmount, "250000");
            dlg->btnOk->click();
            return dlg->result();
        });
        ChangeEnrolment(nullptr);
        // Checked first: had the other desk failed, the numbers would be unchanged and the
        // comparisons below would mislead.
        QCOMPARE(said, QStringLiteral("done"));
        QVERIFY2(f.dialogs.shown.isEmpty(), qPrintable(f.dialogs.texts().join('|')));
        QCOMPARE(firstRow("SELECT Gono, OutPay, MiPay FROM Registry"), (QVariantList{"00009", 250000.0, 100000.0}));
        // The period was not set for this member before, so finding it here shows that the
        // recompute used the number stored in the enrolment.
        QCOMPARE(firstRow("SELECT StartDate, EndDate, Status, OutPay, MiPay FROM Gomast WHERE Gono = '00009'"),
                 (QVariantList{"2026-12-01", "2027-02-28", "True", 250000.0, 100000.0}));
        // The period columns of the new member were never filled, and ifnull lets NULL compare
        // equal to an empty text.
        QCOMPARE(firstRow("SELECT ifnull(StartDate, ''), ifnull(EndDate, ''), ifnull(Status, ''), OutPay, MiPay "
                          "FROM Gomast WHERE Gono = '00001'"),
                 (QVariantList{"", "", "", 0.0, 0.0}));
    }

    // The amount box after a programme was picked (its price stands in the row): what is not a
    // number is refused even when the box was left before "적용", never replaced by the price.
    void amountBoxAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariant>("stored"); // invalid: refused
        QTest::addRow("12abc") << "12abc" << QVariant();
        QTest::addRow("abc") << "abc" << QVariant();
        // Like "inf" and "nan" below, this is a text that Qt's number conversion accepts, so the
        // box needs a stricter rule than that conversion.
        QTest::addRow("1e3") << "1e3" << QVariant();
        QTest::addRow("inf") << "inf" << QVariant();
        QTest::addRow("nan") << "nan" << QVariant();
        // A minus sign before zero is still a number and is stored as plain zero.
        QTest::addRow("-0") << "-0" << QVariant(0.0);
        QTest::addRow("1,200") << "1,200" << QVariant(1200.0);
    }
    void amountBoxAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QVariant, stored);
        DataFixture f;
        QVERIFY(f.start());
        periodMember();
        addRow(Dm->DbProgram, {{"ProgramCode", "0001"}, {"ProgramName", "PT 3개월"}, {"ProgramTime", 3}, {"Pay", 300000}});
        TestSupport::ModalScript script;
        script.on("FrmProRegistry", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmProRegistry *>(d);
            // Unlike the other tests, this one shows the dialog and waits until it is active,
            // because leaving the amount box has to happen through real focus events.
            dlg->show();
            if (!QTest::qWaitForWindowActive(dlg))
                return int(QDialog::Rejected);
            QTest::keyClick(dlg->edtProgramName, Qt::Key_Return);
            QTest::keyClick(dlg->gridPick, Qt::Key_Return);
            // The dates are set to valid values so that the amount is the one thing that can be
            // refused.
            dlg->sDate->setText("2026-12-17");
            dlg->eDate->setText("2027-03-16");
            dlg->edtAmount->setFocus();
            retype(dlg->edtAmount, typed);
            // The box is left before the click, which is the moment when a bad text could be
            // replaced by the 300,000 standing in the row.
            dlg->btnOk->setFocus(); // as a click on it moves the focus
            dlg->btnOk->click();
            return dlg->result();
        });
        NewEnrolment(nullptr);
        const auto rows = Dm->Database.rows("SELECT OutPay FROM Registry");
        if (stored.isValid()) {
            QVERIFY2(f.dialogs.shown.isEmpty(), qPrintable(f.dialogs.lastText()));
            QCOMPARE(rows, (std::vector<QVariantList>{{stored}}));
        } else {
            // One message and no more: leaving the box stays silent, and the refusal comes from
            // the click.
            QCOMPARE(f.dialogs.texts(), QStringList{"금액을 정확히 입력하세요"});
            QVERIFY(rows.empty());
        }
    }

    // Every way out but a valid "적용" leaves neither the enrolment nor a change of the member.
    void nothingSavedUnlessValid_data()
    {
        // Holds an object name for findChild, except that btnCancel makes the script press the
        // button.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: the dialog is cancelled
        QTest::addRow("no start") << "sDate" << "" << "기간시작일을 정확히 입력하세요";
        QTest::addRow("no such end") << "eDate" << "2027-02-30" << "기간만료일를 정확히 입력하세요";
        // A year and month alone are not a complete date.
        QTest::addRow("registration date") << "edtGdate" << "2026-12" << "등록일을 정확히 입력하세요";
        QTest::addRow("start time") << "sTime" << "6:" << "이용시간을 정확히 입력하세요";
        QTest::addRow("amount") << "DBEdit5" << "12a" << "금액을 정확히 입력하세요";
        QTest::addRow("paid") << "DBEdit6" << "1.2.3" << "입금액을 정확히 입력하세요";
        QTest::addRow("outstanding") << "DBEdit7" << "x" << "잔금을 정확히 입력하세요";
        QTest::addRow("cancelled") << "btnCancel" << "" << "";
    }
    void nothingSavedUnlessValid()
    {
        QFETCH(QString, box);
        QFETCH(QString, text);
        QFETCH(QString, message);
        DataFixture f;
        QVERIFY(f.start());
        periodMember(1000, 500);
        TestSupport::ModalScript script;
        script.on("FrmProRegistry", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmProRegistry *>(d);
            dlg->FormActivate();
            // The form is first filled with valid dates and an amount, and one box is spoiled
            // after that, so the message can be traced to that box.
            dlg->sDate->setText("2026-12-17");
            dlg->eDate->setText("2027-03-16");
            retype(dlg->edtAmount, "300000");
            if (box == "btnCancel") {
                dlg->btnCancel->click();
            } else {
                auto *edit = dlg->findChild<QLineEdit *>(box);
                if (!edit)
                    return int(QDialog::Rejected);
                // A data-bound box has to be retyped so that the text arrives as an edit; date and
                // time boxes take it directly.
                if (qobject_cast<DbEdit *>(edit))
                    retype(edit, text);
                else
                    edit->setText(text);
                dlg->btnOk->click();
            }
            return dlg->result();
        });
        NewEnrolment(nullptr);
        QCOMPARE(f.dialogs.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        QCOMPARE(countRows("Registry"), 0);
        // The new row must be cancelled and the data set back in browse state, also after a
        // refused click.
        QCOMPARE(Dm->DbRegistry->state(), DataSet::dsBrowse);
        // Status is still "F" and the dates are still NULL, which shows that the recompute did not
        // run; the totals keep 1,000 and 500.
        QCOMPARE(memberRow(), (QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), "F", 1000.0, 500.0}));
    }
};

QTEST_MAIN(TestEnrolment)
#include "tst_enrolment.moc"

