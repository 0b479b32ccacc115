// Every window of the SMS program that opens at a stored place, on a screen of 1280 x 900: a
// place below, beside or above the screen puts the window wholly on it, the place it was shown
// at is stored, and opening it again leaves it there.
#include "GroupWindowHome.h"
#include "SmsWindowKinds.h"
#include "common/IniFile.h"
#include "sms/FormSize.h"
#include "sms/uDariq.h"
#include "sms/uDariqOnece.h"
#include "sms/uWeb.h"
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;
using namespace SmsWindowKinds;

class TestWindowPlace : public QObject
{
    Q_OBJECT

    std::unique_ptr<GroupWindowHome> m_fx;

    QPoint stored(const StoredWindow &s) const
    {
        const IniFile ini(m_fx->home.file(s.file));
        return {ini.readInteger(s.section, s.left, -1), ini.readInteger(s.section, s.top, -1)};
    }

    // Opens the window, reads where its frame lies, and closes it as the user does.
    void showAndClose(const QString &window, QRect &frame)
    {
        QPointer<QWidget> w = open(window);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::qWait(20);
        frame = w->frameGeometry();
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->close();
        QTRY_VERIFY_WITH_TIMEOUT(w.isNull(), 5000);
    }

private slots:
    void init() { m_fx = std::make_unique<GroupWindowHome>(); }
    void cleanup() { m_fx.reset(); }

    void screenIsTheOneMeant() { QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1280, 900)); }

    void wholeOnTheScreen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QPoint>("place");
        for (const char *w : {"single", "group", "web"}) {
            QTest::addRow("%s at its default", w) << w << QPoint(100, 300);
            QTest::addRow("%s below", w) << w << QPoint(100, 2000);
            QTest::addRow("%s beside", w) << w << QPoint(3000, 200);
            QTest::addRow("%s above and left", w) << w << QPoint(-700, -400);
            QTest::addRow("%s on the screen", w) << w << QPoint(40, 30);
        }
    }
    void wholeOnTheScreen()
    {
        QFETCH(QString, window);
        QFETCH(QPoint, place);
        const StoredWindow s = storeOf(window);
        {
            IniFile ini(m_fx->home.file(s.file));
            ini.writeInteger(s.section, s.left, place.x());
            ini.writeInteger(s.section, s.top, place.y());
            if (window == QLatin1String("web")) { // its size is kept too
                ini.writeInteger(s.section, QStringLiteral("Right"), place.x() + 1115);
                ini.writeInteger(s.section, QStringLiteral("Bottom"), place.y() + 616);
            }
        }
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QRect first, second;
        showAndClose(window, first);
        QVERIFY2(screen.contains(first), qPrintable(text(first) + " on " + text(screen)));
        if (screen.contains(QRect(place, first.size())))
            QCOMPARE(first.topLeft(), place); // a place on the screen is kept as it is
        QCOMPARE(stored(s), first.topLeft()); // the place it was shown at

        showAndClose(window, second);
        QCOMPARE(second, first);
        QCOMPARE(stored(s), first.topLeft());
    }

    // A window system that puts the window a little off the point asked right after showing
    // it (the title bar's height up or down) does not make the window wander from use to use.
    void windowSystemShiftIsNotStored()
    {
        const StoredWindow s = storeOf(QStringLiteral("single"));
        IniFile(m_fx->home.file(s.file)).writeInteger(s.section, s.left, 200);
        IniFile(m_fx->home.file(s.file)).writeInteger(s.section, s.top, 100);
        for (int use = 0; use < 3; ++use) {
            QPointer<TFrmDariqOnece> w = new TFrmDariqOnece;
            w->show();
            // As the window system does it, while the window is still settling from its showing
            // (no event has run since, so however busy the machine, it is still settling).
            const WindowPlace *place = w->findChild<WindowPlace *>();
            QVERIFY(place && place->settling());
            w->move(w->pos() - QPoint(0, 20));
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QTest::qWait(20);
            w->close();
            QTRY_VERIFY(w.isNull());
            QCOMPARE(stored(s), QPoint(200, 100));
        }
        // A move by the user later on is kept.
        QPointer<TFrmDariqOnece> w = new TFrmDariqOnece;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const WindowPlace *place = w->findChild<WindowPlace *>();
        QVERIFY(place);
        QTRY_VERIFY(!place->settling());
        w->move(300, 150);
        QTest::qWait(20);
        w->close();
        QTRY_VERIFY(w.isNull());
        QCOMPARE(stored(s), QPoint(300, 150));
    }
};

int main(int argc, char **argv)
{
    // A screen of 1280 x 900, as on the desks where the single window did not fit.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)
        || f.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1280, "height": 900,
                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        return 1;
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    QApplication app(argc, argv);
    TestWindowPlace t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_windowplace.moc"
