// The single-message window against the stand-in gateway: the kind of a message, the checks
// before sending, the SMS with its balance and the LMS or MMS with its picture.
#include "Pictures.h"
#include "TestSupport.h"
#include "common/IniFile.h"
#include "sms/SingleSend.h"
#include "sms/dariqconst.h"
#include "sms/uDariqOnece.h"
#include "sms/uNumIntEdit.h"
#include "sms/uPreView.h"
#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace TestSupport;

class TestDariqOnece : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<ScriptedDialogs> m_dlg;
    QString m_journal, m_scenario;

    // Replaces the whole scenario, since the file is truncated. A test that still needs the
    // balance and price from init() has to repeat them, as smsRefusals() does.
    void scenario(const QString &lines)
    {
        QFile f(m_scenario);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.toUtf8());
    }
    // The gateway calls made, without the loading lines.
    QStringList calls() const
    {
        // A journal that cannot be opened counts as no calls rather than as a failure, so tests
        // that expect an empty list also work when no journal was written.
        QFile f(m_journal);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList out;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!line.startsWith(QLatin1String("load")))
                out << line;
        return out;
    }
    // The fields of a journal line are separated by tabs, and the first is the function's name:
    // "UserCashCheck", a tab, "test" and so on gives "UserCashCheck".
    QStringList callNames() const
    {
        QStringList names;
        for (const QString &c : calls())
            names << c.section(QLatin1Char('\t'), 0, 0);
        return names;
    }
    // Fills the form so that it passes every check before sending; tests then blank or change
    // single parts of it. The message of two syllables is 4 bytes, which makes it an SMS.
    static void fill(TFrmDariqOnece &f)
    {
        f.edtUserName->setText(QStringLiteral("펠람헬스"));
        f.edtSenderTel1->setText(QStringLiteral("010"));
        f.edtSenderTel2->setText(QStringLiteral("1234"));
        f.edtSenderTel3->setText(QStringLiteral("5678"));
        f.edtUserId->setText(QStringLiteral("test"));
        f.edtCustName->setText(QStringLiteral("고객"));
        f.edtCustTel1->setText(QStringLiteral("010"));
        f.edtCustTel2->setText(QStringLiteral("2345"));
        f.edtCustTel3->setText(QStringLiteral("6789"));
        f.edtMessage->setPlainText(QStringLiteral("안녕"));
    }
    QString picture(const QString &name) const { return m_home->file(name); }

private slots:
    // The variables and the ini file have to be in place before a test builds its window, which
    // loads the libraries from there. With 1000 as the balance and 19 as the price, one SMS leaves
    // 981.
    void init()
    {
        m_home = std::make_unique<TempHome>();
        m_dlg = std::make_unique<ScriptedDialogs>();
        m_journal = m_home->file(QStringLiteral("journal.txt"));
        m_scenario = m_home->file(QStringLiteral("scenario.txt"));
        qputenv("DARIQ_STANDIN_JOURNAL", m_journal.toUtf8());
        qputenv("DARIQ_STANDIN_SCENARIO", m_scenario.toUtf8());
        scenario(QStringLiteral("balance=1000\nprice=19\n"));
        SendIniFileName = m_home->file(QStringLiteral("brisquel.ini"));
        IniFile ini(SendIniFileName);
        ini.writeString("GATEWAY", "SmsLibrary", builtProgram(QStringLiteral("tests/sms/standin/libdariq.so")));
        ini.writeString("GATEWAY", "MmsLibrary", builtProgram(QStringLiteral("tests/sms/standin/libdariqms.so")));
        // This code comes back as an argument in the expected journal lines.
        ini.writeString("GATEWAY", "ClientCode", "C123");
    }

    // The telephone parts, filled as the desk hands a member over, are typed over however they
    // are entered.
    void telephonePartsTypedOver_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("way");
        // Six boxes entered in four ways give 24 rows. The way travels through the table as an int
        // and is turned back into an Entry by the test.
        for (const char *box : {"edtSenderTel1", "edtSenderTel2", "edtSenderTel3", "edtCustTel1", "edtCustTel2", "edtCustTel3"})
            for (Entry way : {Entry::Tab, Entry::ClickStart, Entry::ClickEnd, Entry::Call})
                QTest::addRow("%s, %s", box, entryName(way)) << QString(box) << int(way);
    }
    // Every box is filled beforehand, so the typed digits must take the place of the old ones. If
    // entering a box did not select its text, the digits would be added to the old part or stopped
    // by the box's length limit.
    void telephonePartsTypedOver()
    {
        QFETCH(QString, box);
        QFETCH(int, way);
        TFrmDariqOnece f;
        fill(f);
        QVERIFY(bringUp(&f));
        const QHash<QString, QLineEdit *> boxes{{"edtSenderTel1", f.edtSenderTel1}, {"edtSenderTel2", f.edtSenderTel2},
                                                {"edtSenderTel3", f.edtSenderTel3}, {"edtCustTel1", f.edtCustTel1},
                                                {"edtCustTel2", f.edtCustTel2}, {"edtCustTel3", f.edtCustTel3}};
        QLineEdit *e = boxes.value(box);
        // A box for three digits gets 011 and the others get 9876. Neither is a value that fill()
        // sets, so finding it in the box proves that it was typed.
        const QString typed = e->maxLength() == 3 ? QStringLiteral("011") : QStringLiteral("9876");
        QVERIFY(enterBox(e, Entry(way)));
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), typed);
    }
    // Environment variables belong to the whole process, so they are removed here or they would go
    // on naming files of a home folder that is gone.
    void cleanup()
    {
        qunsetenv("DARIQ_STANDIN_JOURNAL");
        qunsetenv("DARIQ_STANDIN_SCENARIO");
        m_dlg.reset();
        m_home.reset();
        SendIniFileName.clear();
    }

    // The rows stand on both sides of the limit: 45 x 2 = 90 bytes is the longest SMS, and one
    // Latin letter more makes 91 and an LMS. A picture makes the message an MMS whatever its
    // length.
    void kindFollowsTheMessage_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("kind");
        const QString ninety = QString(45, QChar(0xD55C)); // 45 Hangul syllables: 90 bytes
        QTest::addRow("90 bytes") << ninety << false << "SMS";
        QTest::addRow("91 bytes") << ninety + QLatin1Char('a') << false << "LMS";
        QTest::addRow("short with a picture") << QStringLiteral("a") << true << "MMS";
        QTest::addRow("long with a picture") << ninety + ninety << true << "MMS";
    }
    void kindFollowsTheMessage()
    {
        QFETCH(QString, message);
        QFETCH(bool, picture);
        QFETCH(QString, kind);
        TFrmDariqOnece f;
        // The path need not lead to a file, since the text of the box alone decides the kind.
        f.edtImgFile->setText(picture ? QStringLiteral("/x.jpg") : QString());
        f.edtMessage->setPlainText(message);
        QCOMPARE(f.kind(), kind);
        // The way back: without the picture and with a short text, the kind must return to SMS
        // from whatever the row had made it.
        f.edtImgFile->clear();
        f.edtMessage->setPlainText(QStringLiteral("a"));
        QCOMPARE(f.kind(), QStringLiteral("SMS"));
    }

    // The last row blanks a sender part, the id and a recipient part together. Only the
    // recipient's message appears, so that check comes before the other two, and a send stops at
    // the first thing missing.
    void checksBeforeSending_data()
    {
        QTest::addColumn<QStringList>("blank");
        QTest::addColumn<QString>("text");
        QTest::addRow("message") << QStringList{"edtMessage"} << "메세지 내용을 입력하세요.";
        QTest::addRow("recipient name, blanks only") << QStringList{"edtCustName"} << "받는사람 성명를 입력하세요.";
        QTest::addRow("recipient middle part") << QStringList{"edtCustTel2"} << "받는 사람 전화번호를 올바르게 입력하세요.";
        QTest::addRow("id") << QStringList{"edtUserId"} << "아이디를 입력하세요";
        QTest::addRow("sender name") << QStringList{"edtUserName"} << "보내는 사람 성명를 입력하세요";
        QTest::addRow("sender last part") << QStringList{"edtSenderTel3"} << "보내는 사람 전화번호를 올바르게 입력하세요";
        QTest::addRow("the first check wins") << QStringList{"edtSenderTel1", "edtUserId", "edtCustTel1"}
                                              << "받는 사람 전화번호를 올바르게 입력하세요.";
    }
    void checksBeforeSending()
    {
        QFETCH(QStringList, blank);
        QFETCH(QString, text);
        TFrmDariqOnece f;
        fill(f);
        const QHash<QString, QLineEdit *> boxes{{"edtCustName", f.edtCustName}, {"edtCustTel1", f.edtCustTel1},
                                                {"edtCustTel2", f.edtCustTel2}, {"edtUserId", f.edtUserId},
                                                {"edtUserName", f.edtUserName}, {"edtSenderTel1", f.edtSenderTel1},
                                                {"edtSenderTel3", f.edtSenderTel3}};
        // The message box is no QLineEdit, so it is handled apart from the map. It, the names and
        // the id get blanks instead of being emptied, which shows that blanks alone count as
        // missing; the telephone parts are emptied.
        for (const QString &name : blank) {
            if (name == QLatin1String("edtMessage"))
                f.edtMessage->setPlainText(QStringLiteral("  \n "));
            else
                boxes[name]->setText(name.contains(QLatin1String("Tel")) ? QString() : QStringLiteral("  "));
        }
        f.btnSend->click();
        QCOMPARE(m_dlg->lastText(), text);
        QCOMPARE(m_dlg->lastCaption(), QStringLiteral("알림"));
        // Not even the balance was asked for: these checks come before any gateway call.
        QVERIFY(calls().isEmpty());
    }

    // The first send asks for the balance and the price; after that the window does the sum
    // itself. 1000 - 19 = 981 after the first message, and 981 - 19 = 962 after the second.
    void smsQueriesTheBalanceOnceThenCountsDown()
    {
        TFrmDariqOnece f;
        QVERIFY(f.btnSend->isEnabled());
        fill(f);
        f.btnSend->click();
        // If a dialog stopped the send, its text is printed as the reason for the failure.
        QVERIFY2(m_dlg->shown.isEmpty(), qPrintable(m_dlg->lastText()));
        QCOMPARE(calls(), (QStringList{
                              "UserCashCheck\ttest\tC123\t0\tout\tout",
                              "SMSUnitSend\ttest\t펠람헬스\tC123\t펠람시스템\t010\t1234\t5678\t고객\t010\t2345\t6789\t안녕"
                              "\t00000000\t000000\t1"}));
        QCOMPARE(f.dspCurrent->Value(), 981);
        QCOMPARE(f.StatusPanels[2]->text(), QStringLiteral("[고객] 성공"));
        f.btnSend->click(); // sends again, without asking the balance
        QCOMPARE(callNames(), (QStringList{"UserCashCheck", "SMSUnitSend", "SMSUnitSend"}));
        QCOMPARE(f.dspCurrent->Value(), 962);
    }

    // The calls column shows how far each send got: no call at all, the balance query alone, or
    // the query and the send. The balance column is what the window shows afterwards: 0 where no
    // query succeeded, and the full 1000 after a refused send, because the price is taken off only
    // on success.
    void smsRefusals_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("balance");
        // One short of the price, so the send stops after the query.
        QTest::addRow("balance below the price") << "balance=18\nprice=19\n" << "안녕"
                                                 << "잔액이 부족합니다.\r\r요금을 충전하고 발송하세요" << "알림"
                                                 << QStringList{"UserCashCheck"} << "" << 18;
        QTest::addRow("balance query refused") << "UserCashCheck=67\n" << "안녕" << SmsResultText(67) << "알림"
                                               << QStringList{"UserCashCheck"} << "" << 0;
        QTest::addRow("send refused") << "SMSUnitSend=80\n" << "안녕" << SmsResultText(80) << "알림"
                                      << QStringList{"UserCashCheck", "SMSUnitSend"} << "[고객] 실패" << 1000;
        // 46 syllables are 92 bytes. The message is refused before the gateway is asked anything.
        QTest::addRow("over 90 bytes as SMS") << "" << QString(46, QChar(0xD55C))
                                              << "메세지가 90바이트를 초과 하였습니다.\r\nMMS로 전송하세요."
                                              << "메세지 길이 오류" << QStringList{} << "" << 0;
    }
    void smsRefusals()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, message);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(QStringList, calls);
        QFETCH(QString, panel);
        QFETCH(int, balance);
        // The row's lines come after the defaults and win over them, so "balance=18" replaces the
        // 1000. The fetched string named scenario hides the member function, hence this->.
        this->scenario(QStringLiteral("balance=1000\nprice=19\n") + scenario);
        TFrmDariqOnece f;
        fill(f);
        f.edtMessage->setPlainText(message);
        // Has to follow the text: setting the text picks the kind by itself, here LMS for the 92
        // bytes, and would undo a choice made earlier.
        f.gubunSms->setChecked(true); // the kind as the user set it last
        f.btnSend->click();
        QCOMPARE(m_dlg->lastText(), text);
        QCOMPARE(m_dlg->lastCaption(), caption);
        QCOMPARE(callNames(), calls);
        QCOMPARE(f.StatusPanels[2]->text(), panel);
        QCOMPARE(f.dspCurrent->Value(), balance);
        // After refusing the long SMS, the window has changed the kind to LMS.
        if (caption == QLatin1String("메세지 길이 오류"))
            QCOMPARE(f.kind(), QStringLiteral("LMS"));
    }

    // The length wins over the button: a text of 4 bytes marked LMS goes out through the SMS
    // function, with its balance query.
    void shortLmsGoesAsSms()
    {
        TFrmDariqOnece f;
        fill(f);
        f.gubunLms->setChecked(true);
        f.btnSend->click();
        QCOMPARE(callNames(), (QStringList{"UserCashCheck", "SMSUnitSend"}));
    }

    // Both limits include their own value: 20,000 bytes and 176 x 144 still go, while one byte or
    // one pixel more is refused. -1 in the bytes column asks for no particular file size.
    void pictureLimits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QString>("caption"); // of the refusal; empty when the picture goes
        QTest::addRow("20,000 bytes, 176 x 144") << "jpeg" << QSize(176, 144) << 20000 << "";
        QTest::addRow("20,001 bytes") << "jpeg" << QSize(176, 144) << 20001 << "파일 크기 오류";
        QTest::addRow("177 x 144") << "jpeg" << QSize(177, 144) << -1 << "이미지 크기 오류";
        QTest::addRow("176 x 145") << "jpeg" << QSize(176, 145) << -1 << "이미지 크기 오류";
        QTest::addRow("a PNG named .jpg") << "png" << QSize(100, 100) << -1 << "알림";
        QTest::addRow("missing") << "none" << QSize() << -1 << "파일 크기 오류";
    }
    void pictureLimits()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        QFETCH(int, bytes);
        QFETCH(QString, caption);
        const QString path = picture(QStringLiteral("사진.jpg"));
        if (kind == QLatin1String("jpeg"))
            QVERIFY(writeJpeg(path, size, bytes));
        else if (kind == QLatin1String("png"))
            QVERIFY(writePng(path, size));
        // Makes sure that the picture really has the size the row asks for; otherwise the rows for
        // 20,000 and 20,001 bytes would prove nothing.
        if (bytes > 0)
            QCOMPARE(QFileInfo(path).size(), qint64(bytes));
        // The row's own numbers predict the answer: -1 is below 20000 as well, so only the picture
        // of 20,001 bytes and the missing file fail.
        QCOMPARE(SingleSend::ImageFileFits(path), bytes <= 20000 && kind != QLatin1String("none"));
        // The PNG fails here although its 100 x 100 pixels are within the limits, because only a
        // JPEG passes. The window reports it under the general caption, not as a wrong picture
        // size.
        QCOMPARE(SingleSend::ImageSizeFits(path), kind == QLatin1String("jpeg") && size.width() <= 176 && size.height() <= 144);

        TFrmDariqOnece f;
        fill(f);
        f.edtImgFile->setText(path);
        QCOMPARE(f.kind(), QStringLiteral("MMS"));
        f.btnSend->click();
        if (caption.isEmpty()) {
            QVERIFY2(m_dlg->shown.isEmpty(), qPrintable(m_dlg->lastText()));
            // One call and no balance query. The telephone parts are joined without hyphens, the
            // recipient's number first and the sender's after it.
            QCOMPARE(calls(), (QStringList{"MMSSend\t00001\tD\ttest\tC123\t01023456789\t01012345678\t고객\t안녕"
                                           "\t00000000000000\t" + path + "\t0\t0\tout"}));
            QCOMPARE(f.StatusPanels[2]->text(), QStringLiteral("[01023456789] 전송 성공"));
        } else {
            QCOMPARE(m_dlg->lastCaption(), caption);
            QVERIFY(calls().isEmpty());
        }
    }

    // "MMSSend.result=67" lets the call succeed with a refusal as its answer, and "MMSSend=0"
    // makes the call itself fail. The panel reads the same for both, so the dialog is what tells
    // them apart.
    void mmsOutcomes_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("panel");
        QTest::addRow("sent") << "" << "" << "" << "[01023456789] 전송 성공";
        QTest::addRow("refused") << "MMSSend.result=67\n" << MmsResultText(67) << "알림" << "[01023456789] 전송 실패";
        QTest::addRow("the call failed") << "MMSSend=0\n" << "호출 실패" << "전송 함수 오류" << "[01023456789] 전송 실패";
    }
    void mmsOutcomes()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(QString, panel);
        // Takes the balance and the price out of the scenario as well; an LMS asks for neither.
        this->scenario(scenario);
        TFrmDariqOnece f;
        // Shown at the start, because the panel is measured at the end and has its real size only
        // once the window is laid out.
        f.show();
        fill(f);
        // Five syllables, a space and fifty syllables: 10 + 1 + 100 = 111 bytes, above the 90 of
        // an SMS.
        const QString lms = QStringLiteral("안녕하세요 ") + QString(50, QChar(0xAC00));
        f.edtMessage->setPlainText(lms); // an LMS: no picture
        QCOMPARE(f.kind(), QStringLiteral("LMS"));
        f.btnSend->click();
        QCOMPARE(calls().size(), 1);
        // Skips the function's name and seven arguments and takes the next three: the text, the
        // zeros and the picture's path, which is empty for an LMS.
        QCOMPARE(calls().first().split(QLatin1Char('\t')).mid(8, 3), (QStringList{lms, "00000000000000", ""}));
        QCOMPARE(m_dlg->lastText(), text);
        QCOMPARE(m_dlg->lastCaption(), caption);
        QCOMPARE(f.StatusPanels[2]->text(), panel);
        QCOMPARE(f.dspCurrent->Value(), 0); // LMS and MMS leave the balance alone
        // Shown whole, on one line.
        QApplication::processEvents();
        const QLabel *outcome = f.StatusPanels[2];
        QVERIFY(!outcome->wordWrap());
        // contentsRect() leaves out the frame and margins, so the comparison is with the room the
        // text really has. The width is printed if it is too small.
        QVERIFY2(outcome->fontMetrics().horizontalAdvance(panel) <= outcome->contentsRect().width(),
                 qPrintable(QString::number(outcome->contentsRect().width())));
        QVERIFY(outcome->fontMetrics().height() <= outcome->contentsRect().height());
    }

    void attachThroughThePreview()
    {
        // b.jpg will hold a PNG under a JPEG's name, so its refusal shows that the contents are
        // judged and not the extension.
        const QString jpeg = picture(QStringLiteral("a.jpg")), png = picture(QStringLiteral("b.jpg"));
        QVERIFY(writeJpeg(jpeg, QSize(176, 144)));
        QVERIFY(writePng(png, QSize(10, 10)));
        ModalScript modal;
        int answer = QDialog::Rejected;
        // The handler captures answer by reference, so each opening gets the value set at that
        // time. A preview without a picture is rejected in any case, so an accepted one also
        // proves that the picture was loaded and shown.
        modal.on(QStringLiteral("FrmPreView"), [&](QDialog *d) {
            auto *p = qobject_cast<TFrmPreView *>(d);
            return p && !p->Image->pixmap().isNull() ? answer : QDialog::Rejected;
        });
        TFrmDariqOnece f;
        m_dlg->answerFile(jpeg);
        f.btnImgFile->click(); // looked at, not taken
        QCOMPARE(f.edtImgFile->text(), QString());
        answer = QDialog::Accepted;
        m_dlg->answerFile(jpeg);
        f.btnImgFile->click();
        QCOMPARE(f.edtImgFile->text(), jpeg);
        QCOMPARE(f.kind(), QStringLiteral("MMS"));
        m_dlg->answerFile(png);
        f.btnImgFile->click(); // not a JPEG: said, and not taken
        QCOMPARE(f.edtImgFile->text(), jpeg);
        QCOMPARE(m_dlg->lastText(), QStringLiteral("첨부한 이미지 파일이 JPEG 형식이 아닙니다."));
        f.btnPreView->click();
        // Two openings come from attaching the JPEG and one from the preview button. The PNG was
        // refused before a preview opened.
        QCOMPARE(modal.opened, (QStringList{"FrmPreView", "FrmPreView", "FrmPreView"}));
        QVERIFY(modal.unexpected.isEmpty());
    }

    void withoutLibraries()
    {
        // Only the SMS library is missing; the ini file still names a working MMS library, and yet
        // the send button is off.
        IniFile(SendIniFileName).writeString("GATEWAY", "SmsLibrary", m_home->file(QStringLiteral("none.so")));
        TFrmDariqOnece f;
        QCOMPARE(f.StatusPanels[0]->text(), QStringLiteral("DLL 실패"));
        QVERIFY(!f.btnSend->isEnabled());
        f.edtUserId->setText(QStringLiteral("test"));
        f.btnQueryPay->click(); // still there, and says why nothing happens
        QCOMPARE(m_dlg->lastCaption(), QStringLiteral("DLL 오류"));
    }

    void balanceButtonAndKeys()
    {
        TFrmDariqOnece f;
        // The id is required for a balance query too, and it is checked before the gateway is
        // called.
        f.btnQueryPay->click();
        QCOMPARE(m_dlg->lastText(), QStringLiteral("아이디를 입력하세요"));
        QVERIFY(calls().isEmpty());
        f.edtUserId->setText(QStringLiteral("test"));
        f.btnQueryPay->click();
        // The scenario's balance unchanged: asking for it takes no price off.
        QCOMPARE(f.dspCurrent->Value(), 1000);

        // The telephone boxes take digits and "-" only; the name boxes take anything.
        f.show();
        f.edtCustTel2->setFocus();
        // The letter is dropped by itself and the keys after it still count, so "12a-3" ends as
        // "12-3".
        typeText(f.edtCustTel2, QStringLiteral("12a-3"));
        QCOMPARE(f.edtCustTel2->text(), QStringLiteral("12-3"));
        typeText(f.edtCustName, QStringLiteral("홍a"));
        QCOMPARE(f.edtCustName->text(), QStringLiteral("홍a"));
    }
};

QTEST_MAIN(TestDariqOnece)
#include "tst_dariqonece.moc"
