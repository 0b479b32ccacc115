// A card swipe at the desk, end to end: a card reader on a pseudo-terminal mapped to COM3, the
// member screen, the period pop-up with its voice prompt, and the visit in the history.
#include "common/AppPaths.h"
#include "common/widgets/ActiveForm.h"
#include "common/CommonUtils.h"
#include "DataFixture.h"
#include "Pty.h"
#include "common/IniFile.h"
#include "common/Sound.h"
#include "members/uCustomer.h"
#include "masterdata/uGloval.h"
#include "frontdesk/uVisit.h"
#include "frontdesk/RegisterFrontdeskScreens.h"
#include <QDir>
#include <QLabel>
#include <QTest>
#include <pty.h>
#include <unistd.h>

namespace {


struct RecordingPlayer : Sound::Player
{
    QStringList played;
    RecordingPlayer() { Sound::setPlayer(this); }
    ~RecordingPlayer() override { Sound::setPlayer(nullptr); }
    void play(const QString &path) override { played << QFileInfo(path).fileName(); }
};

void addMember(const QString &gono, const QString &name, const QVariantMap &values)
{
    ::addMember(values, {{"Gono", gono}, {"Name", name}});
}

// What the pop-up showed before it closed itself.
struct Shown
{
    QStringList lines;
    bool closedItself = false;
};

} // namespace

class TestDeskReader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { RegisterFrontdeskScreens(); }

    void swipeChecksInAPeriodMember()
    {
        DataFixture f; // today is 2026-12-17
        QVERIFY(f.start());
        LoginUserLevel = QStringLiteral("제한없음");
        Pty pty;
        QVERIFY(pty.ok());
        IniFile ini(IniFileName);
        ini.writeString("SERIAL", "COM3", pty.slavePath);
        ini.writeBool("SOUND", "0", true);
        ini.writeInteger("VISIT", "0", 1);
        setSetup({{"Reader", "WMR-100"}, {"Port", "COM3"}, {"ReadStart", 1}, {"ReadEnd", 5}});
        QDir().mkpath(AppPaths::soundFolder());
        for (const char *prompt : {"OK.wav", "NO2.wav"}) {
            QFile file(AppPaths::soundFolder() + "/" + prompt);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("RIFF");
        }
        RecordingPlayer sound;
        addMember("00001", "홍길동",
                  {{"Gubun", "기간회원"}, {"StartDate", "2026-12-01"}, {"EndDate", "2026-12-20"}, {"Incount", 4}});
        Dm->Database.exec("INSERT INTO Registry (Gono, StartDate, EndDate, Week) "
                          "VALUES ('00001', '2026-12-01', '2026-12-20', '월화수목금토일')");
        addMember("00002", "김영희", {{"Gubun", "일반회원"}}); // the current member before the swipe

        QList<Shown> popups;
        TestSupport::ModalScript script;
        script.on("FrmVisit", [&](QDialog *d) {
            auto *v = static_cast<TFrmVisit *>(d);
            v->show(); // decides, records and plays its prompt
            Shown shown;
            shown.lines = QStringList{v->lblFirstLine->text(), v->lblSecondLine->text(), v->lblThirdLine->text()};
            f.clock.advanceSecs(2); // past the pop-up's closing second
            shown.closedItself = QTest::qWaitFor([v] { return v->isHidden(); }, 10000);
            popups << shown;
            return v->result();
        });

        TFrmCustomer screen;
        screen.show();
        screen.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        QTRY_COMPARE(QApplication::activeWindow(), &screen);
        screen.setWindowState(Qt::WindowMinimized);

        QVERIFY(pty.send("00001\r"));
        QTRY_COMPARE_WITH_TIMEOUT(popups.size(), 1, 15000);
        QVERIFY(!screen.isMinimized()); // brought forward
        QCOMPARE(popups[0].lines, (QStringList{"홍길동 회원님 3일 남았습니다.", "", "기간 만료일 : 2026-12-20"}));
        QVERIFY(popups[0].closedItself);
        QCOMPARE(sound.played, QStringList{"OK.wav"});
        QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), QStringLiteral("00001"));
        QCOMPARE(Dm->DbVisit->recordCount(), 1); // the history under the member
        QCOMPARE(Dm->DbVisit->fieldByName("InDate").asString(), QStringLiteral("2026-12-17"));
        QCOMPARE(Dm->Database.scalar("SELECT Incount FROM Gomast WHERE Gono = '00001'").toDouble(), 5.0);

        // The same card again that day; with the pop-up gone the screen is in front again.
        QVERIFY(!IsNotActiveForm("FrmCustomer"));
        QVERIFY(pty.send("00001\r"));
        QTRY_COMPARE_WITH_TIMEOUT(popups.size(), 2, 15000);
        QCOMPARE(popups[1].lines, (QStringList{"홍길동 회원님", "오늘은 이용하셨습니다. ", ""}));
        QVERIFY(popups[1].closedItself);
        QCOMPARE(sound.played, (QStringList{"OK.wav", "NO2.wav"}));
        QCOMPARE(Dm->Database.scalar("SELECT COUNT(*) FROM Visit").toInt(), 1);
        QCOMPARE(Dm->Database.scalar("SELECT Incount FROM Gomast WHERE Gono = '00001'").toDouble(), 5.0);
        QCOMPARE(script.unexpected, QStringList());
        QVERIFY(f.dialogs.shown.isEmpty()); // no port error, no question
    }
};

QTEST_MAIN(TestDeskReader)
#include "tst_deskreader.moc"
