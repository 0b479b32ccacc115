// The front desk while another program (a real second process) holds the data file: a check-in
// from the member screen is told in one box and records nothing, and works again, pop-up and
// visit, as soon as the file is free, however often that happens; an action that reads many times
// waits for the held file once and then tells it.
#include "DataFixture.h"
#include "OtherProgramLock.h"
#include "common/AppState.h"
#include "data/SqliteDb.h"
#include "data/widgets/DbControls.h"
#include "data/widgets/DeskApplication.h"
#include "frontdesk/RegisterFrontdeskScreens.h"
#include "frontdesk/VisitPopup.h"
#include "members/CustomerCountsStrip.h"
#include "members/RegisterMemberScreens.h"
#include "members/uCustomer.h"
#include "shell/RegisterShellScreens.h"
#include "shell/uMain.h"
#include "common/IniFile.h"
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <optional>

namespace {

constexpr int kWait = 300; // the desk's wait for another program, short for the test
const QString kHeld = QStringLiteral("다른 프로그램이 데이터 파일을 사용 중입니다.");
const QString kNotRecorded = QStringLiteral("입장을 기록하지 못했습니다.\r\n") + kHeld;

// Counts the showings of the check-in pop-ups.
struct PopupShows : QObject
{
    int count = 0;
    PopupShows() { qApp->installEventFilter(this); }
    ~PopupShows() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && qobject_cast<TVisitPopup *>(o))
            ++count;
        return false;
    }
};

TVisitPopup *popupOf(QWidget *screen)
{
    const auto popups = screen->findChildren<TVisitPopup *>();
    return popups.isEmpty() ? nullptr : popups.first();
}

} // namespace

class TestHeldFile : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        RegisterFrontdeskScreens();
        RegisterMemberScreens();
        RegisterShellScreens();
    }
    void init()
    {
        LoginUserLevel = QStringLiteral("제한없음");
        LoginUserName = QStringLiteral("마스터");
        LoggedIn = true;
    }

    void checkInWhileHeldThenFree_data()
    {
        QTest::addColumn<QString>("gubun");
        QTest::addColumn<QString>("lock");
        for (const char *gubun : {"기간회원", "쿠폰회원"})
            for (const char *lock : {"exclusive", "write"})
                QTest::addRow("%s, %s", gubun, lock) << QString::fromUtf8(gubun) << QString(lock);
    }

    // 방문 on the member screen, the pop-up run for real: held, one box and no pop-up, no visit;
    // free, the pop-up (closed by its own timer) and the visit; round after round.
    void checkInWhileHeldThenFree()
    {
        QFETCH(QString, gubun);
        QFETCH(QString, lock);
        DataFixture f;
        QVERIFY(f.start());
        IniFile(IniFileName).writeInteger("VISIT", "0", 0); // the pop-up closes at its first tick
        Dm->Database.exec("UPDATE Setup SET PrinterUse = 1"); // several visits a day
        addMember({{"Gubun", gubun}, {"Sex", "남"}, {"StartDate", "2026-12-01"}, {"EndDate", "2027-02-28"},
                   {"Jancount", 50.0}, {"ExpireDate", "2027-12-31"}});
        Dm->Database.exec("INSERT INTO Registry (Gono, StartDate, EndDate, Week) VALUES ('00001', '2026-12-01', '2027-02-28', '월화수목금토일')");
        for (Table *t : Dm->tables())
            t->refresh();

        TFrmCustomer s;
        s.ApplyRights();
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QCoreApplication::processEvents();
        Dm->Database.setBusyWait(kWait);
        f.dialogs.clear();
        PopupShows shows;
        // A user reads the box while the desk goes on: a pop-up behind it would tick meanwhile.
        f.dialogs.onMessage = [&](const Dlg::Request &) {
            TVisitPopup *p = popupOf(&s);
            bool ticked = false;
            if (p && p->closeTimer->isActive()) {
                QObject::connect(p->closeTimer, &QTimer::timeout, p, [&ticked] { ticked = true; });
                (void)QTest::qWaitFor([&] { return ticked || !p->closeTimer->isActive(); }, 10000);
            }
            return int(Dlg::mrOk);
        };
        QPushButton *visit = s.strip()->visitButton();

        for (int round = 1; round <= 3; ++round) {
            {
                TestSupport::OtherProgramLock other(Dm->Database.path(), lock);
                QVERIFY(other.holding());
                const quint64 waits = SqliteDb::waitsRunOut();
                QTest::mouseClick(visit, Qt::LeftButton);
                QCOMPARE(SqliteDb::waitsRunOut() - waits, quint64(1)); // the check-in waited once
                QCOMPARE(f.dialogs.texts(), QStringList{kNotRecorded});
                QCOMPARE(shows.count, round - 1);
            }
            f.dialogs.clear();
            QCOMPARE(countRows("Visit"), round - 1);

            QTest::mouseClick(visit, Qt::LeftButton);
            QCOMPARE(shows.count, round);
            QCOMPARE(countRows("Visit"), round);
            QVERIFY(!popupOf(&s)->isVisible());
            QCOMPARE(f.dialogs.texts(), QStringList());
        }
        QCOMPARE(sqlInt("SELECT Incount FROM Gomast"), 3);
        if (gubun == QStringLiteral("쿠폰회원"))
            QCOMPARE(sqlInt("SELECT Jancount FROM Gomast"), 47);
    }

    // 회원 관리 from the main window's menu while another program holds the whole file: one wait
    // of the busy time, then the one box.
    void memberScreenOpensWithOneWait()
    {
        DataFixture f;
        QVERIFY(f.start());
        for (int i = 1; i <= 30; ++i)
            addMember({{"Gono", QString::asprintf("%05d", i)}, {"Name", QStringLiteral("회원%1").arg(i)}});
        TFrmMain main;
        for (Table *t : Dm->tables())
            t->refresh();
        QCoreApplication::processEvents(); // the tables follow now, not under the lock
        Dm->Database.setBusyWait(kWait);
        f.dialogs.clear();
        QElapsedTimer clock;
        qint64 toBox = -1;
        f.dialogs.onMessage = [&](const Dlg::Request &) {
            if (toBox < 0)
                toBox = clock.elapsed();
            // A screen that opened behind the box is closed by the user then.
            QTimer::singleShot(0, &main, [&main] {
                if (auto *screen = main.findChild<TFrmCustomer *>())
                    screen->reject();
            });
            return int(Dlg::mrOk);
        };
        std::optional<TestSupport::OtherProgramLock> other(std::in_place, Dm->Database.path(), "exclusive");
        QVERIFY(other->holding());
        const quint64 waitsBefore = SqliteDb::waitsRunOut();
        clock.start();
        bool done = false;
        QMetaObject::invokeMethod(&main, [&] {
            main.menuItem("menuCustomer")->trigger();
            done = true;
        }, Qt::QueuedConnection);
        QTRY_VERIFY_WITH_TIMEOUT(done, 120000);
        qInfo("box after %lld ms (wait %d ms)", toBox, kWait);
        QCOMPARE(SqliteDb::waitsRunOut() - waitsBefore, quint64(1));
        QCOMPARE(f.dialogs.texts().size(), 1);
        QVERIFY2(f.dialogs.texts().first().endsWith(kHeld), qPrintable(f.dialogs.texts().first()));
    }
};

// The application object the programs' main() makes: every key and click is one action.
int main(int argc, char **argv)
{
    DeskApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestHeldFile tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_heldfile.moc"
