// The number box: display, bounds, typing rules and focus.
#include "TestSupport.h"
#include "sms/uNumIntEdit.h"
#include <QLineEdit>
#include <QVBoxLayout>
#include <QTest>

using namespace TestSupport;

// Table-driven slots pair a _data method with its check, and each check builds a fresh box. Slots
// that can raise a message box create ScriptedDialogs first, then read what was shown from it. The
// slots that depend on focus put the box in a real window and wait until it is active.
class TestNumIntEdit : public QObject
{
    Q_OBJECT
private slots:
    void valueAndDisplay_data()
    {
        QTest::addColumn<qint64>("set");
        QTest::addColumn<QString>("errorMessage");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("boxes");
        QTest::addRow("grouped") << qint64(2500000) << "[No Text]" << "2,500,000" << 0;
        // 3000000000 does not fit in 32 bits, so the column is qint64 and the box must clamp it to
        // 2,147,483,647. With "[No Text]" as the message the clamping is silent; any other text in
        // these rows brings up one box.
        QTest::addRow("above max, silent") << qint64(3000000000) << "[No Text]" << "2,147,483,647" << 0;
        QTest::addRow("above max, told") << qint64(3000000000) << "너무 큽니다" << "2,147,483,647" << 1;
        QTest::addRow("below min") << qint64(-3000000000) << "너무 작습니다" << "-2,147,483,647" << 1;
        QTest::addRow("zero") << qint64(0) << "[No Text]" << "0" << 0;
    }
    void valueAndDisplay()
    {
        QFETCH(qint64, set);
        QFETCH(QString, errorMessage);
        QFETCH(QString, shown);
        QFETCH(int, boxes);
        ScriptedDialogs dlg;
        TNumIntEdit e;
        QCOMPARE(e.text(), QStringLiteral("0"));
        // The message has to be set before the value, because setValue does the clamping and
        // reports it at once.
        e.setErrorMessage(errorMessage);
        e.setValue(set);
        QCOMPARE(e.text(), shown);
        QCOMPARE(int(dlg.shown.size()), boxes);
        if (boxes)
            QCOMPARE(dlg.lastText(), errorMessage);
        QVERIFY(e.alignment() & Qt::AlignRight);
    }

    void readingRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("min");
        QTest::addColumn<qint64>("value");
        QTest::addRow("separators") << "1,234 567" << qint64(-10) << qint64(1234567);
        QTest::addRow("letter") << "12a" << qint64(-10) << qint64(0);
        // A stray letter makes the whole text read as 0, not as 12, and the bounds apply
        // afterwards: 0 lies below a minimum of 5, so the result is 5.
        QTest::addRow("letter raised to min") << "12a" << qint64(5) << qint64(5);
        QTest::addRow("lone minus") << "-" << qint64(-10) << qint64(0);
        QTest::addRow("empty") << "" << qint64(-10) << qint64(0);
        QTest::addRow("negative") << "-7" << qint64(-10) << qint64(-7);
        QTest::addRow("below min") << "-70" << qint64(-10) << qint64(-10);
        QTest::addRow("decimals dropped") << "12.50" << qint64(-10) << qint64(12);
    }
    void readingRule()
    {
        QFETCH(QString, text);
        QFETCH(qint64, min);
        QFETCH(qint64, value);
        TNumIntEdit e;
        // The bound goes in before the text because setMin can rewrite the display, as
        // boundsSetters shows when "0" becomes "5".
        e.setMin(min);
        e.setText(text);
        QCOMPARE(e.Value(), value);
    }

    void boundsSetters()
    {
        ScriptedDialogs dlg;
        TNumIntEdit e;
        e.setMax(5);
        // A minimum above the maximum is reported and cut to the maximum: 10 becomes 5, which
        // leaves the range 5 to 5 and lifts the value from 0 to 5.
        e.setMin(10);
        QCOMPARE(dlg.lastText(), QStringLiteral("Min-Value has to be less than or equal to Max-Value !"));
        QCOMPARE(e.Min(), qint64(5));
        QCOMPARE(e.text(), QStringLiteral("5")); // the value was clamped into the new range
        e.setMin(-100);
        // The mirror case: -200 lies below the minimum of -100, so the maximum stops at -100 and
        // the value 5 is pulled down with it.
        e.setMax(-200);
        QCOMPARE(dlg.lastText(), QStringLiteral("Max-Value has to be greater than or equal to Min-Value !"));
        QCOMPARE(e.Max(), qint64(-100));
        QCOMPARE(e.Value(), qint64(-100));
    }

    void typing()
    {
        ScriptedDialogs dlg;
        QWidget w;
        auto *lay = new QVBoxLayout(&w);
        auto *before = new QLineEdit(&w);
        auto *e = new TNumIntEdit(&w);
        auto *after = new QLineEdit(&w);
        lay->addWidget(before);
        lay->addWidget(e);
        lay->addWidget(after);
        w.show();
        w.activateWindow();
        // Keyboard focus needs an active window; without this wait the hasFocus checks below could
        // fail.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        e->setFocus();
        QCoreApplication::processEvents();
        e->setText(QString());

        // In an empty box a minus gives "-0" with the zero selected, so the 5 typed next replaces
        // the zero and leaves "-5", not "-05".
        QTest::keyClick(e, Qt::Key_Minus);
        QCOMPARE(e->text(), QStringLiteral("-0"));
        QCOMPARE(e->selectedText(), QStringLiteral("0"));
        QTest::keyClick(e, Qt::Key_5);
        QCOMPARE(e->text(), QStringLiteral("-5"));
        QTest::keyClick(e, Qt::Key_Minus); // one minus only
        QTest::keyClick(e, Qt::Key_A);
        QTest::keyClick(e, Qt::Key_Period); // no decimals with Digits 0
        QCOMPARE(e->text(), QStringLiteral("-5"));

        e->setMin(0);
        e->setMax(500);
        e->setErrorMessage(QStringLiteral("범위를 벗어났습니다"));
        // The new bounds may already have changed the old "-5", so the text is set again to start
        // from a known state.
        e->setText(QStringLiteral("50"));
        // With the cursor at the end, typing 1 makes 501, which is over the limit. At the start it
        // would make 150, which is allowed.
        e->setCursorPosition(2);
        QTest::keyClick(e, Qt::Key_Minus); // refused: Min is not negative
        QCOMPARE(e->text(), QStringLiteral("50"));
        QTest::keyClick(e, Qt::Key_1); // 501 > Max
        QCOMPARE(e->text(), QStringLiteral("500"));
        QCOMPARE(e->selectedText(), QStringLiteral("500"));
        QCOMPARE(dlg.lastText(), QStringLiteral("범위를 벗어났습니다"));

        // Down and Up walk the tab order, which follows the order in which the three widgets were
        // created.
        QTest::keyClick(e, Qt::Key_Down);
        QVERIFY(after->hasFocus());
        QTest::keyClick(after, Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(e->hasFocus());
        QTest::keyClick(e, Qt::Key_Up);
        QVERIFY(before->hasFocus());
    }

    void focusShowsPlainDigits()
    {
        QWidget w;
        auto *lay = new QVBoxLayout(&w);
        auto *other = new QLineEdit(&w);
        auto *e = new TNumIntEdit(&w);
        lay->addWidget(other);
        lay->addWidget(e);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        e->setValue(2500000);
        e->setFocus();
        QCOMPARE(e->text(), QStringLiteral("2500000"));
        QCOMPARE(e->selectedText(), QStringLiteral("2500000"));
        other->setFocus();
        QCOMPARE(e->text(), QStringLiteral("2,500,000"));
    }

    // However the box is entered, a number typed replaces the one it shows.
    void typedOverWhenEntered_data()
    {
        QTest::addColumn<int>("way");
        using TestSupport::Entry;
        // The enum travels through the table as an int and is cast back in typedOverWhenEntered.
        for (Entry way : {Entry::Tab, Entry::ClickStart, Entry::ClickEnd, Entry::Call})
            QTest::addRow("%s", TestSupport::entryName(way)) << int(way);
    }
    void typedOverWhenEntered()
    {
        QFETCH(int, way);
        QWidget w;
        auto *lay = new QVBoxLayout(&w);
        lay->addWidget(new QLineEdit(&w));
        auto *e = new TNumIntEdit(&w);
        lay->addWidget(e);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        e->setValue(2500000);
        QVERIFY(TestSupport::enterBox(e, TestSupport::Entry(way)));
        // If entering the box left the old number unselected, the 7 would be added to 2500000
        // instead of replacing it.
        QTest::keyClicks(e, "7");
        QCOMPARE(e->text(), QStringLiteral("7"));
    }
};

// Widgets need a full application object, which this macro creates before running the slots.
QTEST_MAIN(TestNumIntEdit)
#include "tst_numintedit.moc"
