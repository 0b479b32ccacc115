// Enter on a focused button presses it, as Space does, in every dialog of the desk whose boxes
// or list keep Enter for themselves.
#include "AnalysisScreen.h"
#include "DataFixture.h"
#include "common/CommonUtils.h"
#include "common/IniFile.h"
#include "frontdesk/uCapture.h"
#include "masterdata/MasterList.h"
#include "masterdata/uFindZipcode.h"
#include "masterdata/uGloval.h"
#include "masterdata/uSangPum.h"
#include "masterdata/uZipcode.h"
#include "members/MemberEntryPage.h"
#include "members/uGoFind.h"
#include "members/uGoInput.h"
#include "members/uRaca.h"
#include "shell/uLogIn.h"
#include "shell/uSetup.h"
#include "shell/uUser.h"
#include "shell/uUserInput.h"
#include "shell/uUserList.h"
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <memory>

namespace {

// The dialog is owned here, while the button is a bare pointer to a widget inside it, so it must
// not be used once the dialog is gone. It stays null for a name that makeDialog() doesn't know.
struct ButtonOf
{
    std::unique_ptr<QDialog> dialog;
    QPushButton *button = nullptr;
};

// Compares the name with one literal after another, so each literal has to match a row name of the
// test's data function exactly. A name without a branch returns an empty ButtonOf, which the
// test's check of the button stops before the dialog is dereferenced. The data module must be
// open, and the member table filled, before the call.
ButtonOf makeDialog(const QString &name)
{
    ButtonOf d;
    // The generic parameter keeps the concrete class in each branch, so its own button member can
    // be read before the pointer is stored as a plain QDialog.
    auto take = [&d](auto *w, QPushButton *b) {
        d.dialog.reset(w);
        d.button = b;
    };
    if (name == "log-in") {
        auto *w = new TFrmLogIn;
        take(w, w->btnCancel);
    } else if (name == "operator list") {
        auto *w = new TFrmUserList;
        take(w, w->btnQuit);
    } else if (name == "operator entry") {
        // The new record is started before the entry dialog is constructed.
        Dm->DbUserList->append();
        auto *w = new TFrmUserInput;
        take(w, w->btnCancel);
    } else if (name == "settings") {
        auto *w = new TFrmSetup;
        take(w, w->btnCancel);
    } else if (name == "business details") {
        auto *w = new TFrmUser;
        take(w, w->btnCancel);
    } else if (name == "photo capture") {
        auto *w = new TFrmCapture;
        take(w, w->btnClose);
    } else if (name == "locker") {
        auto *w = new TFrmRaca(true, TFrmRaca::Mode::Rent);
        take(w, w->btnCancel);
    } else if (name == "member search") {
        auto *w = new TFrmGoFind;
        take(w, w->btnCancel);
    } else if (name == "member entry") {
        auto *w = new TFrmGoInput(MemberEntry{Dm->DbGomast->bookmark()});
        // Looked up by object name; a renamed button gives null here and fails the row.
        take(w, w->findChild<QPushButton *>(QStringLiteral("btnCancel")));
    } else if (name == "member entry, a page's button") {
        auto *w = new TFrmGoInput(MemberEntry{Dm->DbGomast->bookmark()});
        // The search starts at the personal page, so a button of that name elsewhere in the dialog
        // can't be picked.
        take(w, w->personalPage()->findChild<QPushButton *>(QStringLiteral("btnFindZipcode1")));
    } else if (name == "goods list, its list's button") {
        auto *w = new TFrmSangPum;
        take(w, w->panel->btnEdit);
    } else if (name == "goods list, 닫기") {
        auto *w = new TFrmSangPum;
        take(w, w->btnClose);
    } else if (name == "goods list, 검색") {
        auto *w = new TFrmSangPum;
        take(w, w->btnFind);
    } else if (name == "zip-code table, 검색") {
        auto *w = new TFrmZipcode;
        take(w, w->btnFind);
    } else if (name == "road-address search") {
        auto *w = new TFrmFindZipcode;
        take(w, w->btnSearch);
    } else if (name == "analysis screen") {
        ReportRequest r;
        r.code = 101;
        auto *w = new TFrmAnalyze(nullptr, r);
        take(w, w->btnQuit);
    }
    return d;
}

} // namespace

class TestEnterKeys : public QObject
{
    Q_OBJECT
private slots:
    void enterOnAFocusedButtonPressesIt_data()
    {
        QTest::addColumn<QString>("dialog");
        // One string serves as row title and as key for makeDialog(). It is passed as an argument
        // to "%s", not as the format itself.
        for (const char *name :
             {"log-in", "operator list", "operator entry", "settings", "business details", "photo capture", "locker",
              "member search", "member entry", "member entry, a page's button", "goods list, its list's button",
              "goods list, 닫기", "goods list, 검색", "zip-code table, 검색", "road-address search", "analysis screen"})
            QTest::addRow("%s", name) << QString::fromUtf8(name);
    }
    // The dialog runs through its own exec(); the button gets the focus and Enter. What the
    // button then opens is answered by the script.
    void enterOnAFocusedButtonPressesIt()
    {
        QFETCH(QString, dialog);
        DataFixture f;
        QVERIFY(f.start());
        // A fixed answer keeps the result independent of the machine's own connection.
        SetInternetProbe([] { return false; });
        SetAutoUpdate(IniFileName, 0);
        addMember({{"Gono", "00012"}, {"Name", "홍길동"}, {"Gubun", "일반회원"}});
        addRow(Dm->DbSangMast, {{"SangCode", "0001"}, {"SangPumName", "음료"}, {"Pay", 1000}});
        // Runs after both rows are added and before makeDialog(), which takes a bookmark from the
        // member table.
        for (Table *t : Dm->tables())
            t->refresh();
        TestSupport::ModalScript script; // whatever the button opens is closed at once
        // Declared after the fixture and the script, so the dialog is destroyed before either of
        // them.
        ButtonOf d = makeDialog(dialog);
        QVERIFY(d.button);
        QSignalSpy pressed(d.button, &QPushButton::clicked);
        QString failure;
        // Queued now, run by the event loop of exec() below. Problems are stored as text because a
        // QVERIFY in the lambda would leave only the lambda, and exec() would go on waiting.
        QTimer::singleShot(0, d.dialog.get(), [&failure, &d] {
            QDialog *w = d.dialog.get();
            QApplication::setActiveWindow(w);
            if (!QTest::qWaitForWindowActive(w)) {
                failure = "the dialog never came up";
            } else {
                d.button->setFocus(Qt::TabFocusReason);
                // keyClick() sends the key to the widget it is given, so without this check a
                // button that refused the focus could still pass.
                if (QApplication::focusWidget() != d.button)
                    failure = "the button took no focus";
                else
                    QTest::keyClick(d.button, Qt::Key_Return);
            }
            // A cancel button has already closed the dialog by now; one that leaves it open needs
            // this reject(), or exec() would not return.
            if (w->isVisible())
                w->reject();
        });
        d.dialog->exec();
        // Compared before the click count, so a dialog that never became active is reported as
        // such and not as 0 presses.
        QCOMPARE(failure, QString());
        QCOMPARE(pressed.count(), 1);
        SetInternetProbe(nullptr);
    }
};

QTEST_MAIN(TestEnterKeys)
#include "tst_enterkeys.moc"
