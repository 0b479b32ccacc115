// The group window against the stand-in gateway: log-in, balance, the SMS and LMS runs as the
// gateway sees them in its journal, and closing or channel messages during a run.
#include "TestSupport.h"
#include "common/IniFile.h"
#include "sms/dariqconst.h"
#include "sms/uBrisquel.h"
#include "sms/GroupLogInBar.h"
#include "sms/GroupMessagePanel.h"
#include "sms/GroupRecipients.h"
#include "sms/GroupSymbolTabs.h"
#include "sms/uDariq.h"
#include "sms/uDariqOnece.h"
#include "sms/uNumIntEdit.h"
#include "common/widgets/DateEdit.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QSignalSpy>
#include <QTest>

using namespace TestSupport;

namespace {
// Said after a run that broke off; tests compare it with the last dialog, which follows the one
// naming the cause.
const QString kStopped = QStringLiteral("전송 요청이 중단 되었습니다.");
// At two bytes a syllable this is well over the 90 bytes an SMS can hold, so sending it takes the
// LMS path without the button being touched.
const QString kLong = QString(50, QChar(0xAC00)); // 100 bytes: an LMS
}

class TestDariqSend : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempHome> m_home;
    // Catches the program's message boxes, which would otherwise block the test, gives the
    // scripted reply and keeps what was shown in order.
    std::unique_ptr<ScriptedDialogs> m_dlg;
    // Fixes the time the window sees, so the proposed send time can be compared as plain text.
    std::unique_ptr<FakeClock> m_clock;
    QString m_journal;

    void scenario(const QStringList &lines)
    {
        // The QVERIFY below leaves only this helper when it fails; the calling test is marked
        // failed but runs on.
        QFile f(m_home->file(QStringLiteral("scenario.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write((QStringList{QStringLiteral("balance=1900"), QStringLiteral("price=19")} + lines).join('\n').toUtf8());
    }
    // The gateway calls in order, each as its tab-separated line; "load" lines left out.
    QStringList calls(const QString &name = {}) const
    {
        QFile f(m_journal);
        // No journal file means no call was made since clearJournal(), so an empty list is the
        // right answer and not an error.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        // One line is one call and tabs part its arguments, so test messages must hold no tab or
        // line break, which would shift the field numbers used below.
        for (const QString &l : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts))
            if (!l.startsWith(QLatin1String("load")) && (name.isEmpty() || l.section('\t', 0, 0) == name))
                out << l;
        return out;
    }
    QStringList callNames() const
    {
        QStringList names;
        for (const QString &l : calls())
            names << l.section('\t', 0, 0);
        return names;
    }
    // Called after the log-in, so that UserCashCheck and UserLogin do not stand before the calls
    // of the run under test.
    void clearJournal() { QFile::remove(m_journal); }

    // The log-in is finished when click() returns, so callers read its result at once. The
    // scenario must be in place by then.
    static void logIn(TFrmDariq &f)
    {
        f.logInBar()->userIdBox()->setText(QStringLiteral("test"));
        f.logInBar()->passwordBox()->setText(QStringLiteral("pw"));
        f.logInBar()->logInButton()->click();
    }
    // n recipients 홍길동, 회원2, 회원3 ... with the numbers 010-2345-0001 ...
    static void fill(TFrmDariq &f, int n, int duplicateOf = 0, int duplicateRow = 0)
    {
        // A row equal to duplicateRow takes the number of row duplicateOf but keeps its own name:
        // fill(f, 10, 3, 7) gives row 7 the number 010-2345-0003. Rows count from 1, so the
        // default 0 matches none and all the numbers differ.
        QList<CustList::Row> rows;
        for (int r = 1; r <= n; ++r)
            rows << listRow(r == 1 ? QStringLiteral("홍길동") : QStringLiteral("회원%1").arg(r),
                            QStringLiteral("010-2345-%1").arg(r == duplicateRow ? duplicateOf : r, 4, 10, QLatin1Char('0')));
        f.LoadCustList(rows);
    }
    // One text per recipient: the last column of the grid, with "+" added while the row is still
    // ticked. "준비+" is thus a row not reached and still chosen, "성공" one that is done and
    // unticked. Row 0 is skipped, as recipients start at row 1.
    static QStringList results(const TFrmDariq &f)
    {
        QStringList out;
        for (int r = 1; r < f.recipients()->grid()->rowCount(); ++r)
            out << f.recipients()->cell(r, f.recipients()->grid()->columnCount() - 1) + (f.recipients()->isChecked(r) ? QStringLiteral("+") : QString());
        return out;
    }
    // Types the message, presses Send and waits for the run to end.
    static void send(TFrmDariq &f, const QString &message)
    {
        f.messagePanel()->messageBox()->setPlainText(message);
        f.messagePanel()->sendButton()->click();
        // The run goes on from the event loop after the click returns, so the wait must keep
        // events flowing. When the window refuses to send, no run starts and this passes at once.
        QTRY_VERIFY_WITH_TIMEOUT(!f.sendRunning(), 10000);
    }
    // One recipient listed, logged in, the window shown and active, the journal emptied.
    void showLoggedIn(TFrmDariq &f)
    {
        // Listing comes before the log-in and the journal is emptied last, so a test that expects
        // no calls sees only what happens after this helper.
        fill(f, 1);
        logIn(f);
        f.show();
        // Typed keys and hasFocus() depend on an active window; without the wait these tests would
        // depend on the window manager's speed.
        QVERIFY(QTest::qWaitForWindowActive(&f));
        clearJournal();
    }
    // Fields 2..4 of a send line: the counters C, s, i (SMS) or the connection and flags (LMS).
    static QString fields(const QString &line, int from, int to)
    {
        // Counts from 0, the call's name, and takes both ends in. A range comes back with its
        // tabs, so 2 to 4 of the first send in a run of nine is "9", "1", "1" joined by tabs.
        return line.section('\t', from, to);
    }

private slots:
    void init()
    {
        // The home comes first, because the ini file, the journal and the scenario below all take
        // their paths from it.
        m_home = std::make_unique<TempHome>();
        m_dlg = std::make_unique<ScriptedDialogs>();
        // All the send times expected below follow from this moment: 10:00 gives the proposal
        // 10:28.
        m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        // The window reads its gateway settings from the file this global names, so it is set
        // before any test builds a window.
        SendIniFileName = m_home->file(QStringLiteral("brisquel.ini"));
        IniFile ini(SendIniFileName);
        ini.writeString(QStringLiteral("GATEWAY"), QStringLiteral("SmsLibrary"), builtProgram(QStringLiteral("tests/sms/standin/libdariq.so")));
        ini.writeString(QStringLiteral("GATEWAY"), QStringLiteral("MmsLibrary"), builtProgram(QStringLiteral("tests/sms/standin/libdariqms.so")));
        ini.writeString(QStringLiteral("GATEWAY"), QStringLiteral("ClientCode"), QStringLiteral("KT-Q4D-MW"));
        m_journal = m_home->file(QStringLiteral("journal.txt"));
        qputenv("DARIQ_STANDIN_JOURNAL", m_journal.toUtf8());
        qputenv("DARIQ_STANDIN_SCENARIO", m_home->file(QStringLiteral("scenario.txt")).toUtf8());
        // Leaves the defaults alone, 1900 at 19 each, for the tests that write no scenario of
        // their own.
        scenario({});
    }
    void cleanup()
    {
        qunsetenv("DARIQ_STANDIN_JOURNAL");
        qunsetenv("DARIQ_STANDIN_SCENARIO");
        // Taken down in the reverse order of init(), the home folder last. Windows held as locals
        // in a test are already destroyed by now.
        m_clock.reset();
        m_dlg.reset();
        m_home.reset();
        SendIniFileName.clear();
    }

    void logInShowsBalanceAndSendTime_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("time");
        // The proposal lies 28 minutes ahead of the clock: 10:00 gives 10:28 on the same day.
        QTest::addRow("morning") << QTime(10, 0) << QDate(2026, 12, 17) << "10:28";
        // 23:45 plus 28 minutes is 00:13, so the date box has to move on to the next day along
        // with the time.
        QTest::addRow("23:45") << QTime(23, 45) << QDate(2026, 12, 18) << "00:13";
    }
    void logInShowsBalanceAndSendTime()
    {
        QFETCH(QTime, now);
        QFETCH(QDate, date);
        QFETCH(QString, time);
        // Set before the window is built and logged in, replacing the hour from init().
        m_clock->set(QDateTime(QDate(2026, 12, 17), now));
        TFrmDariq f;
        logIn(f);
        // Checked first, so that a refused log-in shows its own message in the test output and not
        // just a wrong balance.
        QVERIFY2(m_dlg->shown.isEmpty(), qPrintable(m_dlg->lastText()));
        QCOMPARE(f.logInBar()->balanceBox()->text(), QStringLiteral("1,900"));
        // How many messages the balance pays for at the SMS price: 1900 / 19 = 100.
        QCOMPARE(f.logInBar()->countBox()->text(), QStringLiteral("100"));
        QVERIFY(!f.logInBar()->logInButton()->isEnabled());
        QVERIFY(f.messagePanel()->sendButton()->isEnabled());
        // The sender's name and number are not typed anywhere in the test; they come from the
        // buffers that UserLogin fills.
        QCOMPARE((QStringList{f.messagePanel()->senderNameBox()->text(), f.messagePanel()->senderTelBox(1)->text(), f.messagePanel()->senderTelBox(2)->text(), f.messagePanel()->senderTelBox(3)->text()}),
                 (QStringList{"펠람헬스", "010", "1234", "5678"}));
        QCOMPARE(f.messagePanel()->dateBox()->date(), date);
        QCOMPARE(f.messagePanel()->timeBox()->text(), time);
        QVERIFY(f.logInBar()->passwordBox()->text().isEmpty()); // typed for one log-in only
        // The balance check comes before the log-in proper, and "out" and "buffer" mark the
        // arguments the library writes to.
        QCOMPARE(calls(), (QStringList{"UserCashCheck\ttest\tKT-Q4D-MW\t0\tout\tout",
                                       "UserLogin\ttest\tpw\tbuffer\tbuffer\tbuffer\tbuffer\tout\tout"}));
    }

    void logInRefused_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("calls");
        // An empty box is caught by the window itself, so the gateway is not called at all.
        QTest::addRow("no id") << "" << "pw" << "" << "아이디를 입력하세요" << QStringList{};
        QTest::addRow("no password") << "test" << "" << "" << "비밀번호를 입력하세요" << QStringList{};
        // A refusal at the balance check ends the log-in there, and UserLogin is not reached.
        QTest::addRow("balance check 67") << "test" << "pw" << "UserCashCheck=67" << "잔액부족"
                                          << QStringList{"UserCashCheck"};
        QTest::addRow("log-in 88") << "test" << "pw" << "UserLogin=88" << "데이터 포맷 오류, 비밀번호 맞지 않음 ,기타 오류"
                                   << QStringList{"UserCashCheck", "UserLogin"};
    }
    void logInRefused()
    {
        QFETCH(QString, id);
        QFETCH(QString, password);
        QFETCH(QString, answer);
        QFETCH(QString, text);
        // This local hides the member function calls() for the rest of the slot, which is why the
        // journal is read through callNames().
        QFETCH(QStringList, calls);
        // For the rows without an answer this adds just a blank line to the defaults.
        scenario({answer});
        TFrmDariq f;
        f.logInBar()->userIdBox()->setText(id);
        f.logInBar()->passwordBox()->setText(password);
        f.logInBar()->logInButton()->click();
        QCOMPARE(m_dlg->texts(), QStringList{text});
        QCOMPARE(m_dlg->lastCaption(), QStringLiteral("알림"));
        QCOMPARE(callNames(), calls);
        // After a refusal the user can try again at once, but cannot send.
        QVERIFY(f.logInBar()->logInButton()->isEnabled());
        QVERIFY(!f.messagePanel()->sendButton()->isEnabled());
        // Stays 0 even in the last row, where the balance check itself succeeded: the amount is
        // shown only once the whole log-in has gone through.
        QCOMPARE(f.logInBar()->balanceBox()->text(), QStringLiteral("0"));
    }

    // The library may fill the name and the three telephone parts to their last byte.
    void logInReadsFullBuffers()
    {
        // The name's 16 syllables take 32 bytes at two bytes each, and the first telephone part
        // takes 10. Code that looked for a closing zero byte would read on into whatever follows
        // and show it in the boxes.
        scenario({"unterminated=1", "username=가나다라마바사아자차카타파하가나", "tel1=0101234567", "tel2=12"});
        TFrmDariq f;
        logIn(f);
        QCOMPARE(f.messagePanel()->senderNameBox()->text(), QStringLiteral("가나다라마바사아자차카타파하가나"));
        QCOMPARE(f.messagePanel()->senderTelBox(1)->text(), QStringLiteral("0101234567"));
        QCOMPARE(f.messagePanel()->senderTelBox(2)->text(), QStringLiteral("12"));
    }

    void enterInThePasswordBoxLogsIn()
    {
        TFrmDariq f;
        f.logInBar()->userIdBox()->setText(QStringLiteral("test"));
        f.logInBar()->passwordBox()->setText(QStringLiteral("pw"));
        // The key goes straight to the box, so the window need not be shown.
        QTest::keyClick(f.logInBar()->passwordBox(), Qt::Key_Return);
        QVERIFY(f.messagePanel()->sendButton()->isEnabled());
        // Exactly one, so a Return that was handled twice would fail here.
        QCOMPARE(calls(QStringLiteral("UserLogin")).size(), 1);
    }

    // Ten rows, one a duplicate: nine messages on one connection, the balance asked again after.
    void smsRunSendsEachRecipientOnce()
    {
        TFrmDariq f;
        // Row 7 repeats the number of row 3. The first of the two is sent and the later one is
        // left out.
        fill(f, 10, 3, 7);
        logIn(f);
        clearJournal();
        send(f, QStringLiteral("{{성명}}님 안녕하세요"));
        const QStringList sends = calls(QStringLiteral("SMSSend"));
        QCOMPARE(sends.size(), 9);
        // The whole line is compared once, so a swapped or missing argument shows. The number
        // travels in three parts, the name is filled into the message, and 10:28 becomes 102800.
        QCOMPARE(sends.first(), QStringLiteral("SMSSend\t7\t9\t1\t1\ttest\t펠람헬스\tKT-Q4D-MW\t펠람시스템\t010\t2345\t0001\t"
                                               "홍길동\t010\t1234\t5678\t홍길동님 안녕하세요\t20261217\t102800\tout\tout"));
        // The total is 9, not 10, and the numbers run from 1 to 9 without a gap: the duplicate is
        // taken out before counting, not skipped along the way.
        for (int n = 1; n <= 9; ++n)
            QCOMPARE(fields(sends.at(n - 1), 2, 4), QStringLiteral("9\t%1\t%1").arg(n));
        QCOMPARE(callNames().first(), QStringLiteral("SMSConnect"));
        // Index 0 is SMSConnect and 1 to 9 are the sends, so 10 starts the closing calls. The
        // close comes before the new balance check.
        QCOMPARE(callNames().mid(10), (QStringList{"SMSClose", "UserCashCheck"}));
        QStringList expected(10, QStringLiteral("성공"));
        // Index 6 is row 7. No entry carries "+", so the duplicate is unticked just like the rows
        // that were sent.
        expected[6] = QStringLiteral("중복");
        QCOMPARE(results(f), expected);
        QCOMPARE(m_dlg->texts(), QStringList{"전송 요청 완료"});
        QCOMPARE(m_dlg->shown.last().req.type, Dlg::Type::Information);
        QCOMPARE(f.messagePanel()->sentLabel()->text(), QStringLiteral("9"));
        QVERIFY(!f.messagePanel()->sendButton()->isEnabled()); // one run per log-in
        // The list is open for changes again once the run is over.
        QVERIFY(f.recipients()->addButton()->isEnabled());
    }

    // The reservation date is a date box as the desk's: typed in either form after a click it
    // holds the date and goes to the gateway; a text that is no date is said and nothing is sent.
    void sendDateTypedOrRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("way");
        QTest::addColumn<QString>("sentDate"); // "" refused
        using TestSupport::Entry;
        // Tab in the message box before it types a tab into the message: the box is clicked into.
        for (Entry way : {Entry::ClickStart, Entry::ClickEnd, Entry::Call})
            for (const char *typed : {"2026-12-20", "20261220"})
                QTest::addRow("%s, %s", typed, TestSupport::entryName(way)) << QString(typed) << int(way) << "20261220";
        // Dots are not among the accepted forms, although the digits name a real day.
        QTest::addRow("dots") << "2026.12.20" << int(Entry::ClickEnd) << "";
        // The right form but no such month, so the value is checked as well as the pattern.
        QTest::addRow("month 13") << "2026-13-01" << int(Entry::ClickEnd) << "";
    }
    void sendDateTypedOrRefused()
    {
        QFETCH(QString, typed);
        QFETCH(int, way);
        QFETCH(QString, sentDate);
        TFrmDariq f;
        showLoggedIn(f);
        QVERIFY(TestSupport::enterBox(f.messagePanel()->dateBox(), TestSupport::Entry(way)));
        // Typed without clearing the box first: the digits must replace the date proposed at the
        // log-in, whichever way the box was entered.
        QTest::keyClicks(f.messagePanel()->dateBox(), typed);
        send(f, QStringLiteral("안녕하세요"));
        const QStringList sends = calls(QStringLiteral("SMSSend"));
        if (sentDate.isEmpty()) {
            QCOMPARE(m_dlg->texts(), QStringList{Dates::notADateMessage(typed)});
            QCOMPARE(m_dlg->shown.last().req.caption, QStringLiteral("알림"));
            QVERIFY(sends.isEmpty());
            // A refused date does not use up the log-in's one run; the user corrects it and
            // presses Send again.
            QVERIFY(f.messagePanel()->sendButton()->isEnabled());
            return;
        }
        // Typed with or without dashes, the box ends up showing the dashed form.
        QCOMPARE(f.messagePanel()->dateBox()->text(), QStringLiteral("2026-12-20"));
        QCOMPARE(sends.size(), 1);
        QCOMPARE(fields(sends.first(), 17, 17), sentDate);
    }

    // The reservation time proposed at the log-in is typed over however the box is entered.
    void sendTimeTypedOver_data()
    {
        QTest::addColumn<int>("way");
        using TestSupport::Entry;
        // The cursor lands in a different place each way, and typing must overwrite the proposal
        // in all of them.
        for (Entry way : {Entry::ClickStart, Entry::ClickEnd, Entry::Call})
            QTest::addRow("%s", TestSupport::entryName(way)) << int(way);
    }
    void sendTimeTypedOver()
    {
        QFETCH(int, way);
        TFrmDariq f;
        showLoggedIn(f);
        QCOMPARE(f.messagePanel()->timeBox()->text(), QStringLiteral("10:28"));
        QVERIFY(TestSupport::enterBox(f.messagePanel()->timeBox(), TestSupport::Entry(way)));
        QTest::keyClicks(f.messagePanel()->timeBox(), "1430");
        // Four digits fill the box; the colon is passed over and not typed.
        QCOMPARE(f.messagePanel()->timeBox()->text(), QStringLiteral("14:30"));
        send(f, QStringLiteral("안녕하세요"));
        const QStringList sends = calls(QStringLiteral("SMSSend"));
        QCOMPARE(sends.size(), 1);
        // Fields 17 and 18 are the date and the time, with two zeros added for the seconds.
        QCOMPARE(fields(sends.first(), 17, 18), QStringLiteral("20261217\t143000"));
    }

    // The reservation time goes to the gateway only whole, "hh:mm" of a day, in both kinds of
    // run: a time half typed, emptied or past the day's end is said and nothing is called.
    void sendTimeWholeOrRefused_data()
    {
        QTest::addColumn<bool>("lms");
        QTest::addColumn<QString>("typed"); // over the whole box
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("sent"); // "" refused
        QTest::addColumn<QString>("told"); // what was typed, as quoted
        for (bool lms : {false, true}) {
            const char *kind = lms ? "LMS" : "SMS";
            QTest::addRow("%s, one digit", kind) << lms << "7" << "7_:__" << "" << "7";
            // The arrow steps over the empty second digit, so 3 and 0 land behind the colon. The
            // box shows the gap, while the message quotes 7:30 without it.
            QTest::addRow("%s, hour without its zero", kind) << lms << "7>30" << "7_:30" << "" << "7:30";
            QTest::addRow("%s, three digits", kind) << lms << "143" << "14:3_" << "" << "14:3";
            QTest::addRow("%s, emptied", kind) << lms << "" << "__:__" << "" << "";
            // All four places are filled here, so the mask alone is satisfied; only the check
            // against the hours of a day refuses it.
            QTest::addRow("%s, hour 24", kind) << lms << "2400" << "24:00" << "" << "24:00";
            QTest::addRow("%s, minute 60", kind) << lms << "1260" << "12:60" << "" << "12:60";
            // The last minute that is allowed. An SMS carries date and time as two fields and an
            // LMS as one text of 14 digits, hence the two expected forms.
            QTest::addRow("%s, 23:59", kind) << lms << "2359" << "23:59" << (lms ? "20261217235900" : "20261217\t235900")
                                             << "";
        }
    }
    void sendTimeWholeOrRefused()
    {
        QFETCH(bool, lms);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, sent);
        QFETCH(QString, told);
        TFrmDariq f;
        showLoggedIn(f);
        QLineEdit *time = f.messagePanel()->timeBox();
        QVERIFY(TestSupport::enterBox(time, TestSupport::Entry::Call));
        // keyClicks() has nothing to type for an empty text, so the box is emptied with Delete.
        if (typed.isEmpty())
            QTest::keyClick(time, Qt::Key_Delete);
        for (QChar c : typed) // ">" is the Right arrow
            if (c == QLatin1Char('>'))
                QTest::keyClick(time, Qt::Key_Right);
            else
                QTest::keyClicks(time, QString(c));
        // displayText() keeps the blanks of the input mask, which text() would drop, so a
        // half-typed time can be told from a whole one.
        QCOMPARE(time->displayText(), shown);
        send(f, lms ? kLong : QStringLiteral("안녕하세요"));
        if (sent.isEmpty()) {
            const QString how = "시간은 \"07:30\"처럼 네 자리로 입력하세요.";
            // With nothing left to quote, only the instruction is shown.
            QCOMPARE(m_dlg->texts(), QStringList{told.isEmpty() ? how : "'" + told + "'은(는) 올바른 시간이 아닙니다. " + how});
            QCOMPARE(m_dlg->lastCaption(), QStringLiteral("알림"));
            QCOMPARE(calls(), QStringList());
            QVERIFY(f.messagePanel()->sendButton()->isEnabled());
            // The user is left in the box to be corrected, with the log-in's run still unused.
            QVERIFY(time->hasFocus());
            return;
        }
        QCOMPARE(m_dlg->texts(), QStringList{"전송 요청 완료"});
        const QStringList sends = calls(lms ? QStringLiteral("MMSSendDongbo") : QStringLiteral("SMSSend"));
        QCOMPARE(sends.size(), 1);
        // Field 12 of the LMS call is the send time; the SMS call has its date and time in 17 and
        // 18.
        QCOMPARE(lms ? fields(sends.first(), 12, 12) : fields(sends.first(), 17, 18), sent);
    }

    // Recipient 3 of 5 refused and passed over: the connection is closed and opened again.
    void refusedRecipientPassedOver()
    {
        scenario({"SMSSend.3=80"});
        TFrmDariq f;
        fill(f, 5);
        logIn(f);
        clearJournal();
        // Answers the question whether to go on; anything but yes would end the run at recipient
        // 3.
        m_dlg->answer(Dlg::mrYes);
        send(f, QStringLiteral("안녕"));
        QCOMPARE(callNames(), (QStringList{"SMSConnect", "SMSSend", "SMSSend", "SMSSend", "SMSClose", "SMSConnect",
                                           "SMSSend", "SMSSend", "SMSClose", "UserCashCheck"}));
        const QStringList sends = calls(QStringLiteral("SMSSend"));
        // On the new connection the first counter is what is left, 2, and the second starts again
        // at 1, while the third goes on through the whole run and is 4.
        QCOMPARE(fields(sends.at(3), 2, 4), QStringLiteral("2\t1\t4"));
        QCOMPARE(fields(sends.at(4), 2, 4), QStringLiteral("2\t2\t5"));
        QCOMPARE(m_dlg->shown.first().req.text, QStringLiteral("이동통사 번호 이상\r\r계속 진행 할까요?"));
        QCOMPARE(m_dlg->shown.first().req.buttons, Dlg::Yes | Dlg::No);
        QCOMPARE(results(f), (QStringList{"성공", "성공", "실패", "성공", "성공"}));
        // The label counts the recipients dealt with, including the refused one, so it reads 5
        // although only four succeeded.
        QCOMPARE(f.messagePanel()->sentLabel()->text(), QStringLiteral("5"));
        QCOMPARE(m_dlg->lastText(), QStringLiteral("전송 요청 완료"));
    }

    void smsRunBrokenOff_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("reply");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("rows");
        // Code 67 stops the run without a question. The failed row and those behind it stay
        // ticked, so they are still chosen for a later run.
        QTest::addRow("67 on the first") << "SMSSend.1=67" << int(Dlg::mrOk) << QStringList{"잔액부족", kStopped}
                                         << QStringList{"진행 중단", "전송 중단"} << QStringList{"실패+", "준비+", "준비+"};
        // Code 90 asks first, and the no ends the run. The refusing recipient is unticked, the one
        // not reached stays ticked.
        QTest::addRow("90 answered no") << "SMSSend.2=90" << int(Dlg::mrNo)
                                        << QStringList{"수신거부 전화번호\r\r계속 진행 할까요?", kStopped}
                                        << QStringList{"알림", "전송 중단"} << QStringList{"성공", "거부", "준비+"};
    }
    void smsRunBrokenOff()
    {
        QFETCH(QString, answer);
        QFETCH(int, reply);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, rows);
        scenario({answer});
        TFrmDariq f;
        fill(f, 3);
        logIn(f);
        clearJournal();
        m_dlg->answer(reply);
        send(f, QStringLiteral("안녕"));
        QCOMPARE(m_dlg->texts(), texts);
        QStringList shownCaptions;
        for (const auto &s : m_dlg->shown)
            shownCaptions << s.req.caption;
        QCOMPARE(shownCaptions, captions);
        QCOMPARE(results(f), rows);
        // The connection is closed, then the balance is read again.
        QCOMPARE(callNames().mid(callNames().size() - 2), (QStringList{"SMSClose", "UserCashCheck"}));
        QVERIFY(!f.messagePanel()->sendButton()->isEnabled());
    }

    // As many recipients as the balance pays for go out; one more asks the balance again first.
    void balanceDecidesTheRun_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("calls");
        // 38 / 19 = 2, so two recipients take the balance to exactly nothing and are still
        // allowed.
        QTest::addRow("affordable") << 2 << QStringList{"SMSConnect", "SMSSend", "SMSSend", "SMSClose", "UserCashCheck"};
        // Three would cost 57. The fresh balance is still 38, so no connection is opened.
        QTest::addRow("one too many") << 3 << QStringList{"UserCashCheck"};
    }
    void balanceDecidesTheRun()
    {
        QFETCH(int, n);
        // Hides the member function calls() here too, so callNames() does the reading.
        QFETCH(QStringList, calls);
        scenario({"balance=38"});
        TFrmDariq f;
        fill(f, n);
        logIn(f);
        QCOMPARE(f.logInBar()->countBox()->text(), QStringLiteral("2"));
        clearJournal();
        send(f, QStringLiteral("안녕"));
        QCOMPARE(callNames(), calls);
        if (n == 3) {
            QCOMPARE(m_dlg->texts(), QStringList{"잔액이 부족합니다.\r\r요금을 충전하고 발송하세요"});
            // Nothing was sent, so the user can shorten the list and press Send again under the
            // same log-in.
            QVERIFY(f.messagePanel()->sendButton()->isEnabled());
        }
    }

    // LMS chosen by hand for a short message: it goes out as an SMS.
    void shortLmsGoesAsSms()
    {
        TFrmDariq f;
        fill(f, 1);
        logIn(f);
        clearJournal();
        f.messagePanel()->messageBox()->setPlainText(QStringLiteral("안녕"));
        // Set after the text, so the choice by hand is the last one made; send() has no room for
        // this step between typing and pressing.
        f.messagePanel()->lmsButton()->setChecked(true);
        f.messagePanel()->sendButton()->click();
        QTRY_VERIFY(!f.sendRunning());
        // The window itself has switched back to SMS, so what it shows agrees with what was sent.
        QVERIFY(!f.messagePanel()->isLms());
        QCOMPARE(callNames(), (QStringList{"SMSConnect", "SMSSend", "SMSClose", "UserCashCheck"}));
        QCOMPARE(m_dlg->texts(), QStringList{"전송 요청 완료"});
    }

    // One recipient's filled text over 90 bytes: nobody gets anything.
    void tooLongForOneRecipientSendsNothing()
    {
        TFrmDariq f;
        // The names differ in length: 2 bytes against 20. The 40 syllables add 80, giving 82 for
        // the first recipient, which fits, and 100 for the second, which does not.
        QList<CustList::Row> rows{listRow(QStringLiteral("김"), QStringLiteral("010-2345-0001")),
                                  listRow(QStringLiteral("가나다라마바사아자차"), QStringLiteral("010-2345-0002"))};
        f.LoadCustList(rows);
        logIn(f);
        clearJournal();
        // Unfilled, the text is 8 + 80 = 88 bytes and so still counts as an SMS; only the filled
        // text shows the excess.
        send(f, QStringLiteral("{{성명}}") + QString(40, QChar(0xAC00)));
        QCOMPARE(m_dlg->texts(), QStringList{"[2] 번 고객 메세지 길이 초과 "});
        // Not even a connection: all the filled texts are measured before the first call,
        // otherwise recipient 1 would already have the message.
        QVERIFY(calls().isEmpty());
        QVERIFY(f.messagePanel()->sendButton()->isEnabled());
        QCOMPARE(results(f), (QStringList{"준비+", "준비+"}));
    }

    void lmsFlags_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("flags");
        // The first flag marks the first call on a connection and the second the last, so a single
        // recipient carries both.
        QTest::addRow("one") << 1 << QStringList{"1\t1"};
        QTest::addRow("three") << 3 << QStringList{"1\t0", "0\t0", "0\t1"};
    }
    void lmsFlags()
    {
        QFETCH(int, n);
        QFETCH(QStringList, flags);
        TFrmDariq f;
        fill(f, n);
        logIn(f);
        clearJournal();
        send(f, QStringLiteral("{{성명}}님 ") + kLong);
        QVERIFY(f.messagePanel()->isLms());
        const QStringList sends = calls(QStringLiteral("MMSSendDongbo"));
        QStringList seen;
        for (const QString &s : sends)
            seen << fields(s, 2, 3);
        QCOMPARE(seen, flags);
        // Unlike the SMS call, the numbers go out joined without dashes and the recipient's index
        // is padded to six digits.
        QCOMPARE(sends.first(), QStringLiteral("MMSSendDongbo\t9\t%1\t000001\tD\ttest\tKT-Q4D-MW\t01023450001\t01012345678\t"
                                               "홍길동\t홍길동님 %2\t20261217102800\t0\t0\t0\tout")
                                    .arg(flags.first(), kLong));
        QCOMPARE(callNames().first(), QStringLiteral("MMSConnect"));
        QCOMPARE(callNames().mid(callNames().size() - 2), (QStringList{"MMSClose", "UserCashCheck"}));
        // The count follows the kind of message: the same balance stood for 100 SMS at 19.
        QCOMPARE(f.logInBar()->countBox()->text(), QStringLiteral("38")); // 1,900 / 50
        QCOMPARE(m_dlg->texts(), QStringList{"전송 요청 완료"});
    }

    // The gateway reads MMSSendDongbo's arguments by its own table: sixteen of them, the send
    // date and time one text of 14 digits. The stand-in declares that table on its own and
    // notes every text out of form, so a call the program builds differently shows here.
    void lmsCallsHaveTheGatewaysForm()
    {
        TFrmDariq f;
        fill(f, 3);
        logIn(f);
        clearJournal();
        send(f, QStringLiteral("{{성명}}님 ") + kLong);
        // The offending lines themselves are printed when the check fails.
        QVERIFY2(calls(QStringLiteral("form")).isEmpty(), qPrintable(calls(QStringLiteral("form")).join('\n')));
        const QStringList sends = calls(QStringLiteral("MMSSendDongbo"));
        QCOMPARE(sends.size(), 3);
        const QRegularExpression fourteenDigits(QStringLiteral("^\\d{14}$"));
        for (const QString &s : sends) {
            // The call's name is cut off, so these indexes are one lower than those used with
            // fields(): 11 here is field 12 there.
            const QStringList args = s.split('\t').mid(1);
            QCOMPARE(args.size(), 16);
            QVERIFY2(fourteenDigits.match(args.at(11)).hasMatch(), qPrintable(args.at(11)));
            QCOMPARE(args.at(11), QStringLiteral("20261217102800"));
            QCOMPARE(args.mid(12), (QStringList{"0", "0", "0", "out"}));
        }
        QCOMPARE(results(f), (QStringList{"성공", "성공", "성공"}));
        QCOMPARE(m_dlg->texts(), QStringList{"전송 요청 완료"});
    }

    // What the gateway gets fits its fields: the long name and the text filled past 1,000
    // characters are cut, and a number with a five-digit middle part is not sent at all.
    void lmsRunFitsTheGatewaysFields()
    {
        TFrmDariq f;
        // Eleven syllables, one more than the name field takes.
        const QString eleven = QStringLiteral("가나다라마바사아자차카");
        f.LoadCustList({listRow(eleven, QStringLiteral("010-2345-0001")), listRow(QStringLiteral("회원2"), QStringLiteral("010-23456-7890")),
                        listRow(QStringLiteral("회원3"), QStringLiteral("010-2345-0003"))});
        logIn(f);
        clearJournal();
        // The placeholder is 6 characters, so the text is exactly 1000 before filling. The first
        // name makes it 11 + 994 = 1005, and five are cut from the end.
        send(f, QStringLiteral("{{성명}}") + QString(994, QChar(0xAC00)));
        QVERIFY2(calls(QStringLiteral("form")).isEmpty(), qPrintable(calls(QStringLiteral("form")).join('\n')));
        const QStringList sends = calls(QStringLiteral("MMSSendDongbo"));
        QCOMPARE(sends.size(), 2);
        const QStringList first = sends.first().split('\t');
        QCOMPARE(first.at(10), eleven.left(10));
        QCOMPARE(first.at(11).size(), 1000);
        // The message still has all eleven syllables, so the name is shortened only for its own
        // field and not before it is filled in.
        QVERIFY(first.at(11).startsWith(eleven));
        // The second send belongs to row 3; the number passed over did not stop the run or raise a
        // question.
        QCOMPARE(sends.last().split('\t').at(8), QStringLiteral("01023450003"));
        QCOMPARE(results(f), (QStringList{"성공", "불가", "성공"}));
    }

    void lmsRunBrokenOff_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("captions");
        // A call that fails closes the connection and tells the user the run stopped.
        QTest::addRow("call fails") << "MMSSendDongbo.2=0" << QStringList{"호출 실패", kStopped}
                                    << QStringList{"전송 함수 오류", "전송 중단"};
        // With .result the call succeeds and the code comes back through its last argument, a
        // different path in the program with its own caption.
        QTest::addRow("result 67") << "MMSSendDongbo.result.2=67" << QStringList{"잔액부족", kStopped}
                                   << QStringList{"전송 실패", "전송 중단"};
    }
    void lmsRunBrokenOff()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, captions);
        scenario({answer});
        TFrmDariq f;
        fill(f, 3);
        logIn(f);
        clearJournal();
        send(f, kLong);
        QCOMPARE(m_dlg->texts(), texts);
        // Reading two entries is in range because the comparison of texts above has already left
        // the test if there were not two.
        QCOMPARE((QStringList{m_dlg->shown.at(0).req.caption, m_dlg->shown.at(1).req.caption}), captions);
        QCOMPARE(callNames(), (QStringList{"MMSConnect", "MMSSendDongbo", "MMSSendDongbo", "MMSClose", "UserCashCheck"}));
        // Neither cause asks whether to go on. Row 2 stays ticked as failed and row 3 as not
        // reached.
        QCOMPARE(results(f), (QStringList{"성공", "실패+", "준비+"}));
    }

    void lmsRecipientPassedOver()
    {
        // The same code as in the SMS test, but the LMS library's table gives it another text.
        scenario({"MMSSendDongbo.result.2=80"});
        TFrmDariq f;
        fill(f, 3);
        logIn(f);
        clearJournal();
        m_dlg->answer(Dlg::mrYes);
        send(f, kLong);
        // As with SMS, the refusal costs a new connection, so the flags start afresh there.
        QCOMPARE(callNames(), (QStringList{"MMSConnect", "MMSSendDongbo", "MMSSendDongbo", "MMSClose", "MMSConnect",
                                           "MMSSendDongbo", "MMSClose", "UserCashCheck"}));
        // The last recipient alone on the new connection: both flags, index 3.
        QCOMPARE(fields(calls(QStringLiteral("MMSSendDongbo")).last(), 2, 4), QStringLiteral("1\t1\t000003"));
        QCOMPARE(m_dlg->shown.first().req.text, QStringLiteral("전화번호 이상\r\r계속 진행 할까요?"));
        QCOMPARE(results(f), (QStringList{"성공", "실패", "성공"}));
    }

    // Closing between two recipients: the connection is closed and nothing more is sent.
    void closingStopsTheRunFirst()
    {
        // On the heap because the window deletes itself after closing; the QPointer turns null
        // when it does.
        QPointer<TFrmDariq> f = new TFrmDariq;
        fill(*f, 3);
        logIn(*f);
        clearJournal();
        QSignalSpy closed(f.data(), &TSendForm::closedByUser);
        f->messagePanel()->messageBox()->setPlainText(QStringLiteral("안녕"));
        f->messagePanel()->sendButton()->click();
        // The click has only started the run: the connection is open and the first send waits for
        // the event loop, which is the gap this test closes the window in.
        QVERIFY(f->sendRunning());
        QVERIFY(f->close());
        QCOMPARE(closed.size(), 1);
        // The end of the run and the deletion both need events to be processed, so this has to be
        // a waiting check.
        QTRY_VERIFY(f.isNull());
        // The connection is still given back, but the balance is not asked again and no stop
        // message appears, as the window is going away.
        QCOMPARE(callNames(), (QStringList{"SMSConnect", "SMSClose"}));
        QVERIFY(m_dlg->shown.isEmpty());
    }

    // Closing while the run asks whether to go on: the run ends after the answer, then the window.
    void closingDuringAQuestion()
    {
        scenario({"SMSSend.2=80"});
        QPointer<TFrmDariq> f = new TFrmDariq;
        fill(*f, 4);
        logIn(*f);
        clearJournal();
        QSignalSpy closed(f.data(), &TSendForm::closedByUser);
        // Runs in place of the message box, in the middle of the send of recipient 2, so close()
        // arrives while the run is still on the stack. The window must not be destroyed before
        // this returns.
        m_dlg->onMessage = [&](const Dlg::Request &) {
            f->close();
            return int(Dlg::mrYes);
        };
        f->messagePanel()->messageBox()->setPlainText(QStringLiteral("안녕"));
        f->messagePanel()->sendButton()->click();
        QTRY_VERIFY(f.isNull());
        QCOMPARE(closed.size(), 1);
        // The answer was yes, yet no third send and no new connection follow: the pending close
        // outweighs it.
        QCOMPARE(callNames(), (QStringList{"SMSConnect", "SMSSend", "SMSSend", "SMSClose"}));
        QCOMPARE(m_dlg->shown.size(), 1);
    }

    // A list handed over during a run waits for it; then it replaces the window.
    void channelMessageWaitsForTheRun()
    {
        // Set before the main window is built and outliving it, so what the program puts in the
        // runtime folder lands in the temporary home.
        TestSupport::ScopedEnv runtime("XDG_RUNTIME_DIR", m_home->path().toUtf8());
        scenario({"SMSSend.2=90"});
        TFrmBrisquel main({QStringLiteral("0")});
        // Called directly, since the window is not shown here; the group window exists afterwards.
        main.FormActivate();
        TFrmDariq *f = main.groupForm();
        QVERIFY(f);
        fill(*f, 3);
        logIn(*f);
        m_dlg->onMessage = [&](const Dlg::Request &req) {
            // Only the question hands the list over. The stop message comes through here as well
            // and would otherwise deliver it a second time.
            if (req.buttons == (Dlg::Yes | Dlg::No))
                main.ssVeskIPCTextMsgRecieved(QStringLiteral("고객;010-2345-6789"));
            // No ends the run after recipient 2, and the waiting list can then be taken up.
            return int(Dlg::mrNo);
        };
        f->messagePanel()->messageBox()->setPlainText(QStringLiteral("안녕"));
        f->messagePanel()->sendButton()->click();
        // From here on f must not be used: the group window it points to has been replaced.
        QTRY_VERIFY(main.singleForm());
        QVERIFY(!main.groupForm());
        // The first dialog is the question itself; after it comes only the stop message.
        QCOMPARE(m_dlg->texts().mid(1), (QStringList{kStopped}));
        QCOMPARE(calls(QStringLiteral("SMSSend")).size(), 2);
        QCOMPARE(main.singleForm()->edtCustName->text(), QStringLiteral("고객"));
    }
};

// Supplies main() with the QApplication the widgets need. The moc output is included below because
// the class is declared in a source file and not in a header.
QTEST_MAIN(TestDariqSend)
#include "tst_dariqsend.moc"
