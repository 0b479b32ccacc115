// A desk program killed in the middle of its writes leaves a sound file behind: every commit it
// reported is there, and the member's counters still match its rows.
#include "DataFixture.h"
#include "data/SqliteDb.h"
#include <QProcess>

class TestDurability : public QObject
{
    Q_OBJECT
private slots:
    void killedWriterLeavesEveryReportedCommit()
    {
        DataFixture f;
        QVERIFY(f.start());
        Table *g = Dm->DbGomast;
        g->append();
        g->fieldByName("Gono").setAsString("00001");
        g->fieldByName("Name").setAsString("김철수");
        g->fieldByName("Gubun").setAsString("기간회원");
        g->fieldByName("Incount").setAsFloat(0);
        g->post();
        f.dm.reset();
        Dm = nullptr;

        QProcess writer;
        writer.start(TestSupport::builtProgram("tests/members/members_durability_writer"), {});
        QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
        int visits = 0;
        QString gono = "00001";
        // Killed at a different point of a write each run; enough commits to cross several.
        while (visits < 40) {
            if (!writer.canReadLine())
                QVERIFY2(writer.waitForReadyRead(10000), "the writer stopped reporting");
            while (writer.canReadLine()) {
                const QStringList w = QString::fromLatin1(writer.readLine()).trimmed().split(' ');
                if (w.value(0) == "visit")
                    visits = w.value(1).toInt();
                else if (w.value(0) == "gono")
                    gono = w.value(1);
            }
        }
        writer.kill();
        QVERIFY(writer.waitForFinished());
        while (writer.canReadLine()) { // lines written before the kill count as reported
            const QStringList w = QString::fromLatin1(writer.readLine()).trimmed().split(' ');
            if (w.value(0) == "visit")
                visits = w.value(1).toInt();
            else if (w.value(0) == "gono")
                gono = w.value(1);
        }

        f.dm = std::make_unique<TDm>();
        Dm = f.dm.get();
        SqliteDb &db = Dm->Database;
        QCOMPARE(db.scalar("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(db.scalar("SELECT count(*) FROM Gomast").toInt(), 1);
        const int stored = db.scalar("SELECT count(*) FROM Visit").toInt();
        // At most one commit more than reported: the one whose line the kill cut off.
        QVERIFY2(stored == visits || stored == visits + 1, qPrintable(QString("%1 / %2").arg(stored).arg(visits)));
        const QString storedGono = db.scalar("SELECT Gono FROM Gomast").toString();
        const QString nextGono = QString("M%1").arg((stored / 5) * 5);
        QVERIFY2(storedGono == gono || storedGono == nextGono, qPrintable(storedGono + " / " + gono));
        QCOMPARE(db.scalar("SELECT Incount FROM Gomast").toInt(), stored);
        QCOMPARE(db.scalar("SELECT count(*) FROM Visit WHERE Gono = ?", {storedGono}).toInt(), stored);
    }
};

QTEST_MAIN(TestDurability)
#include "tst_durability.moc"
