// The window position keeper: where a stored place ends up, the round trip through the ini
// file, the maximised state and the two refusals.
#include "TestSupport.h"
#include "common/IniFile.h"
#include "sms/FormSize.h"
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>
#include <QWidget>
#include <QTest>

using namespace TestSupport;

// Checks the window keeper on two levels. The placing arithmetic is called directly with fixed
// rectangles, so its results don't depend on the machine's screens. The other tests attach a
// keeper to a real widget, let it load or save, and then compare the widget's geometry with what
// stands in the ini file. The ini files live in a temporary home that init() makes anew and
// cleanup() removes, so a place stored by one test can't move the window of the next.
class TestFormSize : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempHome> m_home;

    // The object name matters: the keeper uses it as the ini section, so the tests below read and
    // write under FrmTest.
    static std::unique_ptr<QWidget> window()
    {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(QStringLiteral("FrmTest"));
        return w;
    }

private slots:
    void init() { m_home = std::make_unique<TempHome>(); }
    void cleanup() { m_home.reset(); }

    // The rows are placed on a desktop of 1600 x 1200 at the origin. A window that sticks out is
    // moved and keeps its size: 1600 - 400 gives x 1200, and 1200 - 300 gives y 900.
    void fitOnDesktop_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<bool>("maximized");
        QTest::addColumn<QRect>("placed");
        const QRect r(100, 100, 400, 300);
        QTest::addRow("inside") << r << false << r;
        QTest::addRow("beyond the right edge") << QRect(1500, 100, 400, 300) << false << QRect(1200, 100, 400, 300);
        QTest::addRow("beyond the left edge") << QRect(-50, 100, 400, 300) << false << QRect(0, 100, 400, 300);
        // Aligning the right edge would give 1600 - 2000 = -400, so the left edge wins and x
        // becomes 0. The width stays 2000 even though it doesn't fit.
        QTest::addRow("wider than the desktop") << QRect(100, 100, 2000, 300) << false << QRect(0, 100, 2000, 300);
        QTest::addRow("below the bottom") << QRect(100, 1000, 400, 300) << false << QRect(100, 900, 400, 300);
        QTest::addRow("above the top") << QRect(100, -80, 400, 300) << false << QRect(100, 0, 400, 300);
        // For a maximised window x 1500 is kept although 1500 + 400 passes the right edge; just
        // the negative top is raised to 0. The next row shows that the bottom isn't corrected
        // either.
        QTest::addRow("maximised: only the top") << QRect(1500, -80, 400, 300) << true << QRect(1500, 0, 400, 300);
        QTest::addRow("maximised, below") << QRect(100, 1000, 400, 300) << true << QRect(100, 1000, 400, 300);
    }
    void fitOnDesktop()
    {
        QFETCH(QRect, stored);
        QFETCH(bool, maximized);
        QFETCH(QRect, placed);
        QCOMPARE(FormPlace::fitOnDesktop(stored, QRect(0, 0, 1600, 1200), maximized), placed);
    }

    void nearestScreenAndMagnet()
    {
        // Two screens side by side, the second from x 1920 to 3199. The first point lies on it.
        // The second point lies 421 below the first screen but 1020 left of the other, and the
        // third is past the right end of both.
        const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
        QCOMPARE(FormPlace::nearestScreen(QPoint(2500, 500), screens), screens[1]);
        QCOMPARE(FormPlace::nearestScreen(QPoint(900, 1500), screens), screens[0]);
        QCOMPARE(FormPlace::nearestScreen(QPoint(4000, 500), screens), screens[1]);

        // A screen of 1920 x 1040 usable (task bar at the bottom), distance 32.
        const QRect usable(0, 0, 1920, 1040);
        // The left gap of 20 is within 32, so x becomes 0. The gaps above and below are 300 and
        // 440, so y stays: the two axes are decided separately.
        QCOMPARE(FormPlace::snap(QRect(20, 300, 400, 300), usable, 32), QPoint(0, 300));
        // Overhang counts as a gap too: -15 is pulled back to 0.
        QCOMPARE(FormPlace::snap(QRect(-15, 10, 400, 300), usable, 32), QPoint(0, 0));
        QCOMPARE(FormPlace::snap(QRect(40, 300, 400, 300), usable, 32), QPoint(40, 300));
        // The right edge is at 1900 and the bottom at 1020, both 20 short of the usable area, so
        // the corner becomes 1920 - 400 and 1040 - 300.
        QCOMPARE(FormPlace::snap(QRect(1500, 720, 400, 300), usable, 32), QPoint(1520, 740));
    }

    void magnetSnapsAfterAMove()
    {
        auto w = window();
        w->resize(200, 100);
        TFormSize fs(w.get());
        // Without a key the keeper stores nothing, which leaves the magnet as the one thing under
        // test.
        fs.SaveKey.clear();
        fs.Magnet = true;
        w->show();
        const QRect usable = w->screen()->availableGeometry();
        w->move(usable.left() + 20, usable.top() + 100);
        // The correction may come after move() has returned, so the position is polled.
        QTRY_COMPARE(w->pos(), QPoint(usable.left(), usable.top() + 100));
        fs.Magnet = false;
        w->move(usable.left() + 20, usable.top() + 100);
        // That nothing happens can't be polled for. The pause gives a late snap time to show
        // itself before the position is compared.
        QTest::qWait(50);
        QCOMPARE(w->pos(), QPoint(usable.left() + 20, usable.top() + 100));
    }

    void roundTrip()
    {
        const QString ini = m_home->file(QStringLiteral("vesksend.ini"));
        {
            auto w = window();
            w->move(50, 60);
            w->resize(300, 200);
            // Made with new and not deleted here: the keeper goes with its window, and the save at
            // the end of this block depends on that.
            auto *fs = new TFormSize(w.get());
            // The name is given with a Windows style prefix and must lead to the same file as the
            // plain name used by the second keeper below.
            fs->SaveName = QStringLiteral(".\\vesksend.ini");
            QCOMPARE(fs->iniFileName(), ini);
            fs->Loaded(); // nothing stored yet: the window stays where it was put
            QCOMPARE(w->geometry(), QRect(50, 60, 300, 200));
            w->move(120, 90);
            w->resize(320, 240);
        } // the window goes away and takes its place with it
        const IniFile file(ini);
        // The file holds edges, not a size: 120 + 320 = 440 and 90 + 240 = 330. QRect::right()
        // would give 439, one less than the stored value.
        QCOMPARE((QList<int>{file.readInteger("FrmTest", "Left"), file.readInteger("FrmTest", "Top"),
                             file.readInteger("FrmTest", "Right"), file.readInteger("FrmTest", "Bottom")}),
                 (QList<int>{120, 90, 440, 330}));
        QVERIFY(file.valueExists("FrmTest", "Maximized"));
        // The default passed is true, so false can come only from the file.
        QCOMPARE(file.readBool("FrmTest", "Maximized", true), false);

        auto w = window();
        auto *fs = new TFormSize(w.get());
        fs->SaveName = QStringLiteral("vesksend.ini");
        fs->Loaded();
        QCOMPARE(w->geometry(), QRect(120, 90, 320, 240));
    }

    void offScreenAndMaximised()
    {
        const QRect desk = QGuiApplication::primaryScreen()->virtualGeometry();
        // No SaveName is set on the keepers of this test, so this is the file they use by default.
        IniFile ini(m_home->file(QStringLiteral("FORM.INI")));
        const QString s = QStringLiteral("FrmTest");
        // A place of 200 x 100 that begins well past the right end of the whole virtual desktop.
        ini.writeInteger(s, "Left", desk.right() + 500);
        ini.writeInteger(s, "Top", 10);
        ini.writeInteger(s, "Right", desk.right() + 700);
        ini.writeInteger(s, "Bottom", 110);
        {
            auto w = window();
            TFormSize fs(w.get());
            fs.SavePosition = false; // nothing written back by this one
            fs.SaveSize = false;
            fs.LoadFormSettings();   // on demand: position and size whatever the flags say
            QVERIFY(!fs.SavePosition && !fs.SaveSize);
            // Back at the right edge, room left for the window's borders.
            QCOMPARE(w->size(), QSize(200, 100));
            QCOMPARE(w->y(), 10);
            // The sum x() + 200 is compared with x() + width(), since QRect::right() is one pixel
            // less. Up to 10 pixels may be left free for the borders.
            QVERIFY2(w->x() + 200 <= desk.x() + desk.width() && w->x() + 200 >= desk.x() + desk.width() - 10,
                     qPrintable(QString::number(w->x())));
        }
        // The first keeper wrote nothing back, so the off-screen place still stands in the file
        // and now meets the maximised flag.
        ini.writeBool(s, "Maximized", true);
        auto w = window();
        TFormSize fs(w.get());
        fs.Loaded();
        QVERIFY(w->isMaximized());
        // Its normal place pulled onto the screen as above; shown, it takes the whole screen.
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(w->normalGeometry()));
        w->show();
        QTRY_COMPARE(w->frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry());
        QVERIFY(w->isMaximized());
    }

    void sectionSuffixes()
    {
        auto w = window();
        TFormSize fs(w.get());
        QCOMPARE(fs.SectionName(), QStringLiteral("FrmTest"));
        fs.SaveUser = true;
        fs.SaveMachine = true;
        // The suffixes follow the window name in a fixed order, user first and then machine,
        // joined by dashes.
        const QStringList parts = fs.SectionName().split(QLatin1Char('-'));
        QCOMPARE(parts.size(), 3);
        QVERIFY(!parts[1].isEmpty());
        QCOMPARE(parts[2], QSysInfo::machineHostName());
        QCOMPARE(fs.Version(), QStringLiteral("1.3.0.5"));
        fs.SaveKey.clear(); // without a key nothing is stored
        fs.SaveFormSettings();
        QVERIFY(!QFile::exists(fs.iniFileName()));
    }

    void refusals()
    {
        auto w = window();
        new TFormSize(w.get());
        try {
            // The constructor has to throw. The first keeper, owned by the window, stays in place.
            TFormSize second(w.get());
            QFAIL("a second keeper was accepted");
        } catch (const EFormSizeError &e) {
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("The form already contains a TFormSize component"));
        }
        // Declared after its parent, so it is destroyed first and leaves the parent's child list
        // before the parent deletes its children. Having a parent, it isn't a window of its own,
        // and the keeper refuses it.
        QWidget child(w.get());
        QVERIFY_THROWS_EXCEPTION(EFormSizeError, TFormSize{&child});
    }
};

QTEST_MAIN(TestFormSize)
#include "tst_formsize.moc"
