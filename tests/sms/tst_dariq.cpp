// The group window: its grid in both layouts, the loaders, the message box and saved messages.
#include "GroupWindowHome.h"
#include "common/IniFile.h"
#include "sms/dariqconst.h"
#include "sms/GroupLogInBar.h"
#include "sms/GroupMessagePanel.h"
#include "sms/GroupRecipients.h"
#include "sms/GroupSymbolTabs.h"
#include "sms/uDariq.h"
#include "sms/uNumIntEdit.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>

using namespace TestSupport;


// Each test builds one or more TFrmDariq windows on a new GroupWindowHome, which brings the home
// folder and the scripted dialogs, and works them through their loaders, buttons and actions. Row
// 0 of the recipients' grid is the header, so recipients start at row 1 and rowCount() is their
// number plus one. Lists from the desk use 11 columns, with the telephone number in three parts;
// text and spreadsheet files use 5, with the number in one cell.
class TestDariq : public QObject
{
    Q_OBJECT

    std::unique_ptr<GroupWindowHome> m_fx;

    // Reads a row of either layout, since columnCount() decides how many cells there are. Column 1
    // is the check mark; it is taken from isChecked() and written as "v" or nothing, so that a
    // whole row compares with a plain list of strings.
    static QStringList row(const TFrmDariq &f, int r)
    {
        QStringList cells;
        for (int c = 0; c < f.recipients()->grid()->columnCount(); ++c)
            cells << (c == 1 ? (f.recipients()->isChecked(r) ? QStringLiteral("v") : QString()) : f.recipients()->cell(r, c));
        return cells;
    }

private slots:
    // A test that needs other settings changes the ini file after this and before it builds its
    // window, as withoutLibraryTheFormStillOpens() does.
    void init() { m_fx = std::make_unique<GroupWindowHome>(); }
    void cleanup() { m_fx.reset(); }

    // The row a new window starts with is checked but empty. It does not count as a recipient: the
    // total reads 0 and the send button is off.
    void startsWithOneCheckedRow()
    {
        TFrmDariq f;
        QVERIFY(f.windowTitle().startsWith(QStringLiteral("단체 메세지 보내기 [버전 : ")));
        QCOMPARE(f.statusPanel(0)->text(), QStringLiteral("DLL OK"));
        QCOMPARE(f.recipients()->grid()->columnCount(), 11);
        QCOMPARE(f.recipients()->grid()->rowCount(), 2);
        QCOMPARE(f.recipients()->cell(0, 3), QStringLiteral("전화 번호"));
        // One caption stands over the three parts of the telephone number, columns 3 to 5.
        QCOMPARE(f.recipients()->grid()->columnSpan(0, 3), 3);
        QCOMPARE(row(f, 1), (QStringList{"1", "v", "", "", "", "", "", "", "", "", "준비"}));
        QCOMPARE(f.messagePanel()->totalLabel()->text(), QStringLiteral("0"));
        QVERIFY(!f.messagePanel()->sendButton()->isEnabled());
        QCOMPARE(f.logInBar()->balanceBox()->text(), QStringLiteral("0"));
    }

    // A library that cannot be loaded is told in the status panel alone, without a dialog, so the
    // window stays usable for everything but the gateway.
    void withoutLibraryTheFormStillOpens()
    {
        IniFile(SendIniFileName).writeString(QStringLiteral("GATEWAY"), QStringLiteral("SmsLibrary"), QStringLiteral("/none/libdariq.so"));
        TFrmDariq f;
        QCOMPARE(f.statusPanel(0)->text(), QStringLiteral("DLL 실패"));
        QVERIFY(m_fx->dialogs.shown.isEmpty());
    }

    // Keeps mobile numbers only and tidies what it keeps: names are trimmed, an empty name becomes
    // "고객", and a birthday is shown as month and day.
    void loadCustList()
    {
        TFrmDariq f;
        CustList::Row a = listRow(QStringLiteral(" 홍길동 "), QStringLiteral("010-2345-6789"));
        a.yBirthday = QDate(2026, 5, 1);
        // Two of the four rows stay. 02-345-6789 is no mobile number and 010-234-567 has only nine
        // digits, so both are left out; 01111112222 has no hyphens and still splits into 011, 1111
        // and 2222. The kept rows are numbered 1 and 2 without gaps.
        f.LoadCustList({a, listRow(QStringLiteral("x"), QStringLiteral("02-345-6789")),
                        listRow(QString(), QStringLiteral("010-234-567")), listRow(QString(), QStringLiteral("01111112222"))});
        QCOMPARE(f.recipients()->grid()->rowCount(), 3);
        QCOMPARE(row(f, 1), (QStringList{"1", "v", "홍길동", "010", "2345", "6789", "05월01일", "", "", "", "준비"}));
        QCOMPARE(row(f, 2), (QStringList{"2", "v", "고객", "011", "1111", "2222", "", "", "", "", "준비"}));
        QCOMPARE(f.messagePanel()->totalLabel()->text(), QStringLiteral("2"));

        // A list without a mobile number leaves one empty row.
        f.LoadCustList({listRow(QStringLiteral("x"), QStringLiteral("031-555-1234"))});
        // The second load replaces the first list instead of adding to it. The grid keeps one
        // recipient row, yet the total is 0.
        QCOMPARE(f.recipients()->grid()->rowCount(), 2);
        QCOMPARE(f.recipients()->cell(1, 2), QString());
        QCOMPARE(f.messagePanel()->totalLabel()->text(), QStringLiteral("0"));
    }

    void addDeleteAndSelect()
    {
        TFrmDariq f;
        f.recipients()->addButton()->click(); // row 1 is checked: a second row
        f.recipients()->addButton()->click();
        // The header, the starting row and two added ones.
        QCOMPARE(f.recipients()->grid()->rowCount(), 4);
        f.recipients()->grid()->item(2, 2)->setText(QStringLiteral("둘"));
        f.recipients()->grid()->item(3, 2)->setText(QStringLiteral("셋"));
        // Deleting goes by the current cell and not by the check marks: every row is checked here,
        // and only row 1 goes. The rows below move up and are numbered anew, so "둘" turns from 2
        // into 1 and "셋" from 3 into 2.
        f.recipients()->grid()->setCurrentCell(1, 2);
        f.recipients()->deleteButton()->click();
        QCOMPARE(f.recipients()->grid()->rowCount(), 3);
        QCOMPARE((QStringList{f.recipients()->cell(1, 0), f.recipients()->cell(1, 2), f.recipients()->cell(2, 0), f.recipients()->cell(2, 2)}),
                 (QStringList{"1", "둘", "2", "셋"}));

        // With row 1 off and row 2 on, inverting has to change the two in opposite directions,
        // which neither selecting all nor selecting none could imitate.
        f.recipients()->setChecked(1, false);
        f.recipients()->invertAction()->trigger();
        QVERIFY(f.recipients()->isChecked(1) && !f.recipients()->isChecked(2));
        f.recipients()->selectAllAction()->trigger();
        QVERIFY(f.recipients()->isChecked(1) && f.recipients()->isChecked(2));
        f.recipients()->selectNoneAction()->trigger();
        QVERIFY(!f.recipients()->isChecked(1) && !f.recipients()->isChecked(2));
        QVERIFY(!f.recipients()->cell(0, 1).isEmpty()); // the header row is never touched

        // With one unchecked row, "명단 추가" refills that row instead of adding one.
        f.recipients()->grid()->removeRow(2);
        f.recipients()->addButton()->click();
        QCOMPARE(f.recipients()->grid()->rowCount(), 2);
        QVERIFY(f.recipients()->isChecked(1));
        // The name "둘" that stood in this row is gone, so the row was refilled and not just
        // checked again.
        QCOMPARE(f.recipients()->cell(1, 2), QString());
    }

    // A line counts if it has the form name:number; with its colon. The second line has none and
    // is skipped, and the row numbers close up over it. The number is kept as written, with
    // hyphens or without.
    void textFileLoader()
    {
        TFrmDariq f;
        const QString path = m_fx->fileWith(QStringLiteral("list.txt"),
                                       QStringLiteral("고객:010-2345-6789;\r\n김철수 010-1111-2222\r\n이영희:01033334444;\r\n").toUtf8());
        f.LoadTextList(path);
        QCOMPARE(f.recipients()->grid()->columnCount(), 5);
        QCOMPARE(f.recipients()->grid()->rowCount(), 3);
        QCOMPARE(row(f, 1), (QStringList{"1", "v", "고객", "010-2345-6789", "준비"}));
        QCOMPARE(row(f, 2), (QStringList{"2", "v", "이영희", "01033334444", "준비"}));
        QCOMPARE(f.messagePanel()->totalLabel()->text(), QStringLiteral("2"));
        QCOMPARE(f.recipients()->cell(0, 3), QStringLiteral("전화 번호"));

        // Adding keeps the file's 5-column layout.
        f.recipients()->addButton()->click();
        QCOMPARE(f.recipients()->grid()->columnCount(), 5);
        QCOMPARE(row(f, 3), (QStringList{"3", "v", "", "", "준비"}));

        f.LoadTextList(m_fx->fileWith(QStringLiteral("none.txt"), "no colon\r\n"));
        // No usable line leaves the header and one empty row. The total reads 1 here, while
        // LoadCustList() shows 0 in the same situation.
        QCOMPARE(f.recipients()->grid()->rowCount(), 2);
        QCOMPARE(f.messagePanel()->totalLabel()->text(), QStringLiteral("1"));
        // Two rows in the 5-column layout: "명단 추가" writes the 5 captions, not 11.
        f.recipients()->addButton()->click();
        QCOMPARE(f.recipients()->grid()->columnCount(), 5);
        QCOMPARE(f.recipients()->cell(0, 4), QStringLiteral("결과"));
    }

    // A list saved as "유니코드" (UTF-16 with its byte order mark) loads its names as written; one
    // in UTF-16 without the mark is refused in Korean and leaves the grid as it was.
    void unicodeTextList_data()
    {
        // The byte order mark put before the text; empty for the file that must be refused.
        QTest::addColumn<QByteArray>("bom");
        QTest::addColumn<bool>("littleEndian");
        QTest::addColumn<bool>("loads");
        QTest::addRow("little-endian with BOM") << QByteArray("\xFF\xFE") << true << true;
        QTest::addRow("big-endian with BOM") << QByteArray("\xFE\xFF") << false << true;
        QTest::addRow("little-endian without BOM") << QByteArray() << true << false;
    }
    void unicodeTextList()
    {
        QFETCH(QByteArray, bom);
        QFETCH(bool, littleEndian);
        QFETCH(bool, loads);
        QByteArray bytes = bom;
        // Each UTF-16 unit is written as two bytes in the order the row asks for. 홍 is U+D64D, so
        // it becomes 4D D6 in little-endian and D6 4D in big-endian order.
        for (QChar c : QStringLiteral("홍길동:010-2345-6789;\r\n이영희:01033334444;\r\n")) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            bytes += littleEndian ? lo : hi;
            bytes += littleEndian ? hi : lo;
        }
        TFrmDariq f;
        // Puts one known recipient into the grid, so that a refused file can be seen to leave it
        // alone.
        f.LoadTextList(m_fx->fileWith(QStringLiteral("before.txt"), "김철수:01011112222;\r\n"));
        // The answer is queued before the click, because the file dialog is asked for while the
        // button is being handled.
        m_fx->dialogs.answerFile(m_fx->fileWith(QStringLiteral("unicode.txt"), bytes));
        f.recipients()->textButton()->click();
        if (loads) {
            QCOMPARE(f.recipients()->grid()->rowCount(), 3);
            QCOMPARE(row(f, 1), (QStringList{"1", "v", "홍길동", "010-2345-6789", "준비"}));
            QCOMPARE(row(f, 2), (QStringList{"2", "v", "이영희", "01033334444", "준비"}));
            QVERIFY(m_fx->dialogs.shown.isEmpty());
            return;
        }
        QCOMPARE(m_fx->dialogs.texts(),
                 QStringList{"텍스트 파일의 문자 코드를 알 수 없습니다. ANSI, UTF-8 또는 유니코드로 저장한 파일을 여세요."});
        QCOMPARE(f.recipients()->grid()->rowCount(), 2);
        QCOMPARE(row(f, 1), (QStringList{"1", "v", "김철수", "01011112222", "준비"}));
    }

    // "명단 저장" writes the grid as an .xls that "엑셀 파일" reads back.
    void spreadsheetRoundTrip()
    {
        TFrmDariq f;
        f.LoadTextList(m_fx->fileWith(QStringLiteral("list.txt"), QStringLiteral("고객:010-2345-6789;\n이영희:01033334444;\n").toUtf8()));
        // Saving takes unchecked rows too, and the mark is not kept: this row comes back below
        // with "v".
        f.recipients()->setChecked(2, false);
        // The name is given without an extension; the program adds ".xls" itself.
        m_fx->dialogs.answerFile(m_fx->home.file(QStringLiteral("명단")));
        f.recipients()->saveAction()->trigger();
        const QString saved = m_fx->home.file(QStringLiteral("명단.xls"));
        QVERIFY(QFile::exists(saved));
        QVERIFY(m_fx->dialogs.shown.isEmpty());

        // A second window, so nothing left in the first one's grid can pass for loaded data.
        TFrmDariq g;
        g.LoadSpreadsheetList(saved);
        QCOMPARE(g.recipients()->grid()->columnCount(), 5);
        QCOMPARE(g.recipients()->grid()->rowCount(), 3);
        QCOMPARE(row(g, 1), (QStringList{"1", "v", "고객", "010-2345-6789", "준비"}));
        QCOMPARE(row(g, 2), (QStringList{"2", "v", "이영희", "01033334444", "준비"}));
        QCOMPARE(g.messagePanel()->totalLabel()->text(), QStringLiteral("2"));

        // An unreadable file is reported and leaves the grid as it was.
        g.LoadSpreadsheetList(m_fx->fileWith(QStringLiteral("bad.xls"), "not a workbook"));
        QCOMPARE(m_fx->dialogs.lastCaption(), QStringLiteral("알림"));
        QCOMPARE(g.recipients()->grid()->rowCount(), 3);
    }

    // A Hangul syllable counts as two bytes. 45 of them make 90, which is still an SMS; 46 make
    // 92, and the window changes to LMS by itself.
    void byteCounterAndKind()
    {
        TFrmDariq f;
        f.messagePanel()->messageBox()->setPlainText(QString(45, QChar(u'가')));
        QCOMPARE(f.messagePanel()->byteCounter()->text(), QStringLiteral("90/1000"));
        QVERIFY(f.messagePanel()->smsButton()->isChecked());
        f.messagePanel()->messageBox()->setPlainText(QString(46, QChar(u'가')));
        QCOMPARE(f.messagePanel()->byteCounter()->text(), QStringLiteral("92/1000"));
        QVERIFY(f.messagePanel()->lmsButton()->isChecked());
        // Five letters too many: the box cuts the text at 1000 characters.
        f.messagePanel()->messageBox()->setPlainText(QString(1005, QChar(u'a')));
        QCOMPARE(f.messagePanel()->messageBox()->toPlainText().size(), 1000);

        // The symbol grid decides by characters: 41 + "{{생일}}" is 47, so LMS.
        f.messagePanel()->messageBox()->setPlainText(QString(41, QChar(u'a')));
        QVERIFY(f.messagePanel()->smsButton()->isChecked());
        // Emitting the grid's signal stands for the click, so neither the window nor its tab has
        // to be shown.
        emit f.symbolTabs()->symbolGrid()->cellClicked(0, 1); // a click on "생일"
        QCOMPARE(f.messagePanel()->messageBox()->toPlainText(), QString(41, QChar(u'a')) + QStringLiteral("{{생일}}"));
        // In bytes the text is only 41 + 8 = 49, well within the 90 that passed as an SMS above,
        // so LMS can come only from the rule that the symbol grid applies.
        QVERIFY(f.messagePanel()->lmsButton()->isChecked());
    }

    // Three windows use the same home folder in turn. The first lives in a block of its own, so it
    // is closed and destroyed before the file is read and the next window opens.
    void savedMessagesSurviveARestart()
    {
        {
            TFrmDariq f;
            // A message without a title is refused with a notice, and nothing is stored.
            f.symbolTabs()->titleBox()->setText(QString());
            f.symbolTabs()->saveButton()->click();
            QCOMPARE(m_fx->dialogs.lastText(), QStringLiteral("제목을 입력하세요"));
            QCOMPARE(m_fx->dialogs.lastCaption(), QStringLiteral("알림"));
            QVERIFY(f.savedMessages().isEmpty());

            // The percent sign is there to test the file format, which doubles it: the check on
            // the raw bytes below expects "%%".
            f.messagePanel()->messageBox()->setPlainText(QStringLiteral("안녕%"));
            f.symbolTabs()->titleBox()->setText(QStringLiteral("인사"));
            f.symbolTabs()->saveButton()->click();
            // As many syllables as the box holds. They make 2000 bytes and still come back whole
            // below, since the cut goes by characters and not by bytes.
            f.messagePanel()->messageBox()->setPlainText(QString(1000, QChar(u'한')));
            f.symbolTabs()->titleBox()->setText(QStringLiteral("긴 글"));
            f.symbolTabs()->saveButton()->click();
            f.logInBar()->userIdBox()->setText(QStringLiteral("test"));
            f.close();
        }
        QFile file(m_fx->home.file(QStringLiteral("msglist.db")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("\r\n\"1\",\"인사\",\"안녕%%\",\r\n"));
        // Neither the group nor other users may read the saved messages.
        QCOMPARE(file.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

        TFrmDariq again;
        QCOMPARE(again.symbolTabs()->savedGrid()->rowCount(), 2);
        QCOMPARE(again.symbolTabs()->savedGrid()->item(0, 1)->text(), QStringLiteral("인사"));
        QCOMPARE(again.logInBar()->userIdBox()->text(), QStringLiteral("test"));
        // The second message: unlike the recipients' grid, this one has no header row, so its
        // first message is row 0.
        again.symbolTabs()->savedGrid()->setCurrentCell(1, 0);
        emit again.symbolTabs()->savedGrid()->cellDoubleClicked(1, 0);
        QCOMPARE(again.messagePanel()->messageBox()->toPlainText(), QString(1000, QChar(u'한')));

        // "No" must leave both messages in place. Each answer is queued before the click, because
        // the question is asked while the click is being handled.
        m_fx->dialogs.answer(Dlg::mrNo);
        again.symbolTabs()->deleteButton()->click();
        QCOMPARE(again.symbolTabs()->savedGrid()->rowCount(), 2);
        m_fx->dialogs.answer(Dlg::mrYes);
        again.symbolTabs()->deleteButton()->click();
        QCOMPARE(m_fx->dialogs.lastText(), QStringLiteral("선택한 전송 내용를 삭제할까요?"));
        QCOMPARE(again.symbolTabs()->savedGrid()->rowCount(), 1);
        // Built while the window before it is still open, so the smaller count can come only from
        // the file and not from anything written on closing.
        TFrmDariq third;
        QCOMPARE(third.symbolTabs()->savedGrid()->rowCount(), 1); // the deletion was on disk at once
    }
};

QTEST_MAIN(TestDariq)
#include "tst_dariq.moc"
