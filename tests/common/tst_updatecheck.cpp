/*
 * Runs the self-update check against a local HTTP server, with scripted answers in place of real
 * dialogs. Two small groups first test the information file name and the version comparison that
 * the check builds on. The main table then varies the server's files and the user's answer, and
 * compares the outcome, the program file, the number of dialogs and any leftover files. The last
 * two slots set the URLs by hand and call CheckNow() directly. Each run builds its own home,
 * server and program directory, so no state passes between rows.
 */
#include "common/IniFile.h"
#include "LocalHttpServer.h"
#include "common/ServerSettings.h"
#include "TestSupport.h"
#include "common/UpdateCheck.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
using Outcome = TAutoUpgrader::Outcome;
// Lets Outcome be used as a test column and fetched again. The macro has to stand at global scope,
// outside the namespace below.
Q_DECLARE_METATYPE(TAutoUpgrader::Outcome)

namespace {
// The marker keeps a file that cannot be opened apart from an empty one in comparisons.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
QByteArray sha256(const QByteArray &d) { return QCryptographicHash::hash(d, QCryptographicHash::Sha256).toHex(); }
} // namespace

class TestUpdateCheck : public QObject
{
    Q_OBJECT
private slots:
    void infoFileName_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("info");
        QTest::addRow("windows name") << "Vantorel.exe" << "vantorel.inf";
        QTest::addRow("our name") << "Vantorel" << "vantorel.inf";
        QTest::addRow("sms program") << "Brisquel" << "brisquel.inf";
        // Only a lower-case ".exe" is cut off, and the name is put in lower case after that, so
        // "Tool.EXE" keeps its extension as ".exe".
        QTest::addRow("upper-case extension kept") << "Tool.EXE" << "tool.exe.inf";
    }
    void infoFileName()
    {
        QFETCH(QString, program);
        QTEST(UpdateInfoFileName(program), "info");
    }

    void versions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::addColumn<bool>("ok");
        QTest::addRow("newer release") << "3.4.1" << "3.4.0" << 1 << true;
        // Parts are compared as numbers: 10 is above 9, although the text "10" sorts before "9".
        QTest::addRow("numbers, not text") << "3.10.0" << "3.9.9" << 1 << true;
        QTest::addRow("missing part is 0") << "3.4" << "3.4.0" << 0 << true;
        QTest::addRow("older") << "2.99" << "3.0" << -1 << true;
        // An unreadable version also gives 0, the same as equal versions, so callers must look at
        // ok before they trust the result.
        QTest::addRow("not a version") << "3.4-beta" << "3.4" << 0 << false;
        QTest::addRow("empty") << "" << "3.4" << 0 << false;
    }
    void versions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        bool ok = false;
        const int c = CompareVersions(a, b, &ok);
        QTEST(ok, "ok");
        // Only the sign of the result counts, so it is reduced to -1, 0 or 1 before comparing.
        QCOMPARE((c > 0) - (c < 0), sign);
    }

    // The whole check against a local update server, with the build's own version (3.4.0 style).
    void check_data()
    {
        QTest::addColumn<QByteArray>("info");     // "" = no information file on the server
        QTest::addColumn<bool>("fileOnServer");
        QTest::addColumn<int>("answer");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<bool>("replaced");
        // Dialogs shown in the whole run: two for a completed update, one if it is declined or
        // fails after a newer version was found, and none otherwise.
        QTest::addColumn<int>("boxes");

        const QByteArray good = sha256("new program");
        // The version goes in as given, so a row brings its own quotes for a JSON string or leaves
        // them out for a plain number.
        auto info = [](const QByteArray &version, const QByteArray &digest) {
            return "{\"version\": " + version + ", \"sha256\": \"" + digest + "\"}";
        };
        QTest::addRow("newer, user agrees") << info("\"99.0.0\"", good) << true << int(Dlg::mrYes) << Outcome::Updated << true << 2;
        QTest::addRow("newer as a plain number") << info("99", good) << true << int(Dlg::mrYes) << Outcome::Updated << true << 2;
        QTest::addRow("newer, user declines") << info("\"99.0.0\"", good) << true << int(Dlg::mrNo) << Outcome::Declined << false << 1;
        // Uses the version macro of the build, so the row still holds after a version change. The
        // 99 and 0.1 rows rely on the build lying between them.
        QTest::addRow("same version") << info("\"" VANTOREL_VERSION "\"", good) << true << int(Dlg::mrYes) << Outcome::UpToDate << false << 0;
        QTest::addRow("older version") << info("\"0.1\"", good) << true << int(Dlg::mrYes) << Outcome::UpToDate << false << 0;
        QTest::addRow("no information file") << QByteArray() << true << int(Dlg::mrYes) << Outcome::InfoUnavailable << false << 0;
        QTest::addRow("garbage information") << QByteArray("[UPDATE]\nVer=99") << true << int(Dlg::mrYes) << Outcome::InfoInvalid << false << 0;
        QTest::addRow("no digest given") << QByteArray("{\"version\": \"99\"}") << true << int(Dlg::mrYes) << Outcome::InfoInvalid << false << 0;
        QTest::addRow("program file missing") << info("\"99.0.0\"", good) << false << int(Dlg::mrYes) << Outcome::DownloadFailed << false << 1;
        // The server still sends "new program", but the digest belongs to other content, so the
        // downloaded file must not be installed.
        QTest::addRow("digest mismatch") << info("\"99.0.0\"", sha256("tampered")) << true << int(Dlg::mrYes) << Outcome::DigestMismatch << false << 1;
    }
    void check()
    {
        QFETCH(QByteArray, info);
        QFETCH(bool, fileOnServer);
        QFETCH(int, answer);
        QFETCH(bool, replaced);

        TempHome home;
        ScriptedDialogs dialogs;
        dialogs.setDefaultAnswer(answer);
        LocalHttpServer server;
        // Points the configured update address at the local server; the URL checks further down
        // show which paths are added to it.
        IniFile(ServerSettings::iniFileName()).writeString("SERVER", "Update", server.base() + "/");
        if (!info.isEmpty())
            server.setFile("/update/vantorel.inf", info);
        if (fileOnServer)
            server.setFile("/upfile/Vantorel", "new program");

        QTemporaryDir progDir;
        const QString program = progDir.filePath("Vantorel");
        QFile f(program);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old program");
        // Closed before the check starts, so the old content is on disk when it is read or
        // replaced. The file is created without execute permission, which the test after an update
        // relies on.
        f.close();

        TAutoUpgrader up;
        up.ProgramPath = program;
        int backups = 0;
        // Must run once, before the program is replaced, and not at all when nothing is installed.
        // A failing QCOMPARE leaves only this lambda, but Qt Test still records the failure.
        up.OnBeginUpgrade = [&] {
            ++backups;
            QCOMPARE(readAll(program), QByteArray("old program")); // still the old one
        };
        QTEST(StartUpdateCheck(up), "outcome");

        QCOMPARE(up.InfoFileURL, server.base() + "/update/vantorel.inf");
        QCOMPARE(up.UpgradeFileURL, server.base() + "/upfile/Vantorel");
        QCOMPARE(readAll(program), replaced ? QByteArray("new program") : QByteArray("old program"));
        QCOMPARE(backups, replaced ? 1 : 0);
        if (replaced)
            QVERIFY(QFileInfo(program).isExecutable());
        QTEST(int(dialogs.shown.size()), "boxes");
        // Nothing may be left beside the program, such as a backup or a partly written copy.
        QCOMPARE(QDir(progDir.path()).entryList(QDir::Files), QStringList{"Vantorel"});
        QVERIFY(QDir(home.file("Temp")).entryList(QDir::Files).isEmpty()); // nothing staged stays
    }

    void questionCarriesTheUpgradeMessage()
    {
        TempHome home;
        ScriptedDialogs dialogs;
        dialogs.setDefaultAnswer(Dlg::mrNo);
        LocalHttpServer server;
        server.setFile("/i.inf", "{\"version\": \"99.1\", \"sha256\": \"" + sha256("p") + "\"}");
        server.setFile("/p", "p");
        QTemporaryDir dir;
        // An empty file is enough, since a declined update never touches it.
        QFile f(dir.filePath("Brisquel"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();

        TAutoUpgrader up;
        up.InfoFileURL = server.url("/i.inf").toString();
        up.UpgradeFileURL = server.url("/p").toString();
        up.ProgramPath = dir.filePath("Brisquel");
        up.UpgradeMsg = QStringLiteral("\r\n문자 전송 프로그램\r\n\r\n");
        QCOMPARE(up.CheckNow(), Outcome::Declined);
        QCOMPARE(dialogs.shown.size(), 1);
        // The message set by the caller comes first in the question, and the offered version must
        // also appear in the text.
        QVERIFY(dialogs.lastText().startsWith(up.UpgradeMsg));
        QVERIFY(dialogs.lastText().contains(QStringLiteral("99.1")));
        QCOMPARE(dialogs.shown.last().req.buttons, int(Dlg::Yes | Dlg::No));
    }

    void programThatCannotBeReplacedIsNotDownloaded()
    {
        TempHome home;
        ScriptedDialogs dialogs;
        LocalHttpServer server;
        server.setFile("/i.inf", "{\"version\": \"99\", \"sha256\": \"" + sha256("p") + "\"}");
        server.setFile("/p", "p");
        QTemporaryDir dir;
        TAutoUpgrader up;
        up.InfoFileURL = server.url("/i.inf").toString();
        up.UpgradeFileURL = server.url("/p").toString();
        // The directory "gone" is never created, so there is no place where the program could be
        // replaced.
        up.ProgramPath = dir.filePath("gone/Vantorel");
        QCOMPARE(up.CheckNow(), Outcome::NotWritable);
        // The single request is the information file. Asking for the program as well would make it
        // two.
        QCOMPARE(server.requests.size(), 1);
        QCOMPARE(dialogs.shown.size(), 1);
    }
};

// Networking needs a core application object but no GUI, as the dialogs are answered by the
// script.
QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
