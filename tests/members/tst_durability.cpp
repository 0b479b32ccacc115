// A desk program killed in the middle of its writes leaves a sound file behind, and the next start
// of the program, as a user starts it, opens it: every commit it reported is there, an unfinished
// transaction is gone as a whole, and the member's counters still match its rows.
#include "DeskStart.h"
#include "data/EngineServices.h"
#include "data/SqliteDb.h"
#include <QProcess>

using TestSupport::StartOutcome;
using TestSupport::startTheDesk;

namespace {

QStringList lines(QProcess &p)
{
    QStringList out;
    while (p.canReadLine())
        out << QString::fromLatin1(p.readLine()).trimmed();
    return out;
}

// Every member's number and both telephone numbers, in row order.
QString telephones(SqliteDb &db)
{
    return db.scalar(QStringLiteral("SELECT group_concat(x, ';') FROM (SELECT Gono || ':' || ifnull(Tel1, '') || ':' "
                                    "|| ifnull(HandPhone, '') AS x FROM Gomast ORDER BY No)")).toString();
}

} // namespace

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
        auto take = [&](const QStringList &got) {
            for (const QString &line : got) {
                const QStringList w = line.split(' ');
                if (w.value(0) == "visit")
                    visits = w.value(1).toInt();
                else if (w.value(0) == "gono")
                    gono = w.value(1);
            }
        };
        // Killed at a different point of a write each run; enough commits to cross several.
        while (visits < 40) {
            if (!writer.canReadLine())
                QVERIFY2(writer.waitForReadyRead(10000), "the writer stopped reporting");
            take(lines(writer));
        }
        writer.kill();
        QVERIFY(writer.waitForFinished());
        take(lines(writer)); // lines written before the kill count as reported

        const StartOutcome start = startTheDesk(f);
        QVERIFY2(start.messages.isEmpty(), qPrintable(start.messages.join('\n')));
        QVERIFY(start.reachedLogIn);
        QCOMPARE(start.code, 0);

        SqliteDb db;
        db.open(Engine::databaseFile(f.home.dataFolder()));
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

    // The desk killed halfway through the telephone re-format of many members, after pages of
    // that transaction already went into the file: the next start rolls the transaction back and
    // opens the members exactly as they were before the command.
    void killedCleanUpCommandThenTheNextStart()
    {
        DataFixture f;
        QVERIFY(f.start());
        {
            SqliteDb &db = Dm->Database;
            Transaction tx(db);
            for (int i = 1; i <= 3000; ++i)
                db.exec("INSERT INTO Gomast (Gono, Name, Tel1, HandPhone) VALUES (?, ?, ?, ?)",
                        {QString::number(i).rightJustified(5, '0'), QStringLiteral("회원%1").arg(i),
                         QString::number(3000000 + i), QStringLiteral("010%1").arg(20000000 + i)});
            tx.commit();
        }
        const QString before = telephones(Dm->Database);
        f.dm.reset();
        Dm = nullptr;
        const QString file = Engine::databaseFile(f.home.dataFolder());
        const QByteArray committed = TestSupport::fileDigest(file);

        QProcess writer;
        writer.start(TestSupport::builtProgram("tests/members/members_durability_writer"), {"reformat"});
        QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
        QStringList said;
        while (!said.contains("halfway")) {
            if (!writer.canReadLine())
                QVERIFY2(writer.waitForReadyRead(30000), qPrintable(writer.readAllStandardError()));
            said << lines(writer);
        }
        // What the kill leaves: a journal beside the file, and the file itself already changed.
        QVERIFY(QFileInfo(file + "-journal").size() > 0);
        QVERIFY(TestSupport::fileDigest(file) != committed);
        writer.kill();
        QVERIFY(writer.waitForFinished());
        QVERIFY(QFileInfo::exists(file + "-journal"));

        const StartOutcome start = startTheDesk(f);
        QVERIFY2(start.messages.isEmpty(), qPrintable(start.messages.join('\n')));
        QVERIFY(start.reachedLogIn);
        QCOMPARE(start.code, 0);

        QVERIFY(!QFileInfo::exists(file + "-journal"));
        SqliteDb db;
        db.open(file);
        QCOMPARE(db.scalar("PRAGMA integrity_check").toString(), QString("ok"));
        QCOMPARE(db.scalar("SELECT count(*) FROM Gomast").toInt(), 3000);
        QCOMPARE(telephones(db), before);
        // The member search's index agrees with the rows it was rolled back with.
        bool indexSound = true;
        try {
            db.exec("INSERT INTO Find_Gomast (Find_Gomast, rank) VALUES ('integrity-check', 1)");
        } catch (const DbError &e) {
            indexSound = false;
            qWarning() << e.message();
        }
        QVERIFY(indexSound);
    }
};

QTEST_MAIN(TestDurability)
#include "tst_durability.moc"
