// The gateway's web pages: their addresses, the notice before joining, the desktop's browser
// and the program's own browser window against a local web server.
#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "common/IniFile.h"
#include "sms/GatewayWeb.h"
#include "sms/dariqconst.h"
#include "sms/GroupLogInBar.h"
#include "sms/GroupMessagePanel.h"
#include "sms/GroupRecipients.h"
#include "sms/GroupSymbolTabs.h"
#include "sms/uDariq.h"
#include "sms/uDariqOnece.h"
#include "sms/uNotice.h"
#include "sms/uWeb.h"
#include "sms/FormSize.h"
#include <QCheckBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolButton>
#include <QUrlQuery>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <QTest>

using namespace TestSupport;

// Stands in for the desktop's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Kept in the order of opening, so that a test can compare the whole list and thereby also
    // prove that nothing else was opened.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name, given as text in init(). It must stay a slot taking
    // one QUrl, as a rename would compile and fail only at run time.
    void open(const QUrl &url) { urls << url; }
};

class TestWeb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<ScriptedDialogs> m_dlg;
    std::unique_ptr<LocalHttpServer> m_server;
    // Held by value, unlike the others, since its address is registered as the URL handler; only
    // its list is emptied between tests.
    UrlCatcher m_browser;

    // Registers the answer to the joining notice. The dialog is modal and blocks the click that
    // opens it, so this has to be called before the join button is clicked.
    static void acceptNotice(ModalScript &modal, bool tick)
    {
        modal.on(QStringLiteral("FrmNotice"), [tick](QDialog *d) {
            auto *n = qobject_cast<TFrmNotice *>(d);
            if (tick)
                n->CheckBox->click();
            // Whether OK can be pressed is read from the dialog itself. Without the tick it stays
            // disabled, and the notice ends as rejected.
            if (!n->btnOk->isEnabled())
                return int(QDialog::Rejected);
            n->btnOk->click();
            return d->result();
        });
    }
    // Title and body are the same word, so a test can tell from the view's title which page has
    // finished loading. The charset is stated because the titles are Hangul.
    static LocalHttpServer::Response page(const QString &title)
    {
        LocalHttpServer::Response r;
        r.body = ("<html><head><title>" + title + "</title></head><body>" + title + "</body></html>").toUtf8();
        r.headers << qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=utf-8"));
        return r;
    }

private slots:
    // The order matters: the settings file needs the home directory, and its server entry needs
    // the address of the running server.
    void init()
    {
        m_home = std::make_unique<TempHome>();
        m_dlg = std::make_unique<ScriptedDialogs>();
        m_server = std::make_unique<LocalHttpServer>();
        SendIniFileName = m_home->file(QStringLiteral("brisquel.ini"));
        // The entry ends in a slash, while addresses() expects base and path joined by a single
        // one.
        IniFile(SendIniFileName).writeString("GATEWAY", "WebServer", m_server->base() + QStringLiteral("/"));
        // From here on, opening an http address lands in m_browser and starts no real browser.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "open");
        m_browser.urls.clear();
    }
    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        // A failed check leaves its test early and may leave a browser window behind. Such windows
        // go before the server that they load from. The list is a copy, so deleting while walking
        // it is fine.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TFrmWeb *>(w))
                delete w;
        m_server.reset();
        m_dlg.reset();
        m_home.reset();
        SendIniFileName.clear();
    }

    void addresses_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        using P = GatewayWeb::Page;
        QTest::addRow("charge") << int(P::Charge) << "test" << "/client/pilo/cash.asp" << "usercode=test";
        // Unescaped, the & would start a second query item and the # would cut the rest off as a
        // fragment, so the page would get only "a". The + must become %2B, since servers commonly
        // read a bare one as a space.
        QTest::addRow("results, an id with & # + =") << int(P::Result) << "a&b#c+d=e" << "/client/pilo/result.asp"
                                                     << "usercode=a%26b%23c%2Bd%3De";
        // The id is escaped as UTF-8, where this syllable takes the three bytes ED 99 8D.
        QTest::addRow("a Hangul id") << int(P::Result) << "홍" << "/client/pilo/result.asp" << "usercode=%ED%99%8D";
        QTest::addRow("reservations") << int(P::Reservation) << "" << "/" << "";
        QTest::addRow("joining") << int(P::Join) << "" << "/client/pilo/regist.asp" << "";
    }
    void addresses()
    {
        QFETCH(int, page);
        QFETCH(QString, id);
        QFETCH(QString, path);
        QFETCH(QString, query);
        const QUrl url = GatewayWeb::pageUrl(GatewayWeb::Page(page), id);
        QCOMPARE(url.toString(QUrl::FullyEncoded), m_server->base() + path + (query.isEmpty() ? "" : "?" + query));
        QVERIFY(!url.hasFragment());
        if (!id.isEmpty()) {
            const QUrlQuery q(url);
            QCOMPARE(q.queryItems().size(), 1);
            // Decoding must give back exactly the id that went in, as a single item.
            QCOMPARE(q.queryItemValue(QStringLiteral("usercode"), QUrl::FullyDecoded), id);
        }
    }

    void notice()
    {
        TFrmNotice n;
        QCOMPARE(n.windowTitle(), QStringLiteral("가입전 중요 고지  내용 확인"));
        const QStringList lines = n.Memo->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 19);
        QCOMPARE(lines[0], QStringLiteral("메세지 전송 서비스에 대한 고지 내용"));
        QCOMPARE(lines[10], QStringLiteral("다."));
        // The joined text is empty only if both lines are, so one comparison covers the two blank
        // lines.
        QCOMPARE(lines[11] + lines[12], QString());
        QCOMPARE(lines[18], QStringLiteral("제휴사가 변경되면 기존의 제휴서비스는 중단될 수 있습니다."));
        QVERIFY(n.Memo->isReadOnly());
        QVERIFY(!n.btnOk->isEnabled());
        n.CheckBox->click();
        QVERIFY(n.btnOk->isEnabled());
        // Taking the tick away must disable OK again, so the button follows the box in both
        // directions.
        n.CheckBox->click();
        QVERIFY(!n.btnOk->isEnabled());
    }

    void desktopBrowser()
    {
        TFrmDariq group;
        ModalScript modal;
        group.logInBar()->reportButton()->click(); // no id: said, nothing opened
        QCOMPARE(m_dlg->lastText(), QStringLiteral("아이디를 입력하세요"));
        // The blanks around the id must be trimmed, as the address expected below is built from
        // "a&b" alone.
        group.logInBar()->userIdBox()->setText(QStringLiteral(" a&b "));
        group.logInBar()->chargeButton()->click();
        group.logInBar()->reservationButton()->click();
        acceptNotice(modal, false); // closed without ticking: no page
        group.logInBar()->joinButton()->click();
        // Exactly two addresses: neither the report without an id nor the declined joining may
        // have added one.
        QCOMPARE(m_browser.urls, (QList<QUrl>{GatewayWeb::pageUrl(GatewayWeb::Page::Charge, QStringLiteral("a&b")),
                                              GatewayWeb::pageUrl(GatewayWeb::Page::Reservation, QString())}));

        TFrmDariqOnece single;
        single.edtUserId->setText(QStringLiteral("test"));
        single.BtnReport->click();
        QCOMPARE(m_browser.urls.last(), QUrl(m_server->base() + "/client/pilo/result.asp?usercode=test"));
        QCOMPARE(single.lastUrl(), m_browser.urls.last().toString());
        // Only the request for an id was shown as a message during the whole test.
        QCOMPARE(m_dlg->shown.size(), 1);
        QVERIFY(group.findChildren<TFrmWeb *>().isEmpty());
    }

    void programBrowser()
    {
        m_server->set(QStringLiteral("/client/pilo/regist.asp"), page(QStringLiteral("가입")));
        m_server->set(QStringLiteral("/b"), page(QStringLiteral("둘째")));
        TFrmDariq group;
        // This box sends pages to the program's own window instead of the desktop's browser, whose
        // list must therefore stay empty below.
        group.messagePanel()->embeddedBrowserCheck()->setChecked(true);
        ModalScript modal;
        acceptNotice(modal, true);
        group.logInBar()->joinButton()->click();
        QVERIFY(m_browser.urls.isEmpty());
        auto *web = group.findChild<TFrmWeb *>();
        QVERIFY(web);
        QVERIFY(web->isVisible());
        QCOMPARE(web->windowTitle(), QStringLiteral("다리크 문자 가입"));
        QVERIFY(web->windowFlags() & Qt::WindowStaysOnTopHint);
        // The web engine loads in a process of its own, so the title arrives later and has to be
        // waited for; the long limit allows for a slow first start.
        QTRY_COMPARE_WITH_TIMEOUT(web->WebBrowser->title(), QStringLiteral("가입"), 30000);
        // Only the first request is looked at, since the engine may ask for more by itself, such
        // as the site's icon.
        QCOMPARE(m_server->requests.first().method, QByteArray("GET"));
        QCOMPARE(m_server->requests.first().path, QByteArray("/client/pilo/regist.asp"));

        web->btnPre->click(); // nothing to go back to: nothing happens, nothing is said
        // There is no change to wait for, so a fixed time is given in which an unwanted one could
        // show.
        QTest::qWait(200);
        QCOMPARE(web->WebBrowser->url().path(), QStringLiteral("/client/pilo/regist.asp"));
        QVERIFY(m_dlg->shown.isEmpty());

        web->navigate(m_server->url(QStringLiteral("/b")));
        QTRY_COMPARE_WITH_TIMEOUT(web->WebBrowser->title(), QStringLiteral("둘째"), 30000);
        web->btnPre->click();
        QTRY_COMPARE_WITH_TIMEOUT(web->WebBrowser->title(), QStringLiteral("가입"), 30000);
        web->btnNext->click();
        QTRY_COMPARE_WITH_TIMEOUT(web->WebBrowser->title(), QStringLiteral("둘째"), 30000);
        web->WebBrowserStatusTextChange(QStringLiteral("http://x/"));
        QCOMPARE(web->StatusBar->currentMessage(), QStringLiteral("http://x/"));

        // The pointer turns null when the window is destroyed, whereas the plain one would dangle.
        // Deletion may wait for the event loop, hence the repeated check.
        QPointer<TFrmWeb> gone = web;
        web->btnQuit->click();
        QTRY_VERIFY(gone.isNull()); // closing frees the window
    }

    void browserWindowKeepsItsPlace()
    {
        const QString ini = m_home->file(QStringLiteral("vesksend.ini"));
        QRect designed;
        {
            auto *web = new TFrmWeb;
            designed = web->geometry();
            // Building the window must not write the file; it appears only after closing.
            QVERIFY(!QFile::exists(ini));
            web->move(designed.topLeft() + QPoint(7, 9));
            web->resize(700, 500);
            web->close();
            QTRY_VERIFY(QFile::exists(ini));
        }
        const IniFile file(ini);
        QCOMPARE(file.readSection(QStringLiteral("FrmWeb")),
                 (QStringList{"Left", "Top", "Right", "Bottom", "Maximized"}));
        auto *again = new TFrmWeb;
        // The file holds the right and bottom edges, not the size. In QRect the right edge is left
        // + width - 1, so mixing conventions between writing and reading would change 700 x 500 by
        // one at each use.
        QCOMPARE(again->geometry(), QRect(designed.topLeft() + QPoint(7, 9), QSize(700, 500)));
        delete again;
    }
};

QTEST_MAIN(TestWeb)
#include "tst_web.moc"
