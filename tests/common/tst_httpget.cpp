/*
 * Runs HttpGet against a local HTTP server and checks what is left behind: the result, the error
 * text, the signals, and the file or buffer that was to be filled. The server is given its answers
 * by path before the request and records what it received, so a test can also prove that nothing
 * was sent. Most download tests use a fresh temporary directory, often with an old file already in
 * it, because a failed transfer must leave that file as it was. A failed get must leave its buffer
 * empty.
 */
#include "common/HttpGet.h"
#include "LocalHttpServer.h"
#include "TestSupport.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

namespace {

// A file that cannot be opened gives a marker text instead of an empty array, so a missing file is
// not mistaken for an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failing QVERIFY returns from this helper only; the calling test carries on, though it is
// marked as failed.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray sha256(const QByteArray &data) { return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex(); }

// Builds 200,000 bytes of a to z repeated. The changing letters let a comparison catch most lost
// or misplaced pieces, which a body of one repeated byte would hide.
QByteArray bigBody()
{
    QByteArray b;
    for (int i = 0; i < 200000; ++i)
        b += char('a' + i % 26);
    return b;
}

} // namespace

class TestHttpGet : public QObject
{
    Q_OBJECT
private slots:
    // Every outcome of one download onto an existing file: only a complete 2xx transfer whose
    // digest (if any) matches may replace it.
    void downloadOutcomes_data()
    {
        QTest::addColumn<QString>("route");   // what the server does
        QTest::addColumn<QByteArray>("digest");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("content"); // the target afterwards
        QTest::addColumn<QString>("error");   // part of the error text

        const QByteArray old = "old contents";
        // An empty digest means that none is checked, unless the options require one.
        QTest::addRow("200") << "ok" << QByteArray() << true << bigBody() << "";
        QTest::addRow("200 digest matches") << "ok" << sha256(bigBody()) << true << bigBody() << "";
        QTest::addRow("200 digest upper case") << "ok" << sha256(bigBody()).toUpper() << true << bigBody() << "";
        // The transfer itself succeeds here, so the old file may only be replaced after the digest
        // has been compared.
        QTest::addRow("digest mismatch") << "ok" << sha256("other") << false << old << "SHA-256 mismatch";
        // Zero bytes are a valid body: the old file is replaced by an empty one.
        QTest::addRow("empty body") << "empty" << QByteArray() << true << QByteArray() << "";
        // Without a Content-Length the end of the connection marks the end of the body.
        QTest::addRow("no length") << "nolength" << QByteArray() << true << bigBody() << "";
        QTest::addRow("404") << "missing" << QByteArray() << false << old << "HTTP/1.1 404 Not Found";
        QTest::addRow("500") << "error" << QByteArray() << false << old << "HTTP/1.1 500 Internal Server Error";
        QTest::addRow("redirect not followed") << "redirect" << QByteArray() << false << old << "302 Found";
        // The message for this case is not fixed, so the expected part is empty and matches any
        // text; the test still demands that there is one.
        QTest::addRow("cut transfer") << "cut" << QByteArray() << false << old << "";
        // The body's length is checked by the program itself, not left to the network layer: a
        // chunked body beside a Content-Length it does not match is no whole file either.
        QTest::addRow("chunked body shorter than announced") << "chunkshort" << QByteArray() << false << old << "11 of the 5000 bytes";
        QTest::addRow("chunked body longer than announced") << "chunklong" << QByteArray() << false << old << "11 of the 5 bytes";
        QTest::addRow("chunked body") << "chunked" << QByteArray() << true << QByteArray("only a part") << "";
        QTest::addRow("refused connection") << "refused" << QByteArray() << false << old << "";
    }
    void downloadOutcomes()
    {
        QFETCH(QString, route);
        QFETCH(QByteArray, digest);
        QFETCH(bool, ok);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);

        LocalHttpServer server;
        server.setFile("/ok", bigBody());
        server.setFile("/empty", QByteArray());
        server.setFile("/nolength", bigBody(), false);
        server.set("/error", {500, "Internal Server Error", "boom", {}, true, -1});
        server.setRedirect("/redirect", server.base() + "/ok");
        // The last two values control the Content-Length: 5000 bytes are announced, but the body
        // has only 11.
        server.set("/cut", {200, "OK", "only a part", {}, true, 5000});
        const QList<QPair<QByteArray, QByteArray>> chunked{{"Transfer-Encoding", "chunked"}};
        // In chunked form each piece starts with its size in hexadecimal: b is 11, the length of
        // the text, and a piece of size 0 ends the body.
        server.set("/chunked", {200, "OK", "b\r\nonly a part\r\n0\r\n\r\n", chunked, false, -1});
        server.set("/chunkshort", {200, "OK", "b\r\nonly a part\r\n0\r\n\r\n", chunked, true, 5000});
        server.set("/chunklong", {200, "OK", "b\r\nonly a part\r\n0\r\n\r\n", chunked, true, 5});

        QTemporaryDir dir;
        const QString target = dir.filePath("file.bin");
        // The old contents make a damaged or deleted target visible in the rows that must fail.
        writeFile(target, "old contents");

        // The refused row needs an address where nobody listens, so it uses a closed port instead
        // of the running server.
        QUrl url = route == "refused" ? QUrl(QStringLiteral("http://127.0.0.1:%1/ok").arg(LocalHttpServer::closedPort()))
                                      : server.url("/" + route);
        HttpGet http;
        HttpGet::FileOptions opt;
        opt.sha256 = digest;
        const HttpGet::Result r = http.download(url, target, opt);

        QCOMPARE(r.ok, ok);
        QVERIFY2(r.errorText.contains(error), qPrintable(r.errorText));
        // Error text and success exclude each other: a failure has to explain itself, and a
        // success must report nothing.
        QVERIFY(ok == r.errorText.isEmpty());
        QCOMPARE(readAll(target), content);
        // The target must be the only file, which also catches a temporary file left beside it
        // after a failure.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"file.bin"}); // no leftovers
        // A second request would mean that the redirect was followed to /ok.
        if (route == "redirect")
            QCOMPARE(server.requests.size(), 1);
    }

    void sendsTheDeskHeaders()
    {
        LocalHttpServer server;
        server.setFile("/f", "x");
        HttpGet http;
        // A GET has no body, yet a header set by the caller has to be sent all the same.
        http.setRawHeader("Content-Type", "text/html");
        QByteArray body;
        QVERIFY(http.get(server.url("/f?a=1"), body).ok);
        QCOMPARE(body, QByteArray("x"));
        QCOMPARE(server.requests.size(), 1);
        const auto &req = server.requests.first();
        QCOMPARE(req.method, QByteArray("GET"));
        // The query has to reach the server together with the path.
        QCOMPARE(req.path, QByteArray("/f?a=1"));
        QCOMPARE(req.headers.value("accept"), QByteArray("text/html, */*"));
        QCOMPARE(req.headers.value("user-agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
        QCOMPARE(req.headers.value("content-type"), QByteArray("text/html"));
    }

    void progressFollowsTheAnnouncedLength_data()
    {
        QTest::addColumn<bool>("sendLength");
        QTest::addColumn<qint64>("announced");
        QTest::addRow("with length") << true << qint64(200000);
        // With no announced length workBegin reports 0, which a progress display has to take as
        // unknown, not as an empty file.
        QTest::addRow("without length") << false << qint64(0);
    }
    void progressFollowsTheAnnouncedLength()
    {
        QFETCH(bool, sendLength);
        LocalHttpServer server;
        server.setFile("/f", bigBody(), sendLength);
        QTemporaryDir dir;
        HttpGet http;
        QSignalSpy begin(&http, &HttpGet::workBegin), work(&http, &HttpGet::work), end(&http, &HttpGet::workEnd);
        QStringList statuses;
        connect(&http, &HttpGet::status, this, [&statuses](const QString &s) { statuses << s; });
        QVERIFY(http.download(server.url("/f"), dir.filePath("f")).ok);
        QCOMPARE(begin.size(), 1);
        QTEST(begin.first().first().toLongLong(), "announced");
        // How many work signals come depends on how the data arrives, so only the last is checked;
        // it carries the running total, not the size of the last piece.
        QVERIFY(!work.isEmpty());
        QCOMPARE(work.last().first().toLongLong(), qint64(200000));
        QCOMPARE(end.size(), 1);
        // The first status is sent even for a numeric address that needs no lookup.
        QCOMPARE(statuses.first(), QStringLiteral("Resolving hostname 127.0.0.1."));
        QVERIFY(statuses.contains(QStringLiteral("Connected.")));
        QCOMPARE(statuses.last(), QStringLiteral("Disconnected."));
    }

    void errorPageIsNeverReportedAsProgress()
    {
        LocalHttpServer server;
        HttpGet http;
        QSignalSpy begin(&http, &HttpGet::workBegin), work(&http, &HttpGet::work), end(&http, &HttpGet::workEnd);
        // The buffer starts filled to prove that a failed get clears it.
        QByteArray body = "untouched";
        const auto r = http.get(server.url("/nothing"), body);
        QVERIFY(!r.ok);
        QCOMPARE(r.status, 404);
        QVERIFY(body.isEmpty());
        QVERIFY(begin.isEmpty() && work.isEmpty());
        // workEnd comes even though workBegin did not, so its receiver cannot count on an earlier
        // workBegin.
        QCOMPARE(end.size(), 1);
    }

    void codeNeedsADigestAndIsMadeExecutableAfterTheCheck()
    {
        LocalHttpServer server;
        const QByteArray program = "#!/bin/sh\necho hi\n";
        server.setFile("/Brisquel", program);
        QTemporaryDir dir;
        const QString target = dir.filePath("Brisquel");
        HttpGet http;

        // One options object serves all the calls below; only the digest changes between them.
        HttpGet::FileOptions opt;
        // This turns a missing digest from "do not check" into a failure before any request is
        // sent.
        opt.requireSha256 = true;
        opt.executable = true;
        auto r = http.download(server.url("/Brisquel"), target, opt);
        QVERIFY(!r.ok);                                  // no digest configured
        QVERIFY(server.requests.isEmpty());              // and nothing fetched
        QVERIFY(!QFile::exists(target));

        // Now the program is fetched but does not match, and no file may appear under the target
        // name.
        opt.sha256 = sha256("something else");
        QVERIFY(!http.download(server.url("/Brisquel"), target, opt).ok);
        QVERIFY(!QFile::exists(target));

        opt.sha256 = sha256(program);
        QVERIFY(http.download(server.url("/Brisquel"), target, opt).ok);
        QCOMPARE(readAll(target), program);
        // Qt keeps permissions as one hexadecimal digit each for owner, user, group and others, so
        // 0x7777 selects the read, write and execute bits of all four.
        QCOMPARE(QFile::permissions(target) & 0x7777, HttpGet::executablePermissions() & 0x7777);

        // Text that is no valid digest counts as a failure, not as a missing digest, although the
        // right program is already in place.
        opt.sha256 = "not a digest";
        QVERIFY(!http.download(server.url("/Brisquel"), target, opt).ok);
    }

    void unwritableTargetFails()
    {
        LocalHttpServer server;
        server.setFile("/f", "x");
        QTemporaryDir dir;
        HttpGet http;
        // The folders in this path do not exist, and download does not create them.
        const auto r = http.download(server.url("/f"), dir.filePath("no/such/folder/f"));
        QVERIFY(!r.ok);
        QVERIFY(!r.errorText.isEmpty());
    }

    void memoryGetHasACap()
    {
        LocalHttpServer server;
        // Without a Content-Length the size is not known beforehand, so the cap has to be applied
        // to the bytes as they arrive.
        server.setFile("/big", bigBody(), false);
        HttpGet http;
        http.setMaxBodySize(1000);
        QByteArray body;
        QVERIFY(!http.get(server.url("/big"), body).ok);
        // The part received before the cap was reached is thrown away, not handed over as a short
        // body.
        QVERIFY(body.isEmpty());
        // The same object must work again after a failure, under its new cap.
        http.setMaxBodySize(300000);
        QVERIFY(http.get(server.url("/big"), body).ok);
        QCOMPARE(body.size(), 200000);
    }

    // A server that sends a byte now and then never trips the no-data timeout: the request's
    // own deadlines end it, and the old file stays as it was.
    void tricklingServerMeetsTheDeadline_data()
    {
        QTest::addColumn<bool>("toFile");
        QTest::addColumn<bool>("headFirst");
        QTest::addColumn<int>("everyMs");
        QTest::addColumn<int>("totalMs");       // requestMs for get, downloadMs for download
        QTest::addColumn<int>("progressMs");
        QTest::addColumn<qint64>("progressBytes");
        QTest::addColumn<bool>("ok");
        // At 50 ms a byte the 200-byte body alone would need 10 s, far beyond the 1.5 s allowed
        // for the request.
        QTest::addRow("get, the head trickles") << false << false << 50 << 1500 << 0 << qint64(0) << false;
        QTest::addRow("get, the body trickles") << false << true << 50 << 1500 << 0 << qint64(0) << false;
        // About 30 bytes arrive in 1.5 s where 100 are required, so the progress rule ends this
        // long before the 60 s limit.
        QTest::addRow("download, no progress") << true << true << 50 << 60000 << 1500 << qint64(100) << false;
        QTest::addRow("download, the head trickles") << true << false << 50 << 60000 << 1500 << qint64(100) << false;
        // At 20 ms a byte the body needs 4 s. The progress rule is lenient here, so only the 1.5 s
        // limit for the whole download can end it.
        QTest::addRow("download, past its deadline") << true << true << 20 << 1500 << 60000 << qint64(1) << false;
        // At 5 ms a byte about 200 bytes arrive in a second where 10 are enough, and the body is
        // complete after roughly 1 s.
        QTest::addRow("download, slow but advancing") << true << true << 5 << 60000 << 1000 << qint64(10) << true;
    }
    void tricklingServerMeetsTheDeadline()
    {
        QFETCH(bool, toFile);
        QFETCH(bool, headFirst);
        QFETCH(int, everyMs);
        QFETCH(int, totalMs);
        QFETCH(int, progressMs);
        QFETCH(qint64, progressBytes);
        QFETCH(bool, ok);
        // Starting from the current deadlines keeps the values that this test does not set.
        HttpGet::Deadlines d = HttpGet::deadlines();
        // A row uses either get or download, so both limits can take the same value.
        d.requestMs = d.downloadMs = totalMs;
        d.progressMs = progressMs;
        d.progressBytes = progressBytes;
        // The shortened deadlines have to be in place before the request starts.
        ShortDeadlines shortened(d);

        LocalHttpServer server;
        LocalHttpServer::Response slow;
        // Whole, a slow answer takes 10 s or more, unless it advances quickly enough.
        slow.body = QByteArray(200, 'x');
        slow.trickleMs = everyMs;
        // When set, the head is sent at once and only the body trickles; otherwise the head
        // trickles too.
        slow.headFirst = headFirst;
        server.set("/slow", slow);
        QTemporaryDir dir;
        const QString target = dir.filePath("file.bin");
        writeFile(target, "old contents");

        HttpGet http;
        QByteArray body;
        const HttpGet::Result r = toFile ? http.download(server.url("/slow"), target) : http.get(server.url("/slow"), body);
        QCOMPARE(r.ok, ok);
        // Ended by a deadline, before the whole answer came.
        QVERIFY2(ok || r.bytes < slow.body.size(), qPrintable(QString::number(r.bytes)));
        if (ok) {
            QCOMPARE(readAll(target), slow.body);
            return;
        }
        // The text is the same whichever deadline ended the request.
        QCOMPARE(r.errorText, HttpGet::deadlineText());
        QVERIFY(body.isEmpty());
        QCOMPARE(readAll(target), QByteArray("old contents"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"file.bin"});
    }

    void onlyHttpAddresses()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("secret"), "s");
        HttpGet http;
        QByteArray body;
        // The file exists and can be read, so the failure comes from the kind of address and not
        // from a missing file.
        QVERIFY(!http.get(QUrl::fromLocalFile(dir.filePath("secret")), body).ok);
        // This parses as a relative address without a scheme or host.
        QVERIFY(!http.get(QUrl("not an address"), body).ok);
        QVERIFY(body.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestHttpGet)
#include "tst_httpget.moc"
