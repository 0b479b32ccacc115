// The SMS program's receiver: which window each channel message opens, what a text message
// fills in, and messages waiting for a running send.
#include "TestSupport.h"
#include "common/CommonUtils.h"
#include "common/IniFile.h"
#include "common/StringUtils.h"
#include "common/ssSimpleIPC.h"
#include "sms/dariqconst.h"
#include "sms/uBrisquel.h"
#include "sms/GroupLogInBar.h"
#include "sms/GroupMessagePanel.h"
#include "sms/GroupRecipients.h"
#include "sms/GroupSymbolTabs.h"
#include "sms/uDariq.h"
#include "sms/uDariqOnece.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTest>

using namespace TestSupport;

// Each test drives one TFrmBrisquel, started with "1", over the channel: m_desk sends a text or a
// binary message, settle() lets the event loop deliver it, and the test then looks at groupForm()
// and singleForm() to see which window is open and what it holds. init() and cleanup() build and
// drop everything around each test, so no window, setting or list file carries over to the next
// one.
class TestBrisquel : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempHome> m_home;
    // Made before m_main and m_desk and reset after both, so the two ends of the channel see the
    // same private runtime folder for as long as they live.
    std::unique_ptr<TestSupport::ScopedEnv> m_runtime;
    std::unique_ptr<ScriptedDialogs> m_dlg;
    std::unique_ptr<TFrmBrisquel> m_main;
    std::unique_ptr<TssSimpleIPC> m_desk; // the desk's end of the channel

    // A failed QCOMPARE marks the test as failed but returns only from this helper; the calling
    // test goes on with its next line.
    void sendText(const QString &text)
    {
        QCOMPARE(m_desk->SendTextMessage(text), 1);
    }
    // The buffer is a single byte, so size may be 0 or 1 and nothing larger.
    void sendBin(qint32 size)
    {
        const char one = 1;
        QCOMPARE(m_desk->SendBinMessage(&one, size), 1);
    }
    // Events posted while earlier ones are handled may need another round, so three are run before
    // a test looks at the windows.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Brings the program into the starting state of a routing() row by sending the message that
    // opens the window in question. "none" matches neither branch and sends nothing.
    void openForm(const QString &which)
    {
        if (which == QLatin1String("group"))
            sendBin(0);
        else if (which == QLatin1String("single"))
            sendText(QStringLiteral("가;010-1111-2222"));
        settle();
    }

private slots:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        // The channel and the one-copy lock live below the runtime folder: keep them private.
        m_runtime = std::make_unique<TestSupport::ScopedEnv>("XDG_RUNTIME_DIR", m_home->path().toUtf8());
        m_dlg = std::make_unique<ScriptedDialogs>();
        SendIniFileName = m_home->file(QStringLiteral("brisquel.ini"));
        IniFile ini(SendIniFileName);
        ini.writeString(QStringLiteral("GATEWAY"), QStringLiteral("SmsLibrary"), builtProgram(QStringLiteral("tests/sms/standin/libdariq.so")));
        ini.writeString(QStringLiteral("GATEWAY"), QStringLiteral("MmsLibrary"), builtProgram(QStringLiteral("tests/sms/standin/libdariqms.so")));
        // With "1" the program opens no window by itself but waits for a message; startArgument()
        // shows both cases.
        m_main = std::make_unique<TFrmBrisquel>(QStringList{QStringLiteral("1")});
        m_desk = std::make_unique<TssSimpleIPC>();
        m_desk->setIPCName(QStringLiteral("Brisquel"));
    }
    // Runs against the order of init(): both ends of the channel go while their runtime folder
    // still exists, and the home folder goes last. SendIniFileName outlives the test object's
    // members, so it is emptied by hand.
    void cleanup()
    {
        m_desk.reset();
        m_main.reset();
        m_dlg.reset();
        m_runtime.reset();
        m_home.reset();
        SendIniFileName.clear();
    }

    // Without an argument appParam() reads "0" and the first activation opens the group window;
    // with "1" activation leaves both windows unopened.
    void startArgument()
    {
        TFrmBrisquel none({});
        QCOMPARE(none.appParam(), QStringLiteral("0"));
        none.FormActivate();
        QVERIFY(none.groupForm() && none.groupForm()->isVisible());
        none.FormActivate(); // once only
        QVERIFY(!none.singleForm());

        m_main->FormActivate(); // "1": waits for the desk
        settle();
        QVERIFY(!m_main->groupForm() && !m_main->singleForm());
    }

    // All six pairs of starting window and message kind. A message that suits the open window
    // reuses it, and the other kind replaces it, so sameWindow is true for bin on group and text
    // on single only.
    void routing_data()
    {
        QTest::addColumn<QString>("before"); // none, group, single
        QTest::addColumn<QString>("kind");   // bin, text
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("sameWindow");
        QTest::addRow("bin, none") << "none" << "bin" << "group" << false;
        QTest::addRow("bin, group") << "group" << "bin" << "group" << true;
        QTest::addRow("bin, single") << "single" << "bin" << "group" << false;
        QTest::addRow("text, none") << "none" << "text" << "single" << false;
        QTest::addRow("text, group") << "group" << "text" << "single" << false;
        QTest::addRow("text, single") << "single" << "text" << "single" << true;
    }
    void routing()
    {
        QFETCH(QString, before);
        QFETCH(QString, kind);
        QFETCH(QString, after);
        QFETCH(bool, sameWindow);
        openForm(before);
        // A raw pointer could by chance equal the address of a new window built in the freed
        // memory. The QPointer reads null once the old window is deleted, so the comparison at the
        // end tells reuse from replacement.
        QPointer<QWidget> old = before == QLatin1String("group") ? static_cast<QWidget *>(m_main->groupForm())
                                                                 : static_cast<QWidget *>(m_main->singleForm());
        // Size 1 announces a list, but this test saves none, so only the choice of window is under
        // test.
        if (kind == QLatin1String("bin"))
            sendBin(1);
        else
            sendText(QStringLiteral("고객;010-2345-6789"));
        settle();
        QWidget *now = after == QLatin1String("group") ? static_cast<QWidget *>(m_main->groupForm())
                                                       : static_cast<QWidget *>(m_main->singleForm());
        QVERIFY(now && now->isVisible());
        // The two flags add up to 1 only if exactly one window exists, which shows that the other
        // one was dropped and not just hidden.
        QCOMPARE(bool(m_main->groupForm()) + bool(m_main->singleForm()), 1);
        if (before != QLatin1String("none"))
            QCOMPARE(old.data() == now, sameWindow);
    }

    // Exactly two fields around one semicolon fill the name and the number. One or three fields
    // change nothing, so those rows expect the earlier "old" and 019, 1, 2. An empty second field
    // still counts as a field and clears the three number boxes.
    void textMessages_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("boxes"); // name, tel1, tel2, tel3
        QString a, m, l;
        // The expected parts of a number in an unusual form are taken from SplitTel() itself, so
        // that row checks that the window splits as this function does, not how the split turns
        // out.
        SplitTel(QStringLiteral("031-5678"), a, m, l);
        QTest::addRow("name and mobile") << "고객;010-2345-6789" << QStringList{"고객", "010", "2345", "6789"};
        QTest::addRow("empty number") << "고객;" << QStringList{"고객", "", "", ""};
        QTest::addRow("short number") << "x;031-5678" << QStringList{"x", a, m, l};
        QTest::addRow("three fields") << "고객;010-2345-6789;" << QStringList{"old", "019", "1", "2"};
        QTest::addRow("one field") << "고객" << QStringList{"old", "019", "1", "2"};
    }
    void textMessages()
    {
        QFETCH(QString, message);
        QFETCH(QStringList, boxes);
        // The first message opens the window with contents that differ from every later message,
        // so a message that is ignored can be told from one that is applied.
        sendText(QStringLiteral("old;019-1-2"));
        settle();
        TFrmDariqOnece *f = m_main->singleForm();
        QVERIFY(f);
        // Set by hand, so the rows that expect 019, 1 and 2 do not depend on how "019-1-2" was
        // split.
        f->edtCustTel1->setText(QStringLiteral("019"));
        f->edtCustTel2->setText(QStringLiteral("1"));
        f->edtCustTel3->setText(QStringLiteral("2"));
        sendText(message);
        settle();
        QCOMPARE(m_main->singleForm(), f);
        QCOMPARE((QStringList{f->edtCustName->text(), f->edtCustTel1->text(), f->edtCustTel2->text(), f->edtCustTel3->text()}),
                 boxes);
        // None of these messages has four fields, so the text stays empty and the picture button
        // stays usable; fourFieldMessage() shows the contrast.
        QVERIFY(f->edtMessage->toPlainText().isEmpty());
        QVERIFY(f->btnImgFile->isEnabled());
    }

    // The fields are customer name, customer number, sender name and sender number. Such a message
    // also attaches a picture from the temp folder, locks the button that would choose another
    // one, and composes the text from the first, third and fourth fields.
    void fourFieldMessage()
    {
        sendText(QStringLiteral("홍길동;010-2345-6789;펠람헬스;02-123-4567"));
        settle();
        TFrmDariqOnece *f = m_main->singleForm();
        QVERIFY(f);
        QCOMPARE(f->edtImgFile->text(), GetTempFolder() + QStringLiteral("veskbarcode.jpg"));
        QVERIFY(f->edtImgFile->text().startsWith(m_home->path())); // the program's own temp folder
        QVERIFY(!f->btnImgFile->isEnabled());
        QCOMPARE((QStringList{f->edtUserName->text(), f->edtSenderTel1->text(), f->edtSenderTel2->text(), f->edtSenderTel3->text()}),
                 (QStringList{"펠람헬스", "02", "123", "4567"}));
        QCOMPARE(f->edtMessage->toPlainText(), QStringLiteral("홍길동님의 고객번호 입니다.\n펠람헬스\n02-123-4567"));
        // The test writes no such picture, so MMS is chosen without the file being there.
        QVERIFY(f->gubunMms->isChecked());
    }

    void listMessages()
    {
        // Size 0, or no list file: the window opens with its grid as it was.
        sendBin(1);
        settle();
        TFrmDariq *g = m_main->groupForm();
        QVERIFY(g && g->isVisible());
        // The header row plus the one empty recipient row that a new window starts with.
        QCOMPARE(g->recipients()->grid()->rowCount(), 2);

        CustList::Row r;
        r.custName = QStringLiteral("홍길동");
        r.hp = QStringLiteral("010-2345-6789");
        // From here on a list file exists. The size 0 message below must still leave the grid at 2
        // rows, while size 1 loads both recipients: 1 header + 2 = 3 rows.
        QVERIFY(CustList::save({r, r}).ok());
        sendBin(0);
        settle();
        QCOMPARE(g->recipients()->grid()->rowCount(), 2);
        sendBin(1);
        settle();
        QCOMPARE(m_main->groupForm(), g);
        QCOMPARE(g->recipients()->grid()->rowCount(), 3);
        QCOMPARE(g->recipients()->cell(2, 2), QStringLiteral("홍길동"));

        // A damaged list is reported, and the grid stays.
        QFile f(CustList::defaultPath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("TPF0 broken");
        f.close();
        sendBin(1);
        settle();
        // One dialog in the whole test: the damaged file was reported, and the earlier messages,
        // including the one sent before any list was saved, were not.
        QCOMPARE(m_dlg->shown.size(), qsizetype(1));
        QCOMPARE(m_dlg->lastCaption(), QStringLiteral("알림"));
        QCOMPARE(g->recipients()->grid()->rowCount(), 3);
    }

    // A text message would normally replace the group window, which must not happen in the middle
    // of a send. The program therefore keeps the message pending, and setSendRunning(false) is
    // what sets it free: the desk sends nothing a second time.
    void messagesWaitForARunningSend()
    {
        sendBin(1);
        settle();
        TFrmDariq *g = m_main->groupForm();
        g->setSendRunning(true);
        sendText(QStringLiteral("고객;010-2345-6789"));
        settle();
        QCOMPARE(m_main->groupForm(), g);
        QVERIFY(!m_main->singleForm());
        QVERIFY(m_main->hasPending());
        g->setSendRunning(false);
        settle();
        QVERIFY(!m_main->groupForm());
        QVERIFY(m_main->singleForm());
        // The kept message arrives with its contents, not merely as a change of window.
        QCOMPARE(m_main->singleForm()->edtCustName->text(), QStringLiteral("고객"));
    }

    // A window that is replaced writes its user id to the ini file first. The group window uses
    // section SMSID and the single window section SMS, so neither id overwrites the other, and the
    // group window built at the end reads its own id back.
    void droppingAWindowKeepsItsSettings()
    {
        sendBin(1);
        settle();
        m_main->groupForm()->logInBar()->userIdBox()->setText(QStringLiteral("dariq-id"));
        sendText(QStringLiteral("고객;010-2345-6789"));
        settle();
        QCOMPARE(IniFile(SendIniFileName).readString(QStringLiteral("SMSID"), QStringLiteral("USERID")), QStringLiteral("dariq-id"));
        m_main->singleForm()->edtUserId->setText(QStringLiteral("single-id"));
        sendBin(1);
        settle();
        QCOMPARE(IniFile(SendIniFileName).readString(QStringLiteral("SMS"), QStringLiteral("USERID")), QStringLiteral("single-id"));
        QCOMPARE(m_main->groupForm()->logInBar()->userIdBox()->text(), QStringLiteral("dariq-id"));
    }

    // The program asks to quit by a signal, which the spy records, so the test process itself goes
    // on. The signal comes out during close(), hence no settle() before the count.
    void closingAWindowEndsTheProgram()
    {
        sendBin(1);
        settle();
        QSignalSpy quit(m_main.get(), &TFrmBrisquel::quitRequested);
        m_main->groupForm()->close();
        QCOMPARE(quit.size(), 1);
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because a Q_OBJECT class defined in a .cpp has its meta-object code there.
QTEST_MAIN(TestBrisquel)
#include "tst_brisquel.moc"
