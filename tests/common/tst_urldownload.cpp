/*
 * Drives the download dialog the way a user would: address and target are set, the button is
 * pressed, and then the result code, the bar and the file on disk are examined. A local HTTP
 * server supplies the bodies, and scripted dialogs catch message boxes so that they can be counted
 * and read. Address and target must be set before the press, because the download runs inside the
 * click and the result is read straight after it. For a program there is one more gate: the
 * SHA-256 of the received bytes must match the one kept in the ini file under its name.
 */
#include "common/IniFile.h"
#include "LocalHttpServer.h"
#include "common/ServerSettings.h"
#include "TestSupport.h"
#include "common/widgets/uUrlDownload.h"
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

namespace {
// The marker for a file that cannot be opened keeps it apart from a file that exists with no
// bytes, which the "empty file" row depends on.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class TestUrlDownload : public QObject
{
    Q_OBJECT
private slots:
    void layoutAsTheUserSeesIt()
    {
        TFrmUrlDownLoad dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("파일 내려 받기"));
        QCOMPARE(dlg.btnDownload->text(), QStringLiteral("내려받기"));
        QCOMPARE(dlg.btnClose->text(), QStringLiteral("닫기"));
        // Both buttons lie inside the window, side by side.
        QVERIFY(dlg.rect().contains(dlg.btnDownload->geometry()));
        QVERIFY(dlg.rect().contains(dlg.btnClose->geometry()));
        QVERIFY(!dlg.btnDownload->geometry().intersects(dlg.btnClose->geometry()));
        QCOMPARE(dlg.dspExplain->text(), QStringLiteral("문자 발송 DLL 다운로드"));
    }

    void successReplacesTheFileAndReturnsOk_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addRow("file") << QByteArray(50000, 'z');
        QTest::addRow("empty file") << QByteArray();
    }
    void successReplacesTheFileAndReturnsOk()
    {
        QFETCH(QByteArray, body);
        ScriptedDialogs dialogs;
        LocalHttpServer server;
        server.setFile("/upfile/dariq.dat", body);
        QTemporaryDir dir;
        const QString target = dir.filePath("dariq.dat");
        // A download that refused to overwrite would leave these 13 bytes behind. In the empty
        // row, so would one that opened the file without truncating it.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older version");
        old.close();

        TFrmUrlDownLoad dlg;
        dlg.wwwURL = server.url("/upfile/dariq.dat").toString();
        dlg.TargetFileName = target;
        dlg.show();
        QTest::mouseClick(dlg.btnDownload, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(readAll(target), body);
        QVERIFY(dialogs.shown.isEmpty());
        // The bar counts bytes, so the first row ends at 50000 of 50000. An empty body gives no
        // total to compare with.
        if (!body.isEmpty()) {
            QCOMPARE(dlg.Progressbar->maximum(), body.size());
            QCOMPARE(dlg.Progressbar->value(), body.size());
        }
    }

    void failureShowsTheBoxAndStaysOpen_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("missing on the server") << "missing";
        QTest::addRow("refused connection") << "refused";
        QTest::addRow("target cannot be written") << "unwritable";
    }
    void failureShowsTheBoxAndStaysOpen()
    {
        QFETCH(QString, how);
        ScriptedDialogs dialogs;
        LocalHttpServer server;
        server.setFile("/f", "data");
        QTemporaryDir dir;

        TFrmUrlDownLoad dlg;
        // Each row breaks a different stage: a path the server was never given, a port with no
        // listener, or a good address whose target lies in the folder "none", which does not
        // exist.
        dlg.wwwURL = how == "missing" ? server.url("/nothing").toString()
            : how == "refused"        ? QStringLiteral("http://127.0.0.1:%1/f").arg(LocalHttpServer::closedPort())
                                      : server.url("/f").toString();
        dlg.TargetFileName = how == "unwritable" ? dir.filePath("none/f") : dir.filePath("f");
        dlg.show();
        QTest::mouseClick(dlg.btnDownload, Qt::LeftButton);

        // The three causes share one message, and it appears once per attempt.
        QCOMPARE(dialogs.shown.size(), 1);
        QCOMPARE(dialogs.lastText(), QStringLiteral("서버에 파일이 없거나\r\n인터넷에 연결할 수 없습니다."));
        QCOMPARE(dialogs.lastCaption(), QStringLiteral("오류"));
        QCOMPARE(dialogs.shown.last().req.type, Dlg::Type::Warning);
        QCOMPARE(dialogs.shown.last().req.buttons, int(Dlg::Ok));
        QVERIFY(dlg.isVisible());
        // Both buttons must work again after a failure, so that the user can retry or leave.
        QVERIFY(dlg.btnDownload->isEnabled() && dlg.btnClose->isEnabled());
        QVERIFY(!QFile::exists(dir.filePath("f")));

        QTest::mouseClick(dlg.btnClose, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(!dlg.isVisible());
    }

    void closedWithoutDownloadIsCancel()
    {
        TFrmUrlDownLoad dlg;
        dlg.show();
        dlg.close();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    // A program is taken only with the digest configured for its name.
    void programNeedsItsConfiguredDigest()
    {
        TempHome home;
        ScriptedDialogs dialogs;
        LocalHttpServer server;
        // The literal is split because a hex escape takes in as many hex digits as follow it, and
        // the E of ELF would be read as part of the number.
        const QByteArray program = "\x7f" "ELF fake program";
        server.setFile("/upfile/Brisquel", program);
        QTemporaryDir dir;
        const QString target = dir.filePath("Brisquel");
        IniFile ini(ServerSettings::iniFileName());

        // Each attempt uses a new dialog, so no result carries over from the one before. The
        // target is shared, which lets the checks see whether a refused program was left on disk.
        auto attempt = [&] {
            TFrmUrlDownLoad dlg;
            dlg.Kind = TFrmUrlDownLoad::FileKind::Program;
            dlg.wwwURL = server.url("/upfile/Brisquel").toString();
            dlg.TargetFileName = target;
            dlg.show();
            dlg.btnDownloadClick();
            return dlg.result() == QDialog::Accepted;
        };

        QVERIFY(!attempt()); // nothing configured
        QVERIFY(!QFile::exists(target));
        ini.writeString("SHA256", "Brisquel", QString::fromLatin1(QCryptographicHash::hash("x", QCryptographicHash::Sha256).toHex()));
        QVERIFY(!attempt()); // wrong digest
        QVERIFY(!QFile::exists(target));
        QCOMPARE(dialogs.shown.size(), 2);

        // The key now differs in case from the one above, yet this digest has to be the one found
        // for the target name "Brisquel".
        ini.writeString("SHA256", "brisquel", QString::fromLatin1(QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex()));
        QVERIFY(attempt());
        QCOMPARE(readAll(target), program);
        // Plain written files carry no execute bit, so the dialog has to set it for a program.
        QVERIFY(QFileInfo(target).isExecutable());
        QCOMPARE(dialogs.shown.size(), 2);
    }
};

QTEST_MAIN(TestUrlDownload)
#include "tst_urldownload.moc"
