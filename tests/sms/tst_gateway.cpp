// Binding the gateway libraries by absolute path, the download offer, and the result texts.
#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "common/IniFile.h"
#include "common/KorCodec.h"
#include "sms/dariqconst.h"
#include <QDialog>
#include <QFile>
#include <QTest>

using namespace TestSupport;

// Exercises the two gateway bindings against small libraries built along with the tests. The
// binding tests write a library path into an ini file, load from it, and look at the loaded state,
// the function table and the dialogs that opened. The call test binds by path directly and then
// reads a journal the libraries write, which shows the arguments as they arrived on the far side.
// The last test compares result codes with their Korean texts, separately for SMS and MMS.
class TestGateway : public QObject
{
    Q_OBJECT

    static QString standIn(const QString &file) { return builtProgram(QStringLiteral("tests/sms/standin/") + file); }

    // One call per line, with tabs between the fields. A journal that can't be opened reads as an
    // empty list, so a check for a line then fails in the ordinary way.
    static QStringList journal(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    // A row gives the configured path, whether a download source is set up, and what must follow.
    // Just one failing row expects a dialog: an absolute path that is absent, with a source at
    // hand.
    void binding_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("offerDownload");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QStringList>("dialogs");
        QTest::addRow("present") << standIn(QStringLiteral("libdariq.so")) << false << true << QStringList{};
        QTest::addRow("absent") << QStringLiteral("/nonexistent/libdariq.so") << false << false << QStringList{};
        // The home doesn't exist yet when the rows are built, so @home holds its place until
        // binding() fills it in.
        QTest::addRow("absent, download cancelled") << QStringLiteral("@home/lib/libdariq.so") << true << false
                                                     << QStringList{"FrmUrlDownLoad"};
        // One function short is enough to refuse the library as a whole; a half-filled table isn't
        // handed out.
        QTest::addRow("missing function") << standIn(QStringLiteral("libdariq_partial.so")) << false << false
                                           << QStringList{};
        // The download source is set up here, yet no dialog is expected: a relative path is turned
        // down before a download is offered.
        QTest::addRow("relative path") << QStringLiteral("libdariq.so") << true << false << QStringList{};
    }
    void binding()
    {
        QFETCH(QString, path);
        QFETCH(bool, offerDownload);
        QFETCH(bool, loaded);
        QFETCH(QStringList, dialogs);
        TempHome home;
        ScriptedDialogs boxes;
        ModalScript modal;
        // Answers the download window with a cancel, so the test doesn't wait for a user.
        modal.on(QStringLiteral("TFrmUrlDownLoad"), [](QDialog *) { return int(QDialog::Rejected); });
        path.replace(QStringLiteral("@home"), home.path());
        // LoadSmsLibrary gets no path as an argument, so the setting must be in the file before
        // the call.
        IniFile(home.file(QStringLiteral("brisquel.ini"))).writeString(QStringLiteral("GATEWAY"), QStringLiteral("SmsLibrary"), path);
        if (offerDownload) {
            IniFile desk(home.file(QStringLiteral("Vantorel.ini")));
            // Nothing listens on this port, so even an attempted download would stay on this
            // machine and fail.
            desk.writeString(QStringLiteral("SERVER"), QStringLiteral("Download"), QStringLiteral("http://127.0.0.1:%1").arg(TestSupport::LocalHttpServer::closedPort()));
            // A SHA-256 digest is 64 hex digits long, and the entry is filed under the library's
            // file name.
            desk.writeString(QStringLiteral("SHA256"), QStringLiteral("libdariq.so"), QString(64, QLatin1Char('a')));
        }
        SmsBinding b = LoadSmsLibrary(nullptr);
        QCOMPARE(b.loaded(), loaded);
        QCOMPARE(modal.opened, dialogs);
        QVERIFY(boxes.shown.isEmpty()); // the caller reports a failed binding, not the binding
        if (loaded) {
            QVERIFY(b.fn().SMSSend && b.fn().UserLogin && b.fn().SMSUnitSend);
            // Freeing must clear the table as well as the loaded state, or a caller could jump
            // into a library that is gone.
            FreeSmsLibrary(b);
            QVERIFY(!b.loaded());
            QVERIFY(!b.fn().SMSSend);
        } else {
            QVERIFY(!b.fn().SMSConnect);
        }
    }

    // Each binding calls through its own table; the texts cross in the Korean code page and UTF-16.
    void callsReachTheLibraryWithTheirEncodings()
    {
        TempHome home;
        const QString journalPath = home.file(QStringLiteral("journal.txt"));
        // Set before the libraries are bound, so that the journal covers them from their loading
        // on.
        qputenv("DARIQ_STANDIN_JOURNAL", journalPath.toUtf8());
        SmsBinding sms = BindSmsLibrary(standIn(QStringLiteral("libdariq.so")));
        MmsBinding mms = BindMmsLibrary(standIn(QStringLiteral("libdariqms.so")));
        QVERIFY(sms.loaded() && mms.loaded());
        int32_t bal = 0, price = 0;
        // The id goes out as bytes in the Korean code page. The journal line checked below has it
        // back as readable text, which proves the encoding on both sides.
        QCOMPARE(sms.fn().UserCashCheck(KorCodec::encode(QStringLiteral("아이디")).constData(), "KT-Q4D-MW", 0, &bal, &price), 1);
        QCOMPARE(bal, 1000);
        QCOMPARE(price, 19);
        // The buffers start zeroed, so each one is a terminated string even where the library
        // writes nothing.
        char name[33] = {}, t1[11] = {}, t2[11] = {}, t3[11] = {};
        QCOMPARE(sms.fn().UserLogin("test", "pw", name, t1, t2, t3, &bal, &price), 1);
        QCOMPARE(KorCodec::decode(QByteArray(name)), QStringLiteral("펠람헬스"));
        int32_t result = -1;
        // MMS texts cross as UTF-16. Success shows in two places here, a return value other than 0
        // and a 1 in the result argument.
        QVERIFY(mms.fn().MMSSend(u"00001", u"D", u"test", u"KT-Q4D-MW", u"01023456789", u"01012345678", u"홍길동",
                                 u"똠 안녕", u"00000000000000", u"", 0, 0, &result) != 0);
        QCOMPARE(result, 1);
        FreeMmsLibrary(mms);
        QVERIFY(sms.loaded()); // freeing one binding leaves the other usable
        int32_t conn = 0;
        QCOMPARE(sms.fn().SMSConnect(&conn), 0);
        const QStringList lines = journal(journalPath);
        // Output pointers are journalled as the words out and buffer, not as addresses, so the
        // lines are the same on each run. On a failure the whole journal is printed.
        QVERIFY2(lines.contains(QStringLiteral("UserCashCheck\t아이디\tKT-Q4D-MW\t0\tout\tout")), qPrintable(lines.join('\n')));
        QVERIFY(lines.contains(QStringLiteral("UserLogin\ttest\tpw\tbuffer\tbuffer\tbuffer\tbuffer\tout\tout")));
        // The empty text argument still takes up a field, hence the two tabs in a row before the
        // zeros.
        QVERIFY(lines.contains(QStringLiteral(
            "MMSSend\t00001\tD\ttest\tKT-Q4D-MW\t01023456789\t01012345678\t홍길동\t똠 안녕\t00000000000000\t\t0\t0\tout")));
        QVERIFY(lines.contains(QStringLiteral("SMSConnect\tout")));
        qunsetenv("DARIQ_STANDIN_JOURNAL");
    }

    // The two services share numbers but not meanings: 78 is a bad phone number for SMS and a file
    // path error for MMS. The rows therefore carry the service as well as the code.
    void resultTexts_data()
    {
        QTest::addColumn<bool>("mms");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // The texts are compared exactly, including the blank at the end of the one for 41. The
        // last rows are codes without a text of their own, which must come back with the number in
        // brackets, negative ones too.
        const std::pair<int, const char *> sms[] = {
            {-3, "잘못된 패킷 사이즈 수신"}, {-2, "잘못된 패킷 사이즈 전송"}, {-1, "접속 실패"}, {0, "전화번호 중복"},
            {11, "전화번호 이상"}, {21, "서버 접속 실패"}, {22, "서버 전송 실패"}, {23, "결과 수신 실패"},
            {41, "타 회사 가입고객 또는 미가입 아이디 "}, {67, "잔액부족"}, {68, "고객사 코드 이상"},
            {73, "미등록 회원 또는 기본료미납"}, {77, "호출할 메시지의 내용이 없음."},
            {78, "국번 또는 전화번호 뒤 4자리 이상"}, {80, "이동통사 번호 이상"}, {82, "\"700\",\"800\" 금지업체"},
            {84, "예약일자 이상"}, {85, "호출 URL이 없음"}, {88, "데이터 포맷 오류, 비밀번호 맞지 않음 ,기타 오류"},
            {90, "수신거부 전화번호"}, {79, "알수 없는 오류 : (79)"}, {12, "알수 없는 오류 : (12)"},
            {-4, "알수 없는 오류 : (-4)"}};
        for (const auto &[c, t] : sms)
            QTest::addRow("sms %d", c) << false << c << QString::fromUtf8(t);
        // 0 is unknown here although SMS has a text for it, while 79 is known here and unknown
        // there.
        const std::pair<int, const char *> mms[] = {
            {67, "잔액부족"}, {69, "알수없는 시스템 에러"}, {70, "건수 제한"}, {73, "미등록 아이디"},
            {78, "파일경로오류"}, {79, "파일열기오류"}, {80, "전화번호 이상"}, {84, "미등록 컨텐츠 타입"},
            {85, "미지원 파일존재"}, {0, "알수 없는 오류 : (0)"}, {12, "알수 없는 오류 : (12)"},
            {-4, "알수 없는 오류 : (-4)"}};
        for (const auto &[c, t] : mms)
            QTest::addRow("mms %d", c) << true << c << QString::fromUtf8(t);
    }
    void resultTexts()
    {
        QFETCH(bool, mms);
        QFETCH(int, code);
        QFETCH(QString, text);
        QCOMPARE(mms ? MmsResultText(code) : SmsResultText(code), text);
    }
};

QTEST_MAIN(TestGateway)
#include "tst_gateway.moc"
