// The SMS program's windows as a user first sees them: its start leaves every window its own
// caption, the group window lies on the screen with all its grid columns and readable log-in
// boxes, the send date shows today before the log-in, and a missing library is told alike.
#include "TestSupport.h"
#include "common/CommonUtils.h"
#include "common/IniFile.h"
#include "sms/BrisquelStart.h"
#include "sms/dariqconst.h"
#include "sms/GroupLogInBar.h"
#include "sms/GroupMessagePanel.h"
#include "sms/GroupRecipients.h"
#include "sms/GroupSymbolTabs.h"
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
        TestSupport::ScopedEnv runtime("XDG_RUNTIME_DIR", home.path().toUtf8());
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
                shownDate = group->messagePanel()->dateBox()->date();
                gridShown = group->recipients()->grid()->viewport()->width();
                for (int c = 0; c < group->recipients()->grid()->columnCount(); ++c)
                    gridNeeds += group->recipients()->grid()->columnWidth(c);
                idWidth = group->logInBar()->userIdBox()->width();
                passwordWidth = group->logInBar()->passwordBox()->width();
                twelveDigits = digitsWidth(group->logInBar()->userIdBox(), 12);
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

    // A gateway library that is not there gets one text, whichever window needs it.
    void missingLibrarySaysOneText_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addRow("single window, 잔액") << "single balance";
        QTest::addRow("group window, 로그인") << "group log-in";
        QTest::addRow("group window, 잔액 조회") << "group balance";
    }
    void missingLibrarySaysOneText()
    {
        QFETCH(QString, action);
        TempHome home;
        ScriptedDialogs dialogs;
        SendIniFileName = home.file(QStringLiteral("brisquel.ini"));
        IniFile ini(SendIniFileName);
        ini.writeString(QStringLiteral("GATEWAY"), QStringLiteral("SmsLibrary"), home.file(QStringLiteral("lib/libdariq.so")));
        ini.writeString(QStringLiteral("GATEWAY"), QStringLiteral("MmsLibrary"), home.file(QStringLiteral("lib/libdariqms.so")));
        if (action.startsWith(QLatin1String("single"))) {
            TFrmDariqOnece f;
            f.edtUserId->setText(QStringLiteral("gym01"));
            f.btnQueryPayClick();
        } else {
            TFrmDariq f;
            f.logInBar()->userIdBox()->setText(QStringLiteral("gym01"));
            f.logInBar()->passwordBox()->setText(QStringLiteral("pw"));
            if (action.endsWith(QLatin1String("log-in")))
                f.btnLogInClick();
            else
                f.btnJanpayClick();
        }
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("DLL를 로드 하지 못 했습니다.")});
        QCOMPARE(dialogs.lastCaption(), QStringLiteral("DLL 오류"));
        SendIniFileName.clear();
    }
};

QTEST_MAIN(TestSmsWindows)
#include "tst_smswindows.moc"
