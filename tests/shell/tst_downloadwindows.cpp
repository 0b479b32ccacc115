#include "DataFixture.h"
#include "LocalHttpServer.h"
#include "RawZip.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "common/ServerSettings.h"
#include "common/ZipArchive.h"
#include "frontdesk/CheckIn.h"
#include "shell/MaintenanceDownload.h"
#include "shell/uDownload.h"
#include "shell/uHelpDown.h"
#include "shell/uSoundDownload.h"
#include "shell/uZipcodeDownload.h"
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace TestSupport;

namespace {

QByteArray sha256(const QByteArray &data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex(); }

QByteArray body(int size)
{
    QByteArray b(size, 'x');
    for (int i = 0; i < size; ++i)
        b[i] = char('a' + i % 26);
    return b;
}

const QString kGeneric = QStringLiteral("서버에 파일이 없거나, 서버에 연결할 수 없습니다.");

// A data folder, a download server and the settings that point the desk at it.
struct Desk
{
    DataFixture f;
    LocalHttpServer server;
    bool start()
    {
        if (!f.start())
            return false;
        IniFile ini(ServerSettings::iniFileName());
        ini.writeString(QStringLiteral("SERVER"), QStringLiteral("Download"), server.base());
        ini.writeString(QStringLiteral("SERVER"), QStringLiteral("Sound"), server.base() + QStringLiteral("/voice"));
        return true;
    }
    void setDigest(const QString &file, const QByteArray &digest)
    {
        IniFile(ServerSettings::iniFileName()).writeString(QStringLiteral("SHA256"), file, QString::fromLatin1(digest));
    }
    // Routes: "ok", "nolength", "404", "302", "cut" for path.
    void route(const QString &path, const QString &kind, const QByteArray &data)
    {
        if (kind == "ok")
            server.setFile(path, data);
        else if (kind == "nolength")
            server.setFile(path, data, false);
        else if (kind == "302")
            server.setRedirect(path, server.base() + "/elsewhere");
        else if (kind == "cut")
            server.set(path, {200, "OK", data.left(data.size() / 2), {}, true, data.size()});
        // "404": no route
    }
};

QString seoulCsv()
{
    return QStringLiteral("Zipcode,Sido,Gugun,EUBMYUN,RoadCode,RoadName,bdNo,Dong,abulk\n"
                          "04524,서울특별시,중구,,111023111003,세종대로,209,태평로1가,\n"
                          "03045,서울특별시,종로구,,111103100014,세종대로,\"175,177\",세종로,\n");
}

// Peak resident memory of this process in KB (VmHWM), from the last resetPeakMemory() on.
qint64 peakMemoryKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// A province archive whose one CSV file is a single line of lineBytes, written and packed
// from disk so that making it takes no memory either.
QString oneLineArchive(const QString &folder, qint64 lineBytes)
{
    const QString csv = folder + QStringLiteral("/busan.csv");
    QFile f(csv);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("Zipcode,Sido,Gugun,EUBMYUN,RoadCode,RoadName,bdNo,Dong,abulk\n48001,부산광역시,");
    const QByteArray chunk(1 << 20, 'x');
    for (qint64 done = 0; done < lineBytes; done += chunk.size())
        f.write(chunk);
    f.write("\n");
    f.close();
    const QString zip = folder + QStringLiteral("/busan.zip");
    const bool ok = ZipArchive::write(zip, {csv}, QString(), {});
    QFile::remove(csv);
    return ok ? zip : QString();
}

} // namespace

class TestDownloadWindows : public QObject
{
    Q_OBJECT
private slots:
    void utility_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("digestMatches");
        QTest::addColumn<bool>("digestSet");
        QTest::addColumn<QString>("text"); // of the box
        QTest::addColumn<QString>("caption");
        QTest::addRow("200") << "ok" << true << true << "받기가  완료 되었습니다." << "Status Message";
        QTest::addRow("no length") << "nolength" << true << true << "받기가  완료 되었습니다." << "Status Message";
        QTest::addRow("digest mismatch") << "ok" << false << true << kGeneric << "Status Message";
        QTest::addRow("no digest configured") << "ok" << true << false << kGeneric << "Status Message";
        QTest::addRow("404") << "404" << true << true << kGeneric << "Status Message";
        QTest::addRow("302") << "302" << true << true << "HTTP/1.1 302 Found" << "Exception!";
        QTest::addRow("cut off") << "cut" << true << true << kGeneric << "Status Message";
    }
    // The utility is taken only with its configured digest and made executable; it is fetched
    // with the desk's headers, and a second click downloads again.
    void utility()
    {
        QFETCH(QString, kind);
        QFETCH(bool, digestMatches);
        QFETCH(bool, digestSet);
        Desk d;
        QVERIFY(d.start());
        const QByteArray program = body(300000);
        d.route("/upfile/doriri.exe", kind, program);
        if (digestSet)
            d.setDigest("doriri.exe", digestMatches ? sha256(program) : sha256("other"));

        TFrmDownload w;
        QCOMPARE(w.windowTitle(), QStringLiteral("유틸리티 다운로드"));
        w.btnDownClick();
        QTEST(d.f.dialogs.lastText(), "text");
        QTEST(d.f.dialogs.lastCaption(), "caption");
        const QString target = AppPaths::homeFile("doriri.exe");
        const bool ok = d.f.dialogs.lastCaption() == "Status Message" && d.f.dialogs.lastText() != kGeneric;
        QCOMPARE(QFileInfo::exists(target), ok);
        QVERIFY(w.btnDown->isEnabled());
        // The end text only for a whole, checked file; the status line never calls a failure done.
        QCOMPARE(w.StatusText->text(), ok ? QStringLiteral("내려받기 완료.") : QStringLiteral("내려받기 실패."));
        if (!ok)
            return;
        QVERIFY(QFileInfo(target).isExecutable());
        QCOMPARE(fileBytes(target), program);
        const auto &req = d.server.requests.first();
        QCOMPARE(req.headers.value("content-type"), QByteArray("text/html"));
        QCOMPARE(req.headers.value("accept"), QByteArray("text/html, */*"));
        QCOMPARE(req.headers.value("user-agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
        QVERIFY(w.DebugListBox->count() >= 3);
        QCOMPARE(w.DebugListBox->currentRow(), w.DebugListBox->count() - 1);

        const auto asked = d.server.requests.size();
        d.f.dialogs.clear();
        w.btnDownClick();
        QVERIFY(d.server.requests.size() > asked);
        QCOMPARE(d.f.dialogs.lastText(), QStringLiteral("받기가  완료 되었습니다."));
    }

    // The help file replaces the old one where the help command opens it, and the window closes.
    void helpFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ok");
        QTest::addRow("200") << "ok" << true;
        QTest::addRow("no length") << "nolength" << true;
        QTest::addRow("404") << "404" << false;
        QTest::addRow("cut off") << "cut" << false;
    }
    void helpFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, ok);
        Desk d;
        QVERIFY(d.start());
        const QByteArray help = body(200000);
        d.route("/help/vantorel.chm", kind, help);
        const QString target = AppPaths::homeFile("vantorel.chm");
        QVERIFY(putFile(target, "old help"));

        TFrmHelpDown w;
        w.show();
        w.btnDownClick();
        QCOMPARE(fileBytes(target), ok ? help : QByteArray("old help"));
        QCOMPARE(w.result() == QDialog::Accepted, ok);
        QCOMPARE(d.f.dialogs.lastText(), ok ? QStringLiteral("받기가  완료 되었습니다.") : kGeneric);
        QCOMPARE(w.StatusText->text(), ok ? QStringLiteral("Transfer Complete.") : QStringLiteral("내려받기 실패."));
        QCOMPARE(w.ProgressBar->value(), 0);
    }

    // While a transfer runs the button is disabled and the window cannot be closed.
    void closingIsBlockedDuringATransfer()
    {
        Desk d;
        QVERIFY(d.start());
        d.route("/help/vantorel.chm", "ok", body(100000));
        TFrmHelpDown w;
        w.show();
        bool checked = false;
        connect(w.DebugListBox->model(), &QAbstractItemModel::rowsInserted, this, [&] {
            if (checked || w.DebugListBox->count() < 2)
                return;
            checked = true;
            QVERIFY(!w.btnDown->isEnabled());
            QVERIFY(!w.close());
            w.reject();
            QVERIFY(w.isVisible());
        });
        w.btnDownClick();
        QVERIFY(checked);
        QVERIFY(w.btnDown->isEnabled() || w.result() == QDialog::Accepted);
    }

    // All seven prompts arrive: they replace the old ones where the check-in plays them from.
    void voicePromptsReplaced()
    {
        Desk d;
        QVERIFY(d.start());
        const QString sound = AppPaths::soundFolder();
        QVERIFY(QDir().mkpath(sound));
        for (const QString &n : MaintenanceDownload::voicePromptNames()) {
            QVERIFY(putFile(sound + "/" + n, "old"));
            d.server.setFile("/voice/" + n, "RIFF new " + n.toLatin1());
        }
        TFrmSoundDownload w;
        w.show();
        w.btnDownClick();
        QCOMPARE(d.f.dialogs.lastText(), QStringLiteral("받기가 완료 되었습니다"));
        QCOMPARE(d.f.dialogs.lastCaption(), QStringLiteral("Status Message"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(fileBytes(CheckIn::promptPath("OK.wav")), QByteArray("RIFF new OK.wav"));
        QCOMPARE(fileBytes(CheckIn::promptPath("NO1.wav")), QByteArray("RIFF new NO1.wav"));
        QCOMPARE(d.server.requests.size(), 7);
        QCOMPARE(d.server.requests.at(3).path, QByteArray("/voice/NO4.wav"));
        QCOMPARE(w.StatusText->text(), QStringLiteral("Transfer Complete."));
    }

    // A prompt missing on the server keeps every old prompt and stops at it.
    void voicePromptFailureKeepsTheOldOnes()
    {
        Desk d;
        QVERIFY(d.start());
        const QString sound = AppPaths::soundFolder();
        QVERIFY(QDir().mkpath(sound));
        for (const QString &n : MaintenanceDownload::voicePromptNames()) {
            QVERIFY(putFile(sound + "/" + n, "old " + n.toLatin1()));
            if (n != "NO4.wav")
                d.server.setFile("/voice/" + n, "new");
        }
        TFrmSoundDownload w;
        w.show();
        w.btnDownClick();
        QCOMPARE(d.f.dialogs.lastText(), kGeneric);
        QVERIFY(w.result() != QDialog::Accepted);
        QVERIFY(w.btnDown->isEnabled());
        QCOMPARE(d.server.requests.size(), 4);
        QCOMPARE(w.StatusText->text(), QStringLiteral("내려받기 실패."));
        for (const QString &n : MaintenanceDownload::voicePromptNames())
            QCOMPARE(fileBytes(sound + "/" + n), "old " + n.toLatin1());
    }

    void zipcodeNeedsAProvince()
    {
        Desk d;
        QVERIFY(d.start());
        TFrmZipcodeDownload w;
        QCOMPARE(w.cbSido->count(), 13);
        w.btnDownloadClick();
        QCOMPARE(d.f.dialogs.lastText(), QStringLiteral("다운로드할 시도를 선택하세요."));
        QVERIFY(d.server.requests.isEmpty());
    }

    // "서울특별시": the archive is fetched, its rows replace Seoul's, the archive goes away and the
    // data stays usable.
    void zipcodeSeoul()
    {
        Desk d;
        QVERIFY(d.start());
        d.f.insert("RoadZipcode", {{"Zipcode", "00001"}, {"Sido", "서울특별시"}});
        d.f.insert("RoadZipcode", {{"Zipcode", "48000"}, {"Sido", "부산광역시"}});
        QTemporaryDir tmp;
        const QString zip = rawZip(tmp.filePath("seoul.zip"), {{"seoul.csv", seoulCsv().toUtf8(), 0}});
        d.server.setFile("/zipcode/seoul.zip", fileBytes(zip));

        TFrmZipcodeDownload w;
        w.show();
        w.cbSido->setCurrentIndex(w.cbSido->findText("서울특별시"));
        w.btnDownloadClick();
        QCOMPARE(d.f.dialogs.lastText(), QStringLiteral("받기가 완료 되었습니다.프로그램을 다시 실행하세요"));
        QCOMPARE(d.f.dialogs.lastCaption(), QStringLiteral("Status Message"));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!QFileInfo::exists(AppPaths::homeFile("seoul.zip")));
        QVERIFY(Dm->isOpen());
        const auto rows = Dm->Database.rows("SELECT Zipcode, Sido FROM RoadZipcode ORDER BY Zipcode");
        QCOMPARE(int(rows.size()), 3);
        QCOMPARE(rows.at(0).at(0).toString(), QStringLiteral("03045"));
        QCOMPARE(rows.at(1).at(0).toString(), QStringLiteral("04524"));
        QCOMPARE(rows.at(2).at(1).toString(), QStringLiteral("부산광역시"));
        QCOMPARE(d.server.requests.first().path, QByteArray("/zipcode/seoul.zip"));
        QCOMPARE(w.StatusText->text(), QStringLiteral("우편번호 2건 가져오기 완료."));
        Dm->DbGomast->refresh(); // the data module still works
    }

    // Thousands of rows: the window tells first that the archive is being unpacked, then while the
    // rows go in it paints and runs its timers, showing the count and the part read, and then how
    // many went in.
    void zipcodeImportShowsProgress()
    {
        Desk d;
        QVERIFY(d.start());
        QString csv = QStringLiteral("Zipcode,Sido,Gugun,EUBMYUN,RoadCode,RoadName,bdNo,Dong,abulk\n");
        for (int i = 0; i < 5000; ++i)
            csv += QStringLiteral("%1,서울특별시,중구,,1,세종대로,%2,,\n").arg(i, 5, 10, QLatin1Char('0')).arg(i);
        QTemporaryDir tmp;
        const QString zip = rawZip(tmp.filePath("seoul.zip"), {{"seoul.csv", csv.toUtf8(), 0}});
        d.server.setFile("/zipcode/seoul.zip", fileBytes(zip));

        TFrmZipcodeDownload w;
        w.show();
        w.cbSido->setCurrentIndex(w.cbSido->findText("서울특별시"));
        // A timer of the window's own event loop sees the import's steps as they are shown.
        QStringList seen, steps;
        QList<int> bars;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, &w, [&] {
            const QString text = w.StatusText->text();
            const QString step = text == TFrmZipcodeDownload::unpackingText() ? QStringLiteral("unpacking")
                                 : text.startsWith(QStringLiteral("우편번호 가져오는 중")) ? QStringLiteral("importing")
                                                                                           : QString();
            if (!step.isEmpty() && !steps.contains(step))
                steps << step;
            if (text.startsWith(QStringLiteral("우편번호 가져오는 중")) && !seen.contains(text)) {
                seen << text;
                bars << w.ProgressBar->value();
                QVERIFY(!w.btnDownload->isEnabled());
                QVERIFY(!w.close()); // busy: the close box does nothing
            }
        });
        watch.start();
        w.btnDownloadClick();
        watch.stop();
        QCOMPARE(steps, (QStringList{"unpacking", "importing"}));
        QCOMPARE(seen, (QStringList{"우편번호 가져오는 중: 2,048건", "우편번호 가져오는 중: 4,096건",
                                    "우편번호 가져오는 중: 5,000건"}));
        QVERIFY(bars[0] > 0 && bars[0] < bars[1] && bars[2] == 1000);
        QCOMPARE(w.StatusText->text(), QStringLiteral("우편번호 5,000건 가져오기 완료."));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(Dm->Database.scalar("SELECT count(*) FROM RoadZipcode").toInt(), 5000);
    }

    void zipcodeFailures_data()
    {
        QTest::addColumn<QString>("kind");     // of the route, or "hostile" / "garbage"
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("archiveKept");
        const QString fetchFailed = QStringLiteral("서버에 파일 [busan.zip]이 없거나, 서버에 연결할 수 없습니다.");
        const QString extractFailed = QStringLiteral("압축을 풀는 과정에서 오류가 발생 하였습니다.");
        QTest::addRow("404") << "404" << fetchFailed << false;
        QTest::addRow("cut off") << "cut" << fetchFailed << false;
        QTest::addRow("302") << "302" << "HTTP/1.1 302 Found" << false;
        QTest::addRow("hostile archive") << "hostile" << extractFailed << true;
        QTest::addRow("not an archive") << "garbage" << extractFailed << true;
        QTest::addRow("wrong province") << "wrong" << extractFailed << true;
    }
    // A failed fetch or import changes no rows; an archive that failed to import stays for a look.
    void zipcodeFailures()
    {
        QFETCH(QString, kind);
        QFETCH(bool, archiveKept);
        Desk d;
        QVERIFY(d.start());
        d.f.insert("RoadZipcode", {{"Zipcode", "48000"}, {"Sido", "부산광역시"}});
        QTemporaryDir tmp;
        QByteArray archive = "not a zip";
        if (kind == "hostile")
            archive = fileBytes(rawZip(tmp.filePath("a.zip"), {{"../../KestrumII.sqlite", "x", 0}}));
        if (kind == "wrong")
            archive = fileBytes(rawZip(tmp.filePath("a.zip"), {{"busan.csv", seoulCsv().toUtf8(), 0}}));
        d.route("/zipcode/busan.zip", (kind == "hostile" || kind == "garbage" || kind == "wrong") ? "ok" : kind, archive);

        TFrmZipcodeDownload w;
        w.show();
        w.cbSido->setCurrentIndex(1);
        w.btnDownloadClick();
        QTEST(d.f.dialogs.lastText(), "text");
        // An archive that did not arrive whole failed to download; one that did, to go in.
        QCOMPARE(w.StatusText->text(), archiveKept ? QStringLiteral("우편번호 가져오기 실패.") : QStringLiteral("내려받기 실패."));
        QVERIFY(w.isVisible());
        QVERIFY(w.btnDownload->isEnabled());
        QCOMPARE(QFileInfo::exists(AppPaths::homeFile("busan.zip")), archiveKept);
        QVERIFY(Dm->isOpen());
        QCOMPARE(Dm->Database.scalar("SELECT group_concat(Zipcode) FROM RoadZipcode").toString(), QStringLiteral("48000"));
        QVERIFY(!QFileInfo::exists(d.f.home.path() + "/KestrumII.sqlite"));
    }

    // A small archive that unpacks to one enormous line is refused with the window's message,
    // reading no more of it at a time than a record may hold.
    void zipcodeArchiveWithOneHugeLine()
    {
        Desk d;
        QVERIFY(d.start());
        d.f.insert("RoadZipcode", {{"Zipcode", "48000"}, {"Sido", "부산광역시"}});
        QTemporaryDir tmp;
        const QString zip = oneLineArchive(tmp.path(), qint64(96) << 20);
        QVERIFY(!zip.isEmpty());
        d.server.setFile("/zipcode/busan.zip", fileBytes(zip));
        QVERIFY(QFileInfo(zip).size() < (qint64(1) << 20));

        TFrmZipcodeDownload w;
        w.show();
        w.cbSido->setCurrentIndex(1);
        resetPeakMemory();
        const qint64 before = peakMemoryKb();
        w.btnDownloadClick();
        const qint64 grown = peakMemoryKb() - before;
        QCOMPARE(d.f.dialogs.lastText(), QStringLiteral("압축을 풀는 과정에서 오류가 발생 하였습니다."));
        QVERIFY2(before > 0 && grown < 32 * 1024, qPrintable(QStringLiteral("%1 KB more").arg(grown)));
        QCOMPARE(Dm->Database.scalar("SELECT group_concat(Zipcode) FROM RoadZipcode").toString(), QStringLiteral("48000"));
        QVERIFY(Dm->isOpen());
    }

    // A download server that trickles: the transfer ends when it stops advancing, with the
    // window's failure box; nothing changes and the window closes again.
    void tricklingServerEndsTheTransfer()
    {
        Desk d;
        QVERIFY(d.start());
        d.f.insert("RoadZipcode", {{"Zipcode", "48000"}, {"Sido", "부산광역시"}});
        HttpGet::Deadlines limits = HttpGet::deadlines();
        limits.progressMs = 1500;
        ShortDeadlines deadlines(limits);
        LocalHttpServer::Response slow;
        slow.body = body(600); // whole, it would take half a minute
        slow.trickleMs = 50;
        slow.headFirst = true;
        d.server.set("/zipcode/busan.zip", slow);
        auto files = [&d] {
            return QDir(d.f.home.path()).entryList(QDir::Files) + QDir(d.f.home.dataFolder()).entryList(QDir::Files);
        };
        const QStringList before = files();

        TFrmZipcodeDownload w;
        w.show();
        w.cbSido->setCurrentIndex(1);
        w.btnDownloadClick();
        // The fetch's failure, not the unpacking's: the transfer ended before the whole body came.
        QCOMPARE(d.f.dialogs.lastText(), QStringLiteral("서버에 파일 [busan.zip]이 없거나, 서버에 연결할 수 없습니다."));
        QCOMPARE(w.StatusText->text(), QStringLiteral("내려받기 실패."));
        QCOMPARE(files(), before);
        QCOMPARE(Dm->Database.scalar("SELECT group_concat(Zipcode) FROM RoadZipcode").toString(), QStringLiteral("48000"));
        QVERIFY(w.btnDownload->isEnabled());
        QVERIFY(w.close());
    }
};

QTEST_MAIN(TestDownloadWindows)
#include "tst_downloadwindows.moc"
