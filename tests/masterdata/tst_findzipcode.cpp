// The road-address search against a local server answering as the postal service does.
#include "DataFixture.h"
#include "LocalHttpServer.h"
#include "common/IniFile.h"
#include "common/ServerSettings.h"
#include "data/Table.h"
#include "masterdata/RoadAddress.h"
#include "masterdata/uFindZipcode.h"
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using TestSupport::LocalHttpServer;

namespace {

// Both sides of the tests use this path: query() adds the parameters to it when an answer is
// registered and when the sent request is compared, and two tests register an answer under the
// bare path.
const QString kPath = QStringLiteral(
    "/postal/retrieveNewAdressAreaCdSearchAllService/retrieveNewAdressAreaCdSearchAllService/getNewAddressListAreaCdSearchAll");
// Held already percent-encoded, because the request must carry it exactly as stored. Encoding it a
// second time would turn each % into %25 and change the key.
const QByteArray kKey = "abc123%2B%2Fxyz%3D%3D";

// Builds one result page. The counts in the header and the number of rows are independent, so the
// caller has to keep them consistent. Row i gets the zip code "0" followed by 3100 + firstNo + i:
// for page(120, 3, 3, 20, 101) the last row has i = 19, so 3100 + 101 + 19 gives 03220. Each road
// address ends in a parenthesised part, which gives the split something to work on.
QByteArray page(int total, int pages, int current, int rows, int firstNo)
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NewAddressListResponse><cmmMsgHeader>"
                   "<requestMsgId></requestMsgId><successYN>Y</successYN><returnCode>00</returnCode>"
                   "<errMsg></errMsg><totalCount>" + QByteArray::number(total) + "</totalCount>"
                   "<countPerPage>50</countPerPage><totalPage>" + QByteArray::number(pages) + "</totalPage>"
                   "<currentPage>" + QByteArray::number(current) + "</currentPage></cmmMsgHeader>";
    for (int i = 0; i < rows; ++i)
        x += "<newAddressListAreaCdSearchAll><zipNo>0" + QByteArray::number(3100 + firstNo + i)
             + "</zipNo><lnmAdres>서울특별시 중구 세종대로 " + QByteArray::number(firstNo + i)
             + " (태평로1가)</lnmAdres><rnAdres>서울특별시 중구 태평로1가 31</rnAdres></newAddressListAreaCdSearchAll>";
    return x + "</NewAddressListResponse>";
}

// The word must already be percent-encoded, since it is pasted in unchanged. The order of the
// parameters matters too: requestAndPaging compares the whole string with the path the server
// received.
QString query(int pageNo, const QByteArray &word)
{
    return kPath + "?ServiceKey=" + kKey + "&countPerPage=50&currentPage=" + QString::number(pageNo)
           + "&srchwrd=" + QString::fromLatin1(word);
}

// Joins the data folder and the local server for one test. start() has to succeed before a dialog
// searches, because it stores the address and the key. The server is declared last and so is
// destroyed before the fixture.
struct Service
{
    DataFixture f;
    LocalHttpServer server;
    bool start()
    {
        if (!f.start())
            return false;
        // Sends the search to the local server instead of the configured postal address; the
        // request counts in the tests depend on it.
        IniFile(ServerSettings::iniFileName()).writeString("SERVER", "Postal", server.base());
        ServerSettings::setPostalServiceKey(kKey);
        return true;
    }
    void serve(int pageNo, const QByteArray &word, const QByteArray &xml)
    {
        // Only the body is set, so the status stays at the default of Response. Tests that need
        // another status or a slow answer build their own.
        LocalHttpServer::Response r;
        r.body = xml;
        server.set(query(pageNo, word), r);
    }
};

// The encoded form of "세종대로 209": three UTF-8 bytes, so three escapes, for each of the four
// syllables, then + for the space and the digits as they are.
const QByteArray kSejong = "%EC%84%B8%EC%A2%85%EB%8C%80%EB%A1%9C+209";

} // namespace

// Drives the address search from the typed word to the member row. The static helpers of
// RoadAddress are checked on their own, then the dialog runs against answers registered in
// Service. A search is over when the call that starts it returns, so the tests read the grid, the
// labels, the recorded requests and the message boxes straight afterwards. An answer must be
// registered before the search that needs it.
class TestFindZipcode : public QObject
{
    Q_OBJECT
private slots:
    void searchWordEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("word");
        QTest::addRow("Korean and a space") << "세종대로 209" << kSejong;
        QTest::addRow("kept characters") << "a@Z!$'()*-._9" << QByteArray("a@Z!$'()*-._9");
        // The + has to be escaped because an unescaped one already stands for a space, and & or =
        // would otherwise start or split a parameter.
        QTest::addRow("delimiters escaped") << "a&b=c+d/%" << QByteArray("a%26b%3Dc%2Bd%2F%25");
    }
    void searchWordEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, word);
        QCOMPARE(RoadAddress::encodeSearchWord(text), word);
    }

    // The key is put into the address without further encoding, so it is valid only if it is
    // already in encoded form. That rules out raw delimiters, spaces and a % without two hex
    // digits, as in "abc%2".
    void serviceKeyForms_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<bool>("valid");
        QTest::addRow("issued form") << kKey << true;
        QTest::addRow("empty") << QByteArray() << false;
        QTest::addRow("adds a parameter") << QByteArray("abc&srchwrd=x") << false;
        QTest::addRow("broken escape") << QByteArray("abc%2") << false;
        QTest::addRow("raw slash") << QByteArray("ab/c") << false;
        QTest::addRow("space") << QByteArray("ab c") << false;
    }
    void serviceKeyForms()
    {
        QFETCH(QByteArray, key);
        QFETCH(bool, valid);
        QCOMPARE(RoadAddress::isValidServiceKey(key), valid);
    }

    void split_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // The space before the parenthesis stays at the end of the first part;
        // choosingWritesTheMemberRow expects it in the stored address as well.
        QTest::addRow("parenthesised part") << "서울특별시 중구 세종대로 209 (세종로)" << "서울특별시 중구 세종대로 209 " << "(세종로)";
        QTest::addRow("no parenthesis") << "세종대로 209" << "세종대로 209" << "";
        QTest::addRow("first one splits") << "A (B) (C)" << "A " << "(B) (C)";
    }
    void split()
    {
        QFETCH(QString, road);
        QFETCH(QString, first);
        QFETCH(QString, second);
        auto lines = RoadAddress::splitRoadAddress(road);
        QCOMPARE(lines.first, first);
        QCOMPARE(lines.second, second);
    }

    // Three pages of 50, 50 and 20 rows make up the 120 hits. Next adds a page to the list already
    // shown, while a new search replaces the list.
    void requestAndPaging()
    {
        Service s;
        QVERIFY(s.start());
        s.serve(1, kSejong, page(120, 3, 1, 50, 1));
        s.serve(2, kSejong, page(120, 3, 2, 50, 51));
        s.serve(3, kSejong, page(120, 3, 3, 20, 101));
        TFrmFindZipcode dlg;
        TestSupport::typeText(dlg.edtFindText, "세종대로 209");
        QTest::keyClick(dlg.edtFindText, Qt::Key_Return);

        // Exactly one request: Return must not start the search twice, nor may the further pages
        // be fetched before they are asked for.
        QCOMPARE(s.server.requests.size(), 1);
        const auto &req = s.server.requests[0];
        QCOMPARE(QString::fromLatin1(req.path), query(1, kSejong)); // the key exactly as stored
        QCOMPARE(req.headers.value("accept"), QByteArray("text/html, */*"));
        QCOMPARE(req.headers.value("user-agent"), QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
        QCOMPARE(req.headers.value("content-type"), QByteArray("application/json"));

        QCOMPARE(dlg.DBGrid->rowCount(), 50);
        QCOMPARE(dlg.dspCount->text(), QStringLiteral("검색 : 120 건"));
        QCOMPARE(dlg.dspPage->text(), QStringLiteral("1 / 3 페이지"));
        QVERIFY(dlg.btnNext->isEnabled());
        dlg.btnNext->click();
        dlg.btnNext->click();
        QCOMPARE(dlg.DBGrid->rowCount(), 120);
        // Row 119 is the last row of page 3. Its code 03220 shows that the pages were added in
        // order and that the leading zero survives.
        QCOMPARE(dlg.DBGrid->item(119, 0)->text(), QStringLiteral("03220"));
        QCOMPARE(dlg.dspPage->text(), QStringLiteral("3 / 3 페이지"));
        QVERIFY(!dlg.btnNext->isEnabled());

        // A new search starts again from page 1 with an empty list.
        dlg.btnSearch->click();
        QCOMPARE(QString::fromLatin1(s.server.requests.last().path), query(1, kSejong));
        QCOMPARE(dlg.DBGrid->rowCount(), 50);
        QVERIFY(dlg.btnNext->isEnabled());
    }

    void failureHeaderKeepsTheLabels()
    {
        Service s;
        QVERIFY(s.start());
        s.serve(1, "A", page(3, 1, 1, 3, 1));
        // The failing header carries a totalCount of 9 on purpose. A dialog that took over the
        // counts before looking at successYN would show 9 instead of the 3 from the search before.
        s.serve(1, "B", "<r><cmmMsgHeader><successYN>N</successYN><returnCode>30</returnCode>"
                        "<errMsg>SERVICE KEY IS NOT REGISTERED ERROR.</errMsg><totalCount>9</totalCount>"
                        "</cmmMsgHeader></r>");
        TFrmFindZipcode dlg;
        dlg.edtFindText->setText("A");
        dlg.btnSearchClick();
        dlg.edtFindText->setText("B");
        dlg.btnSearchClick();
        // isHidden is asked rather than isVisible, because this dialog is not shown and isVisible
        // would be false for its children in either case.
        QVERIFY(!dlg.ErrLog->isHidden());
        QCOMPARE(dlg.ErrLog->toPlainText(), QStringLiteral("SERVICE KEY IS NOT REGISTERED ERROR."));
        QCOMPARE(dlg.dspCount->text(), QStringLiteral("검색 : 3 건"));
        QCOMPARE(dlg.dspPage->text(), QStringLiteral("1 / 1 페이지"));
        // The service's own error text goes to the log field alone, without a message box.
        QVERIFY(s.f.dialogs.shown.isEmpty());
        // The next request hides it.
        dlg.edtFindText->setText("A");
        dlg.btnSearchClick();
        QVERIFY(dlg.ErrLog->isHidden());
    }

    // An empty caption means that the caption and text of the box are not compared. The requested
    // column tells whether the refusal comes before anything is sent or only after the answer.
    void refusedRequests_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("requested");
        QTest::addRow("empty search word") << "" << kKey << 200 << QByteArray() << "검색어 미입력" << false;
        QTest::addRow("key that would add a parameter") << "A" << QByteArray("k&x=1") << 200 << QByteArray() << "" << false;
        QTest::addRow("HTTP error") << "A" << kKey << 500 << QByteArray("<r/>") << "" << true;
        // The status is 200 here, so the refusal can come only from parsing: x is still open when
        // r is closed.
        QTest::addRow("not XML") << "A" << kKey << 200 << QByteArray("<r><x></r>") << "" << true;
    }
    void refusedRequests()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, key);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, caption);
        QFETCH(bool, requested);
        Service s;
        QVERIFY(s.start());
        // Has to follow start(), which stores kKey and would overwrite the key of the row.
        ServerSettings::setPostalServiceKey(key);
        LocalHttpServer::Response r;
        r.status = status;
        r.body = body;
        s.server.set(kPath, r);
        TFrmFindZipcode dlg;
        dlg.edtFindText->setText(text);
        dlg.btnSearchClick();
        QCOMPARE(s.server.requests.size(), requested ? 1 : 0);
        // One box per refusal, whether it happens before or after the request.
        QCOMPARE(s.f.dialogs.shown.size(), 1);
        if (!caption.isEmpty()) {
            QCOMPARE(s.f.dialogs.lastCaption(), caption);
            QCOMPARE(s.f.dialogs.lastText(), QStringLiteral("도로명 + 건물번호, 읍면동 +지번를 입력하세요."));
        }
        QCOMPARE(dlg.DBGrid->rowCount(), 0);
    }

    // A postal server that trickles its answer a byte at a time: at the deadline the search ends
    // with its failure box, nothing is listed, and Esc closes the dialog.
    void tricklingServerEndsAtTheDeadline()
    {
        Service s;
        QVERIFY(s.start());
        TestSupport::ShortDeadlines deadlines(1500);
        LocalHttpServer::Response slow;
        slow.body = page(3, 1, 1, 3, 1); // whole, it would take half a minute
        slow.trickleMs = 50;
        s.server.set(kPath, slow);
        TFrmFindZipcode dlg;
        // This dialog is shown because the test ends by checking isVisible, which would be false
        // from the start for a dialog left unshown.
        dlg.show();
        dlg.edtFindText->setText("A");
        QElapsedTimer clock;
        clock.start();
        dlg.btnSearchClick();
        // The limit lies well above the 1500 of the deadline and well below the time for the whole
        // answer. At 50 ms a byte, 8000 ms covers 160 bytes, not even the page header, so a search
        // that waited for the end would fail here.
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(s.server.requests.size(), 1);
        QCOMPARE(s.f.dialogs.shown.size(), 1);
        QCOMPARE(s.f.dialogs.lastText(), QStringLiteral("우편번호 검색 서버에 연결할 수 없습니다.\r\n인터넷 연결을 확인하세요."));
        QCOMPARE(dlg.DBGrid->rowCount(), 0);
        QCOMPARE(dlg.dspCount->text(), QStringLiteral("검색 : 0 건"));
        // Esc goes to the grid, not to the dialog itself, so this also shows that the grid does
        // not swallow the key.
        QTest::keyClick(dlg.DBGrid, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    void keyFileIsOwnerOnly()
    {
        // Uses the fixture without Service, whose start() would replace the postal address with
        // the local one and spoil the https check.
        DataFixture f;
        QVERIFY(f.start());
        QVERIFY(ServerSettings::postalBase().startsWith("https://")); // the key never goes out in the clear
        ServerSettings::setPostalServiceKey(kKey);
        QCOMPARE(ServerSettings::postalServiceKey(), kKey);
        // The mask leaves just the read bits of group and others, and the comparison with an empty
        // set requires both to be off.
        QCOMPARE(QFile(ServerSettings::postalKeyFileName()).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
    }

    // The dialog's Tag picks the target fields: 1 writes the home code and address, 2 those of the
    // workplace.
    void choosingWritesTheMemberRow_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QStringList>("fields");
        QTest::addRow("home") << 1 << QStringList{"Post1", "Juso11", "Juso12"};
        QTest::addRow("work") << 2 << QStringList{"Post2", "Juso21", "Juso22"};
    }
    void choosingWritesTheMemberRow()
    {
        QFETCH(int, tag);
        QFETCH(QStringList, fields);
        Service s;
        QVERIFY(s.start());
        // Numbering from 209 gives the rows 03309 and 03310. The second one is chosen later, so a
        // dialog that took the first row regardless would be noticed.
        s.serve(1, kSejong, page(2, 1, 1, 2, 209));
        Table *m = Dm->DbGomast;
        // The dialog writes into the current member row, so the table must be in an insert or edit
        // before it opens. The row is not posted; cancel() at the end drops it.
        m->append();
        TFrmFindZipcode dlg;
        dlg.Tag = tag;
        QTest::keyClick(dlg.DBGrid, Qt::Key_Return); // nothing to choose yet
        // 0 is also the value of QDialog::Rejected, so this says that Return on an empty grid did
        // not accept the dialog.
        QCOMPARE(dlg.result(), 0);
        dlg.edtFindText->setText("세종대로 209");
        dlg.btnSearchClick();
        dlg.DBGrid->selectRow(1);
        QTest::keyClick(dlg.DBGrid, Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(m->fieldByName(fields[0]).asString(), QStringLiteral("03310"));
        QCOMPARE(m->fieldByName(fields[1]).asString(), QStringLiteral("서울특별시 중구 세종대로 210 "));
        QCOMPARE(m->fieldByName(fields[2]).asString(), QStringLiteral("(태평로1가)"));
        m->cancel();
    }
};

QTEST_MAIN(TestFindZipcode)
#include "tst_findzipcode.moc"
