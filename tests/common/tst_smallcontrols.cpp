/*
 * Drives the small controls as a user would, with key presses, mouse clicks and pasted text, and
 * compares what they show, store and return. The prompt tests queue a callback with onPrompt and
 * then make the blocking call, so the callback works on the dialog from inside its modal loop.
 * Table-driven tests take their rows from the function of the same name with _data added. The
 * outline tests feed small generated images to the region functions, and the address label tests
 * catch opened URLs in UrlRecorder instead of starting a browser.
 */
#include "common/BitmapRgn.h"
#include "common/Dialogs.h"
#include "common/widgets/InputQuery.h"
#include "common/widgets/PhoneDbEdit.h"
#include "TestSupport.h"
#include "common/widgets/mUrlLabel.h"
#include "common/QtKorean.h"
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

// Runs f on the prompt once its modal loop is running.
void onPrompt(std::function<void(InputQueryDialog *)> f)
{
    // The zero timer fires only once an event loop runs, so onPrompt has to be called before the
    // blocking prompt call, not after it. The lambda holds its own copy of f, because the caller's
    // object may be gone by the time the timer fires.
    QTimer::singleShot(0, [f] {
        auto *dlg = qobject_cast<InputQueryDialog *>(QApplication::activeModalWidget());
        if (!dlg) {
            // Not up yet: try again on the next pass of the loop.
            onPrompt(f);
            return;
        }
        f(dlg);
    });
}

// The black square covers columns and rows 10 to 19 inclusive. The pixel at (0, 0) stays white,
// which matters because the outline code takes the first pixel as the transparent key colour.
QImage whiteWithBlackSquare()
{
    QImage img(40, 30, QImage::Format_RGB888);
    img.fill(Qt::white);
    for (int y = 10; y <= 19; ++y)
        for (int x = 10; x <= 19; ++x)
            img.setPixelColor(x, y, Qt::black);
    return img;
}

} // namespace

// QDesktopServices calls its handler by slot name on a QObject, which is why this is a moc class
// with a slot called "open" and not a plain lambda.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

class TestSmallControls : public QObject
{
    Q_OBJECT
private slots:
    // --- prompt ---
    void promptEnterKeepsValue()
    {
        onPrompt([](InputQueryDialog *dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("회원 등록"));
            QCOMPARE(dlg->promptLabel()->text(), QStringLiteral("회원번호를 입력하세요"));
            // The initial value has to be fully selected when the prompt opens; the next test
            // relies on this to overwrite it by typing.
            QCOMPARE(dlg->edit()->selectedText(), QStringLiteral("abc"));
            QTest::keyClick(dlg->edit(), Qt::Key_Return);
        });
        QString value = QStringLiteral("abc");
        QVERIFY(InputQueryDialog::run(nullptr, QStringLiteral("회원 등록"), QStringLiteral("회원번호를 입력하세요"),
                                      value, false));
        QCOMPARE(value, QStringLiteral("abc"));
    }

    void promptTypedTextReplacesSelection()
    {
        onPrompt([](InputQueryDialog *dlg) {
            // The keys are typed without clearing the edit first. The preselected "abc" is
            // replaced, so the result is "1234" and not "abc1234".
            QTest::keyClicks(dlg->edit(), QStringLiteral("1234"));
            QTest::mouseClick(dlg->okButton(), Qt::LeftButton);
        });
        QString value = QStringLiteral("abc");
        QVERIFY(InputQueryDialog::run(nullptr, "c", "p", value, false));
        QCOMPARE(value, QStringLiteral("1234"));
    }

    void promptCancelPaths_data()
    {
        QTest::addColumn<int>("way");
        QTest::addRow("Esc") << 0;
        QTest::addRow("cancel button") << 1;
        QTest::addRow("window closed") << 2;
    }
    void promptCancelPaths()
    {
        // The row number picks the way out: 0 presses Esc, 1 clicks the cancel button and 2 closes
        // the window. The text is changed before each of them, so an implementation that wrote the
        // edit back on cancel would show up as "changed" in value.
        QFETCH(int, way);
        onPrompt([way](InputQueryDialog *dlg) {
            QTest::keyClicks(dlg->edit(), QStringLiteral("changed"));
            if (way == 0)
                QTest::keyClick(dlg->edit(), Qt::Key_Escape);
            else if (way == 1)
                QTest::mouseClick(dlg->cancelButton(), Qt::LeftButton);
            else
                dlg->close();
        });
        QString value = QStringLiteral("abc");
        QVERIFY(!InputQueryDialog::run(nullptr, "c", "p", value, false));
        QCOMPARE(value, QStringLiteral("abc"));
    }

    void promptLooksAndLimits()
    {
        // The initial text has exactly the maximum length of 255 characters, so there is no room
        // left for the keys typed further down.
        InputQueryDialog dlg(QStringLiteral("비밀번호"), QStringLiteral("압축 비밀번호"), QString(255, 'a'), true);
        QCOMPARE(dlg.okButton()->text(), QStringLiteral("적용"));
        QCOMPARE(dlg.cancelButton()->text(), QStringLiteral("취소"));
        QVERIFY(dlg.okButton()->isDefault());
        QCOMPARE(dlg.edit()->echoMode(), QLineEdit::Password);
        QCOMPARE(dlg.edit()->maxLength(), 255);
        dlg.show();
        // Moves the cursor to the end and drops any selection. With the text still selected,
        // typing "bc" would replace it and the length limit would not be tested.
        dlg.edit()->end(false);
        QTest::keyClicks(dlg.edit(), QStringLiteral("bc"));
        QCOMPARE(dlg.edit()->text(), QString(255, 'a'));
        // "굴림" resolves to an installed Korean font.
        QVERIFY2(QFontInfo(dlg.edit()->font()).family().startsWith(QStringLiteral("Nanum")),
                 qPrintable(QFontInfo(dlg.edit()->font()).family()));
        QCOMPARE(dlg.edit()->font().pointSize(), 10);
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        QVERIFY(dlg.minimumSize() == dlg.maximumSize());
    }

    void promptLayoutWrapsLongText()
    {
        const QString longPrompt = QStringLiteral("방문하지 않은 기간을 일 단위로 입력하세요. 입력한 날 수보다 오래 "
                                                  "방문하지 않은 회원을 모두 보여줍니다.");
        // The dialog is not shown here, so the constructor alone must have wrapped the prompt and
        // placed all the controls.
        InputQueryDialog dlg("c", longPrompt, QString(), false);
        const QRect label = dlg.promptLabel()->geometry();
        const QRect edit = dlg.edit()->geometry();
        const QRect ok = dlg.okButton()->geometry();
        const QRect cancel = dlg.cancelButton()->geometry();
        QVERIFY(label.height() > QFontMetrics(dlg.font()).height()); // wrapped
        QVERIFY(label.right() <= edit.right());
        QCOMPARE(edit.left(), label.left());
        // QRect::bottom() is the last row inside the rectangle, so bottom() + 1 is the first free
        // row and the 5 is the real gap. With a label ending at row 29 the edit starts at 35. The
        // gaps of 15 and 13 below are counted the same way.
        QCOMPARE(edit.top(), label.bottom() + 1 + 5);
        QCOMPARE(ok.top(), edit.bottom() + 1 + 15);
        QCOMPARE(cancel.top(), ok.top());
        QVERIFY(ok.right() < cancel.left());
        QCOMPARE(dlg.height(), ok.bottom() + 1 + 13);
        QVERIFY(cancel.right() < dlg.width() && edit.right() < dlg.width());
    }

    void screenServiceShowsPrompt()
    {
        // No scripted answers are set up in this test, so Dlg::inputQuery has to open the real
        // InputQueryDialog. The echo mode shows that the final true argument reaches it as the
        // password setting.
        onPrompt([](InputQueryDialog *dlg) {
            QCOMPARE(dlg->edit()->echoMode(), QLineEdit::Password);
            QTest::keyClicks(dlg->edit(), QStringLiteral("secret"));
            QTest::keyClick(dlg->edit(), Qt::Key_Return);
        });
        QString value;
        QVERIFY(Dlg::inputQuery(QStringLiteral("비밀번호"), QStringLiteral("압축 비밀번호"), value, true));
        QCOMPARE(value, QStringLiteral("secret"));
    }

    void inputBoxGoesThroughTheService()
    {
        TestSupport::ScriptedDialogs dialogs;
        // Queued answers are used up in order, one for each call. The second is a refusal:
        // InputBox must then return its default "def" and drop the text "ignored".
        dialogs.answerInput(QStringLiteral("typed"));
        dialogs.answerInput(QStringLiteral("ignored"), false);
        QCOMPARE(InputBox("c", QStringLiteral("비밀번호"), QStringLiteral("def")), QStringLiteral("typed"));
        QCOMPARE(InputBox("c", QStringLiteral("비밀번호"), QStringLiteral("def")), QStringLiteral("def"));
        QString v = QStringLiteral("keep");
        // Both queued answers are spent by now. InputQuery reports false and leaves v as it was,
        // yet the prompt is still recorded, which makes three in total.
        QVERIFY(!InputQuery("c", QStringLiteral("검색"), v));
        QCOMPARE(v, QStringLiteral("keep"));
        QCOMPARE(dialogs.inputPrompts.size(), 3);
    }

    // --- telephone edit ---
    void formatPhone_data()
    {
        // Grouping depends on the prefix and the number of characters once dashes are removed.
        // Numbers starting with 02 have a two-character area part, other numbers starting with 0 a
        // three-character one, and the rest are split as local numbers. A length that fits no
        // pattern comes back without dashes.
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addRow("empty") << "" << "";
        QTest::addRow("only dashes") << "--" << "";
        QTest::addRow("seoul 3") << "029" << "02-9";
        QTest::addRow("other 3") << "031" << "031";
        QTest::addRow("local 3") << "123" << "123";
        QTest::addRow("local 7") << "1234567" << "123-4567";
        QTest::addRow("local 8") << "12345678" << "1234-5678";
        QTest::addRow("local 9") << "123456789" << "123456789";
        QTest::addRow("seoul 9") << "029876543" << "02-987-6543";
        QTest::addRow("seoul 10") << "0298765432" << "02-9876-5432";
        // Eleven digits are too many after 02, so nothing is grouped, while eleven digits with
        // another area prefix split 3-4-4, as the "stored 11" row shows.
        QTest::addRow("seoul 11") << "02987654321" << "02987654321";
        QTest::addRow("other 10") << "0319876543" << "031-987-6543";
        // The old dashes do not count: the input becomes 03198765432 first and is then split again
        // as 031, 9876 and 5432.
        QTest::addRow("stored 11") << "031-987-65432" << "031-9876-5432";
        QTest::addRow("12 digits") << "010987654321" << "010987654321";
        QTest::addRow("single 0") << "0" << "0";
        QTest::addRow("0 then 2 only") << "02" << "02";
        // A blank is kept and counted like a digit. "02 1" has four characters, so the dash goes
        // in after 02 and the blank lands behind it.
        QTest::addRow("blank counts") << "02 1" << "02- 1";
    }
    void formatPhone()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(FormatPhone(in), out);
    }

    void phoneTypingShowsDashes()
    {
        TPhoneDBEdit edit;
        edit.show();
        // Entry i is the text after i + 1 keys. Ten digits read 010-987-6543, and the eleventh
        // moves the second dash to give 010-9876-5432, so the whole text has to be regrouped on
        // each key instead of a dash being appended.
        const QStringList shown{"0", "01", "010", "010-9", "010-98", "010-987", "010-987-6", "010-987-65",
                                "010-987-654", "010-987-6543", "010-9876-5432"};
        const QString digits = QStringLiteral("01098765432");
        for (int i = 0; i < digits.size(); ++i) {
            QTest::keyClick(&edit, digits.at(i).toLatin1());
            QCOMPARE(edit.text(), shown.at(i));
            // Inserted dashes make the text longer than the number of typed keys. The cursor must
            // still end up behind the last character, or the next digit would go into the middle.
            QCOMPARE(edit.cursorPosition(), int(edit.text().size()));
        }
        QCOMPARE(edit.PData(), digits);
        QCOMPARE(edit.storedText(), QStringLiteral("010-9876-5432"));
    }

    void phoneRefusesPunctuation()
    {
        TPhoneDBEdit edit;
        edit.show();
        QTest::keyClicks(&edit, QStringLiteral("02"));
        // The typed dash is refused as well, since dashes come only from the formatting. The blank
        // typed afterwards is accepted, in line with the "blank counts" row of the format table.
        for (char c : QByteArray("a-(.)Z/:~"))
            QTest::keyClick(&edit, c);
        QCOMPARE(edit.text(), QStringLiteral("02"));
        QTest::keyClick(&edit, ' ');
        QTest::keyClick(&edit, '1');
        QCOMPARE(edit.text(), QStringLiteral("02- 1"));
    }

    void phonePasteAndBackspace()
    {
        TPhoneDBEdit edit;
        edit.show();
        // The pasted dashes sit in other places than the result's. The paste is reduced to
        // 0298765432 and grouped again as 02, 9876 and 5432.
        QApplication::clipboard()->setText(QStringLiteral("029-876-5432"));
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit.text(), QStringLiteral("02-9876-5432"));

        edit.clear();
        QTest::keyClicks(&edit, QStringLiteral("0298"));
        QCOMPARE(edit.text(), QStringLiteral("02-98"));
        // Deleting the last digit leaves 029, which is formatted afresh as 02-9.
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("02-9"));
    }

    void phoneLoadingKeepsStoredText()
    {
        TPhoneDBEdit edit;
        edit.show();
        QSignalSpy spy(&edit, &TPhoneDBEdit::edited);
        // Loading regroups only the display. The stored text stays exactly as it was loaded and no
        // edited signal is sent, so merely showing a record does not count as changing it.
        edit.setStoredText(QStringLiteral("031-987-65432"));
        QCOMPARE(edit.text(), QStringLiteral("031-9876-5432"));
        QCOMPARE(edit.storedText(), QStringLiteral("031-987-65432"));
        QCOMPARE(spy.count(), 0);

        // Backspace then removes the final digit. Ten digits are left, so the display falls back
        // to the 3-3-4 split, and from this first real edit on the stored text follows the
        // display.
        edit.end(false);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("031-987-6543"));
        QCOMPARE(edit.storedText(), QStringLiteral("031-987-6543"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("031-987-6543"));

        // Clearing by loading an empty value is silent too, so the signal count stays at the one
        // from the Backspace.
        edit.setStoredText(QString());
        QCOMPARE(edit.text(), QString());
        QCOMPARE(spy.count(), 1);
    }

    // --- picture outline ---
    void regionOfSquare()
    {
        // Each row of the square yields its own one-pixel-high rectangle, from top to bottom; rows
        // are not joined into one 10 by 10 rectangle.
        const QVector<QRect> rects = BitmapRgnRects(whiteWithBlackSquare());
        QCOMPARE(rects.size(), 10);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(rects.at(i), QRect(10, 10 + i, 10, 1)); // (10, y) to (20, y + 1), right exclusive
        const QRegion region = CreateRgnFromBitmap(whiteWithBlackSquare());
        QCOMPARE(region.boundingRect(), QRect(10, 10, 10, 10));
        // The region covers x and y from 10 up to but not including 20, so (19, 19) is its last
        // corner and x = 20 is already outside.
        QVERIFY(region.contains(QPoint(19, 19)));
        QVERIFY(!region.contains(QPoint(20, 15)));
    }

    void regionEdges_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QVector<QRect>>("expected");

        QImage edge(6, 2, QImage::Format_RGB32); // opaque run reaching the right edge
        edge.fill(Qt::white);
        for (int x = 3; x < 6; ++x)
            edge.setPixelColor(x, 1, Qt::red);
        QTest::addRow("run to right edge") << edge << QVector<QRect>{QRect(3, 1, 3, 1)};

        QImage opaque(5, 2, QImage::Format_RGB16); // only the first pixel has the key colour
        opaque.fill(Qt::blue);
        // Row 0 loses only its first pixel and gives a run of 4 from x = 1, while row 1 has no key
        // pixel and gives the full width of 5.
        opaque.setPixelColor(0, 0, Qt::green);
        QTest::addRow("16 bit, key only at origin")
            << opaque << QVector<QRect>{QRect(1, 0, 4, 1), QRect(0, 1, 5, 1)};

        QImage clear(4, 3, QImage::Format_ARGB32);
        // Every pixel equals the one at the origin, so no run is left and the list is empty, just
        // as for a null image.
        clear.fill(Qt::white);
        QTest::addRow("all transparent") << clear << QVector<QRect>{};

        QImage indexed(4, 2, QImage::Format_Indexed8); // palette indexes compare, not colours
        indexed.setColorTable({qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(0, 0, 0)});
        indexed.fill(0);
        // Entries 0 and 1 are the same white, but index 1 differs from the key index 0. Row 0
        // reads 0, 1, 2, 0 and so gives one run of two pixels from x = 1; comparing colours would
        // give only x = 2.
        indexed.setPixel(1, 0, 1);
        indexed.setPixel(2, 0, 2);
        QTest::addRow("8 bit indexes") << indexed << QVector<QRect>{QRect(1, 0, 2, 1)};

        QImage mono(3, 2, QImage::Format_Mono); // other depths: every row is one full rectangle
        // All pixels are equal here, which at the other depths would leave nothing. At this depth
        // there is no comparison with a key, so both rows come back whole.
        mono.fill(0);
        QTest::addRow("1 bit") << mono << QVector<QRect>{QRect(0, 0, 3, 1), QRect(0, 1, 3, 1)};

        QTest::addRow("null image") << QImage() << QVector<QRect>{};
    }
    void regionEdges()
    {
        QFETCH(QImage, image);
        QFETCH(QVector<QRect>, expected);
        QCOMPARE(BitmapRgnRects(image), expected);
        // The region has to keep the rows apart as well: the two stacked 3 by 1 rows of the "1
        // bit" image count as two rectangles, not as one of 3 by 2.
        QCOMPARE(CreateRgnFromBitmap(image).rectCount(), expected.size());
    }

    void regionManyRuns()
    {
        // 51 opaque single pixels in one row, separated by the key colour.
        QImage img(103, 1, QImage::Format_RGB32);
        img.fill(Qt::white);
        // The pixels sit at odd x positions. The last one, i = 50, is at 1 + 100 = 101, and column
        // 102 remains in the key colour to end that run.
        for (int i = 0; i < 51; ++i)
            img.setPixelColor(1 + 2 * i, 0, Qt::black);
        const QVector<QRect> rects = BitmapRgnRects(img);
        QCOMPARE(rects.size(), 51);
        QCOMPARE(rects.last(), QRect(101, 0, 1, 1));
        QCOMPARE(CreateRgnFromBitmap(img).rectCount(), 51);
    }

    // --- web address label ---
    void urlLabelOpensOnlyWebAndMail_data()
    {
        // Blanks around an address are dropped and the scheme is matched without regard to case.
        // Only http, https and mailto addresses are opened; the caption is used when the URL is
        // empty.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("opened"); // "" = nothing opened
        QTest::addRow("homepage") << " http://www.example.co.kr " << "x" << "http://www.example.co.kr";
        QTest::addRow("https") << "https://example.com/a?b=1" << "x" << "https://example.com/a?b=1";
        QTest::addRow("mail") << "Mailto:desk@example.com" << "desk@example.com" << "mailto:desk@example.com";
        QTest::addRow("bare host") << "www.example.com" << "x" << "http://www.example.com";
        QTest::addRow("empty URL opens caption") << "" << " https://example.org " << "https://example.org";
        QTest::addRow("both empty") << "" << "" << "";
        QTest::addRow("local file") << "file:///etc/passwd" << "x" << "";
        QTest::addRow("absolute path") << "/usr/bin/xterm" << "x" << "";
        QTest::addRow("script") << "javascript:alert(1)" << "x" << "";
        QTest::addRow("other scheme") << "ftp://example.com/f" << "x" << "";
        QTest::addRow("empty mail") << "Mailto:" << "x" << "";
    }
    void urlLabelOpensOnlyWebAndMail()
    {
        QFETCH(QString, url);
        QFETCH(QString, caption);
        QFETCH(QString, opened);
        UrlRecorder rec;
        // The refused schemes get a handler as well. If the label did try to open one of them, the
        // recorder would note it and no real program would be started.
        const QStringList schemes{"http", "https", "mailto", "file", "javascript", "ftp"};
        for (const QString &s : schemes)
            QDesktopServices::setUrlHandler(s, &rec, "open");
        {
            TmUrlLabel label;
            label.setText(caption);
            label.setURL(url);
            label.resize(200, 20);
            label.show();
            // The clicked signal is expected in every row, including those where no address is
            // opened.
            QSignalSpy clicked(&label, &TmUrlLabel::clicked);
            QTest::mouseClick(&label, Qt::LeftButton);
            QCOMPARE(clicked.count(), 1);
        }
        // Handlers are registered for the whole process, so they are taken away before the local
        // recorder they point to is destroyed.
        for (const QString &s : schemes)
            QDesktopServices::unsetUrlHandler(s);
        if (opened.isEmpty()) {
            QVERIFY(rec.opened.isEmpty());
        } else {
            QCOMPARE(rec.opened.size(), 1);
            QCOMPARE(rec.opened.first(), QUrl(opened));
        }
    }

    void urlLabelCaptionAndColours()
    {
        // The caption follows the URL only while it is empty or still equal to the object name, as
        // with the second label. A caption set to anything else is kept.
        TmUrlLabel fresh;
        fresh.setURL(QStringLiteral("http://a.kr"));
        QCOMPARE(fresh.text(), QStringLiteral("http://a.kr"));

        TmUrlLabel named;
        named.setObjectName(QStringLiteral("DspSalerUrl"));
        named.setText(QStringLiteral("DspSalerUrl"));
        named.setURL(QStringLiteral("http://b.kr"));
        QCOMPARE(named.text(), QStringLiteral("http://b.kr"));

        TmUrlLabel changed;
        changed.setText(QStringLiteral("홈페이지"));
        changed.setURL(QStringLiteral("http://c.kr"));
        QCOMPARE(changed.text(), QStringLiteral("홈페이지"));

        QVERIFY(changed.font().bold() && changed.font().underline());
        QCOMPARE(changed.cursor().shape(), Qt::PointingHandCursor);
        const QColor blue(0, 0, 255);
        QCOMPARE(changed.palette().color(QPalette::WindowText), blue);
        QCOMPARE(changed.ActiveColor(), QColor(0x80, 0x00, 0x80));
        // The enter and leave events are sent by hand, which works without moving a real pointer.
        // sendEvent returns after the label has handled the event, so the colour can be compared
        // at once.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(&changed, &enter);
        QCOMPARE(changed.palette().color(QPalette::WindowText), QColor(0x80, 0x00, 0x80));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&changed, &leave);
        QCOMPARE(changed.palette().color(QPalette::WindowText), blue);
    }

    // Qt's own file dialogs speak Korean once the program has loaded Qt's translations.
    void qtFileDialogSpeaksKorean()
    {
        QVERIFY(QtKorean::installTranslations());
        QVERIFY(QtKorean::installTranslations()); // a second call adds nothing
        // The translator is a child of the application object. Counting these children proves that
        // the second call reported success without installing another one.
        QCOMPARE(qApp->findChildren<QTranslator *>().size(), 1);
        QFileDialog dlg;
        // The texts checked below come from Qt's own dialog; a native one would bring the
        // platform's texts instead.
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(dlg.labelText(QFileDialog::LookIn), QStringLiteral("다음에서 찾기:"));
        QCOMPARE(dlg.labelText(QFileDialog::FileName), QStringLiteral("파일 이름(&N):"));
    }
};

// QTEST_MAIN creates the application object that the widgets and the clipboard need. The moc file
// is included because classes with Q_OBJECT are defined in this source file itself.
QTEST_MAIN(TestSmallControls)
#include "tst_smallcontrols.moc"
