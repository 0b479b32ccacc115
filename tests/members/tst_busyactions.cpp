// Every action of the desk that reads or writes, while another program holds the whole data file
// (a real second process): the action is told in exactly one Korean box, also when an earlier box
// of the same trouble was shown and the file was free in between; once the file is free the action
// works; and the screen shows what is stored, behind the box and afterwards.
#include "AnalysisScreen.h"
#include "OtherProgramLock.h"
#include "cashbook/RegisterCashbookScreens.h"
#include "cashbook/uAccount.h"
#include "cashbook/uAccountInput.h"
#include "cashbook/uGaejung.h"
#include "common/AppState.h"
#include "common/ScreenRegistry.h"
#include "common/widgets/DateEdit.h"
#include "data/SqliteDb.h"
#include "data/widgets/DbControls.h"
#include "data/widgets/DeskApplication.h"
#include "frontdesk/RegisterFrontdeskScreens.h"
#include "frontdesk/uDansunPay.h"
#include "frontdesk/uDayIn.h"
#include "frontdesk/uDayInPrint.h"
#include "frontdesk/uInpay.h"
#include "frontdesk/uProRegistry.h"
#include "frontdesk/uRegistry2.h"
#include "frontdesk/VisitPopup.h"
#include "masterdata/MasterEntry.h"
#include "masterdata/MasterList.h"
#include "masterdata/uDamdang.h"
#include "masterdata/uSangPum.h"
#include "masterdata/uTicket.h"
#include "members/LockerBoardTab.h"
#include "members/uCustomer.h"
#include "members/uRaca.h"
#include "reports/RegisterReportScreens.h"
#include "shell/RegisterShellScreens.h"
#include "shell/uMain.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <optional>

using TestSupport::bringUp;
using TestSupport::typeAndLeave;

namespace {

const QString kHeld = QStringLiteral("다른 프로그램이 데이터 파일을 사용 중입니다.");
constexpr int kWait = 300; // the desk's wait for another program, short for the test

// A member owing 1,000 with 10,000 of sales and 2,000 points and an earlier sale of 7,000, the goods
// on sale, a day ticket and an account code.
void addDesk(DataFixture &f, const QString &gubun)
{
    Dm->Database.exec("UPDATE Setup SET CashRate = 3, CreditRate = 1, Printer = 'NONE'");
    addMember({{"Gubun", gubun}, {"Sex", "남"}, {"StartDate", "2026-12-01"}, {"EndDate", "2027-02-28"},
               {"OutPay", 10000.0}, {"MiPay", 1000.0}, {"BonusJanPay", 2000.0}, {"Incount", 3.0}});
    Dm->Database.exec("INSERT INTO Registry (Gono, StartDate, EndDate, Week) VALUES ('00001', '2026-12-01', '2027-02-28', '월화수목금토일')");
    f.insert("Inout", {{"Gono", "00001"}, {"Gjong", "매출"}, {"GDate", "2026-12-01"}, {"SangPumName", "수건"},
                       {"Danga", 7000.0}, {"su", 1.0}, {"OutPay", 7000.0}, {"InPay", 7000.0}, {"MiPay", 0.0}});
    f.insert("SangMast", {{"SangCode", "0001"}, {"SangPumName", "운동복"}, {"Pay", 12000.0}});
    f.insert("Program2", {{"ProgramCode", "0001"}, {"ProgramName", "헬스 1일"}, {"Pay", 5000.0}});
    f.insert("GAEJUNG", {{"GaejungCode", "0001"}, {"GaejungName", "회비"}, {"InorOut", "수입"}});
    for (Table *t : Dm->tables())
        t->refresh();
    QCoreApplication::processEvents(); // the member's history follows now, not under the lock
}

// An earlier read that failed while the file was held (the desk's grids painting), told or not,
// and the file free again since.
void earlierReadBoxShown(DataFixture &f)
{
    TestSupport::OtherProgramLock other(Dm->Database.path(), "exclusive");
    QVERIFY(other.holding());
    QMetaObject::invokeMethod(qApp, [] { Dm->Database.scalar("SELECT count(*) FROM Gomast"); }, Qt::QueuedConnection);
    QTest::qWait(3 * kWait);
    QVERIFY(f.dialogs.shown.size() <= 1); // none when an earlier run of failed reads was told
    other.release();
    QTest::qWait(20);
    f.dialogs.clear();
}

// A screen's member totals as shown in the member screen's details.
QStringList shownTotals(const TFrmCustomer &s)
{
    QStringList out;
    for (const char *field : {"OutPay", "MiPay", "Incount"})
        out << s.findChild<QLabel *>(QStringLiteral("DBText") + field)->text();
    return out;
}

QStringList storedTotals()
{
    const QVariantList r = firstRow("SELECT OutPay, MiPay, Incount FROM Gomast WHERE Gono = '00001'");
    QStringList out;
    for (const QVariant &v : r)
        out << QLocale(QLocale::English).toString(v.toDouble(), 'f', 0);
    return out;
}

} // namespace

class TestBusyActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        RegisterFrontdeskScreens();
        RegisterCashbookScreens();
        RegisterReportScreens();
        RegisterShellScreens();
    }
    void init()
    {
        LoginUserLevel = QStringLiteral("제한없음");
        LoginUserName = QStringLiteral("마스터");
        LoggedIn = true;
    }

    void oneBoxAnAction_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("table"); // the table the action writes to; empty when it reads only
        QTest::addColumn<QString>("lock");  // "exclusive": nobody may read; "write": nobody else may write
        const QMap<QString, QString> tables{
            {"goods sale", "Inout"},     {"payment", "Inout"},         {"coupon sale", "Inout3"},
            {"enrolment", "Registry"},   {"day ticket", "Inout2"},     {"locker", "RacaUsed"},
            {"cash book entry", "Account"}, {"goods", "SangMast"},     {"trainers", "Damdang"},
            {"day-ticket kinds", "Program2"}, {"account codes", "GAEJUNG"}, {"check-in", ""}};
        for (const char *lock : {"exclusive", "write"})
            for (auto it = tables.cbegin(); it != tables.cend(); ++it)
                QTest::addRow("%s, %s", qPrintable(it.key()), lock) << it.key() << it.value() << QString(lock);
        for (const char *a : {"cash book search", "settings", "operators", "analysis print", "member screen activation"})
            QTest::addRow("%s", a) << QString(a) << QString() << QStringLiteral("exclusive");
    }

    void oneBoxAnAction()
    {
        QFETCH(QString, action);
        QFETCH(QString, table);
        QFETCH(QString, lock);
        DataFixture f;
        QVERIFY(f.start());
        const QString gubun = action == "coupon sale" ? "쿠폰회원" : action == "enrolment" || action == "check-in" ? "기간회원" : "일반회원";
        addDesk(f, gubun);

        std::optional<TestSupport::OtherProgramLock> other;
        bool held = true; // the first run holds the file, the second does not
        auto takeLock = [&] {
            if (held)
                other.emplace(Dm->Database.path(), lock);
        };
        // What the sale and enrolment dialogs show behind the box: what was typed or nothing,
        // never another row's amounts.
        QStringList behindTheBox;
        f.dialogs.onMessage = [&](const Dlg::Request &) {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *sale = qobject_cast<TFrmDansunPay *>(w); sale && sale->isVisible())
                    behindTheBox << sale->edtAmount->text();
                if (auto *enrol = qobject_cast<TFrmProRegistry *>(w); enrol && enrol->isVisible())
                    behindTheBox << enrol->edtAmount->text();
            }
            return int(Dlg::mrOk);
        };
        TestSupport::ModalScript script;
        auto confirm = [&](const QString &name, const std::function<std::pair<QAbstractButton *, QAbstractButton *>(QDialog *)> &fill) {
            script.on(name, [fill, &takeLock](QDialog *d) {
                if (!bringUp(d))
                    return int(QDialog::Rejected);
                const auto [ok, cancel] = fill(d);
                takeLock();
                return TestSupport::confirmOrCancel(d, ok, cancel);
            });
        };
        using Buttons = std::pair<QAbstractButton *, QAbstractButton *>;
        confirm("FrmDansunPay", [](QDialog *d) {
            auto *dlg = static_cast<TFrmDansunPay *>(d);
            QTest::keyClick(dlg->DBGrid, Qt::Key_Return);
            return Buttons{dlg->btnOK, dlg->btnCancel};
        });
        confirm("FrmInpay", [](QDialog *d) {
            auto *dlg = static_cast<TFrmInpay *>(d);
            typeAndLeave(dlg->edtPaid, "500");
            return Buttons{dlg->btnOk, dlg->btnCancel};
        });
        confirm("FrmRegistry2", [](QDialog *d) {
            auto *dlg = static_cast<TFrmRegistry2 *>(d);
            typeAndLeave(dlg->edtPrice, "100000");
            typeAndLeave(dlg->edtVisits, "10");
            return Buttons{dlg->btnOk, dlg->btnCancel};
        });
        confirm("FrmProRegistry", [](QDialog *d) {
            auto *dlg = static_cast<TFrmProRegistry *>(d);
            dlg->sDate->setText("2026-12-17");
            dlg->eDate->setText("2027-03-16");
            typeAndLeave(dlg->edtAmount, "300000");
            return Buttons{dlg->btnOk, dlg->btnCancel};
        });
        script.on("FrmDayIn", [](QDialog *d) {
            auto *dlg = static_cast<TFrmDayIn *>(d);
            QTest::keyClick(dlg->DBGridCust, Qt::Key_Return);
            if (dlg->isVisible())
                dlg->reject(); // a sale not saved leaves the list open
            return dlg->result();
        });
        confirm("FrmDayInPrint", [](QDialog *d) {
            auto *dlg = static_cast<TFrmDayInPrint *>(d);
            return Buttons{dlg->btnOK, dlg->btnCancel};
        });
        script.on("FrmRaca", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmRaca *>(d);
            if (!bringUp(dlg))
                return int(QDialog::Rejected);
            typeAndLeave(dlg->edtPay, "30000");
            takeLock();
            QTest::mouseClick(dlg->btnOk, Qt::LeftButton);
            QTest::qWait(1);
            if (dlg->isVisible())
                QTest::mouseClick(dlg->btnCancel, Qt::LeftButton);
            return dlg->result();
        });
        confirm("FrmAccountInPut", [](QDialog *d) {
            auto *dlg = static_cast<TFrmAccountInPut *>(d);
            typeAndLeave(dlg->edtCode, "1");
            dlg->edtText->setFocus();
            QTest::keyClicks(dlg->edtText, "dues");
            QTest::keyClick(dlg->edtText, Qt::Key_Return);
            typeAndLeave(dlg->edtInpay, "5000");
            return Buttons{dlg->btnOk, dlg->btnCancel};
        });
        for (const char *name : {"FrmSangpumInput", "FrmDamdangInput", "FrmTicketInput", "FrmGaejungInput"})
            confirm(name, [](QDialog *d) {
                auto *dlg = static_cast<TMasterEntryDialog *>(d);
                return Buttons{dlg->btnOk, dlg->btnCancel};
            });
        int previews = 0;
        script.on("AnalyzePreview", [&](QDialog *) {
            ++previews;
            return int(QDialog::Rejected);
        });
        QStringList opened;
        for (const char *name : {"FrmSetup", "FrmUserList"})
            script.on(name, [&opened, name](QDialog *) {
                opened << name;
                return int(QDialog::Rejected);
            });
        QStringList popupLines;
        script.on("FrmVisit", [&](QDialog *d) {
            auto *popup = static_cast<TVisitPopup *>(d);
            popup->FormActivate();
            popupLines << popup->lblFirstLine->text();
            return int(QDialog::Accepted);
        });

        TFrmCustomer s;
        s.ApplyRights();
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        std::unique_ptr<TFrmMain> main;
        std::unique_ptr<TFrmAccount> book;
        if (action.startsWith("cash book")) {
            book = std::make_unique<TFrmAccount>();
            book->show();
            QVERIFY(QTest::qWaitForWindowActive(book.get()));
            book->FormActivate();
        }
        if (action == "settings" || action == "operators")
            main = std::make_unique<TFrmMain>();
        if (action == "locker") {
            s.manLockers()->createButton()->click();
            Dm->DbGomast->setIndexName("IGono");
            QVERIFY(Dm->DbGomast->findKey({"00001"}));
        }
        const int rowsBefore = table.isEmpty() ? 0 : countRows(table);
        Dm->Database.setBusyWait(kWait);
        earlierReadBoxShown(f);
        if (QTest::currentTestFailed())
            return;

        // The action as the desk's user runs it.
        auto run = [&] {
            QWidget *grid = s.memberGrid();
            if (action == "goods sale")
                QTest::keyClick(grid, Qt::Key_F4);
            else if (action == "payment")
                QTest::keyClick(grid, Qt::Key_F5);
            else if (action == "coupon sale" || action == "enrolment")
                QTest::keyClick(grid, Qt::Key_F3);
            else if (action == "day ticket")
                QTest::keyClick(grid, Qt::Key_F2);
            else if (action == "check-in") {
                takeLock();
                QTest::keyClick(grid, Qt::Key_Return);
            } else if (action == "locker") {
                s.manLockers()->board()->setCurrentCell(0, held ? 6 : 7);
                s.manLockers()->GridDblClick();
            } else if (action == "cash book entry") {
                QTest::mouseClick(book->btnInsert, Qt::LeftButton);
            } else if (action == "cash book search") {
                takeLock();
                QTest::mouseClick(book->btnTerm, Qt::LeftButton);
            } else if (action == "goods") {
                TFrmSangPum().panel->addRow();
            } else if (action == "trainers") {
                TFrmDamdang().panel->addRow();
            } else if (action == "day-ticket kinds") {
                TFrmTicket().panel->addRow();
            } else if (action == "account codes") {
                TFrmGaejung().panel->addRow();
            } else if (action == "settings" || action == "operators") {
                takeLock();
                // The menu item as a click delivers it: through the program's event handling.
                QAction *item = main->menuItem(action == "settings" ? "menuSetup" : "menuManager");
                QMetaObject::invokeMethod(item, &QAction::trigger, Qt::QueuedConnection);
                QTest::qWait(2 * kWait);
            } else if (action == "member screen activation") {
                QEvent backWhileFree(QEvent::ActivationChange); // the desk used while the file was free
                QApplication::sendEvent(&s, &backWhileFree);
                takeLock();
                // Each box, once closed, gives the screen the focus again.
                auto closing = f.dialogs.onMessage;
                f.dialogs.onMessage = [&, closing](const Dlg::Request &r) {
                    QMetaObject::invokeMethod(&s, [&s] {
                        QEvent activated(QEvent::ActivationChange);
                        QApplication::sendEvent(&s, &activated);
                    }, Qt::QueuedConnection);
                    return closing(r);
                };
                QEvent activated(QEvent::ActivationChange);
                QApplication::sendEvent(&s, &activated);
                QTest::qWait(6 * kWait);
                f.dialogs.onMessage = closing;
            }
        };
        if (action == "analysis print") {
            // More members than the screen has read when it shows the list.
            Dm->Database.setBusyWait(SqliteDb::kBusyWaitMs);
            Dm->Database.begin();
            for (int i = 2; i <= 1500; ++i)
                Dm->Database.exec("INSERT INTO Gomast (Gono, Name) VALUES (?, ?)", {QString::asprintf("%05d", i), QStringLiteral("회원%1").arg(i)});
            Dm->Database.commit();
            ReportRequest request;
            request.code = 101;
            withAnalysisScreen(request, "회원 명부", [&](TFrmAnalyze &screen) {
                Dm->Database.setBusyWait(kWait);
                takeLock();
                // The list is one copy taken when it was read: printing it reads nothing of the
                // held file, so the preview opens with every row and nothing is to be told.
                QTest::mouseClick(screen.btnPrint, Qt::LeftButton);
                QTest::qWait(2 * kWait);
                QCOMPARE(previews, 1);
                QCOMPARE(f.dialogs.texts(), QStringList());
                other.reset();
                held = false;
                QTest::mouseClick(screen.btnPrint, Qt::LeftButton);
                QCOMPARE(previews, 2);
            }, &script);
            QCOMPARE(f.dialogs.texts(), QStringList());
            return;
        }

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("database is locked"));
        run();
        QTest::qWait(2 * kWait);
        QVERIFY(other && other->holding());
        const QStringList told = f.dialogs.texts();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().endsWith("\r\n" + kHeld), qPrintable(told.first()));
        QVERIFY2(behindTheBox.isEmpty() || behindTheBox == QStringList{action == "enrolment" ? "300,000" : "12,000"},
                 qPrintable(behindTheBox.join('|')));
        other.reset();
        held = false;
        if (!table.isEmpty())
            QCOMPARE(countRows(table), rowsBefore);

        // Another desk's check-in, stored once the file is free, that this screen has not read.
        if (action == "check-in")
        {
            Dm->Database.exec("INSERT INTO Visit (Gono, InDate, InTime, Incount) VALUES ('00001', '2026-12-17', '09:00:00', 1)");
            Dm->Database.exec("UPDATE Gomast SET Incount = 9, LastDate = '2026-12-17'");
        }
        Dm->Database.setBusyWait(SqliteDb::kBusyWaitMs);
        f.dialogs.clear();
        opened.clear();
        run();
        QTest::qWait(20);
        QVERIFY2(script.unexpected.isEmpty(), qPrintable(script.unexpected.join(',')));
        if (action == "check-in") {
            // The held file's check-in was told in its box alone, without the pop-up.
            QCOMPARE(f.dialogs.texts(), QStringList());
            QCOMPARE(popupLines.size(), 1);
        } else {
            QCOMPARE(f.dialogs.texts(), QStringList());
        }
        if (!table.isEmpty())
            QCOMPARE(countRows(table), rowsBefore + 1);
        if (action == "settings")
            QCOMPARE(opened, QStringList{"FrmSetup"});
        if (action == "operators")
            QCOMPARE(opened, QStringList{"FrmUserList"});
        if (action == "cash book search")
            QCOMPARE(Dm->QrAnalyze->recordCount(), 0);
        if (action == "member screen activation")
            QCOMPARE(s.findChild<QLabel *>("dspTotalCnt")->text(), QStringLiteral("1"));
        // The member screen shows the member as stored.
        if (!main && !book) {
            QTest::qWait(20);
            QCOMPARE(shownTotals(s), storedTotals());
        }
    }
};

// The application object the programs' main() makes, in place of the test's plain one.
int main(int argc, char **argv)
{
    DeskApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestBusyActions tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_busyactions.moc"
