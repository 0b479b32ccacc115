// The SMS program's windows as a user first sees them: its start leaves every window its own
// caption, the group window lies on the screen with all its grid columns and readable log-in
// boxes, the send date shows today before the log-in, and the single window's outcome is whole.
#include "TestSupport.h"
#include "common/CommonUtils.h"
#include "common/IniFile.h"
#include "sms/BrisquelStart.h"
#include "sms/dariqconst.h"
#include "sms/uDariq.h"
#include "sms/uDariqOnece.h"
#include <QApplication>
#include "common/widgets/DateEdit.h"
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QTest>

using namespace TestSupport;

namespace {

int digitsWidth(const QWidget *w, int n) { return w->fontMetrics().horizontalAdvance(QString(n, QLatin1Char('0'))); }

} // namespace

class TestSmsWindows : public QObject
{
    Q_OBJECT

private slots:
    // The real start without arguments opens the group window empty.
    void startOpensTheGroupWindowWhole()
    {
        TempHome home;
        qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
        FakeClock clock(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        ScriptedDialogs dialogs;
        SetInternetProbe([] { return false; });
        QString displayName, title;
        QRect frame, screen;
        QDate shownDate;
        int gridShown = 0, gridNeeds = 0, idWidth = 0, passwordWidth = 0, twelveDigits = 0;
        QTimer::singleShot(300, qApp, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *group = qobject_cast<TFrmDariq *>(w);
                if (!group || !group->isVisible())
                    continue;
                title = group->windowTitle();
                frame = QRect(group->pos(), group->size());
                screen = group->screen()->availableGeometry();
                shownDate = group->edtDate->date();
                gridShown = group->AdvGrid->viewport()->width();
                for (int c = 0; c < group->AdvGrid->columnCount(); ++c)
                    gridNeeds += group->AdvGrid->columnWidth(c);
                idWidth = group->edtUserId->width();
                passwordWidth = group->edtpassword->width();
                twelveDigits = digitsWidth(group->edtUserId, 12);
                group->close();
            }
            displayName = QGuiApplication::applicationDisplayName();
            qApp->quit();
        });
        RunBrisquel(*qApp);
        SetInternetProbe({});
        QVERIFY(!title.isEmpty());
        // No program name is added to the windows' captions.
        QCOMPARE(displayName, QCoreApplication::applicationName());
        QCOMPARE(Dlg::appTitle(), QStringLiteral("메세지전송모듈"));
        // Pulled onto the screen: inside it, or at its top left edge where it is larger.
        const QString where = QStringLiteral("%1,%2 %3x%4 on %5x%6").arg(frame.x()).arg(frame.y()).arg(frame.width())
                                  .arg(frame.height()).arg(screen.width()).arg(screen.height());
        QVERIFY2(frame.top() >= screen.top() && (frame.bottom() <= screen.bottom() || frame.top() == screen.top()),
                 qPrintable(where));
        QVERIFY2(frame.left() >= screen.left() && (frame.right() <= screen.right() || frame.left() == screen.left()),
                 qPrintable(where));
        QCOMPARE(frame.size(), QSize(1008, 632));
        QCOMPARE(shownDate, QDate(2026, 12, 17));
        QVERIFY2(gridShown >= gridNeeds, qPrintable(QStringLiteral("%1 of %2").arg(gridShown).arg(gridNeeds)));
        QVERIFY(idWidth > twelveDigits);
        QVERIFY(passwordWidth > twelveDigits);
    }

    void singleWindowOutcomeIsWhole()
    {
        TempHome home;
        ScriptedDialogs dialogs;
        SendIniFileName = home.file(QStringLiteral("brisquel.ini"));
        TFrmDariqOnece form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QLabel *outcome = form.StatusPanels[2];
        outcome->setText(QStringLiteral("[01023456789] 전송 성공"));
        QApplication::processEvents();
        form.StatusBar->layout()->activate();
        QApplication::processEvents();
        // Whole: on one line, or broken into lines each of which fits, all of them in sight.
        const QFontMetrics fm = outcome->fontMetrics();
        const QRect needed = fm.boundingRect(QRect(0, 0, outcome->contentsRect().width(), 1000), Qt::TextWordWrap,
                                             outcome->text());
        QVERIFY2(needed.width() <= outcome->contentsRect().width(), qPrintable(QString::number(outcome->width())));
        QVERIFY2(needed.height() <= outcome->contentsRect().height(),
                 qPrintable(QStringLiteral("%1 of %2").arg(outcome->contentsRect().height()).arg(needed.height())));
        QVERIFY(outcome->isVisible());
        SendIniFileName.clear();
    }
};

QTEST_MAIN(TestSmsWindows)
#include "tst_smswindows.moc"
