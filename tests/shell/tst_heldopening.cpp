// Dialogs that read the data file while they open, with another program holding it (a real
// second process): the opening is told in one box and the dialog stays usable.
#include "DataFixture.h"
#include "OtherProgramLock.h"
#include "data/SqliteDb.h"
#include "data/UserAction.h"
#include "members/uGoInput.h"
#include <QTimer>
#include <memory>

namespace {

constexpr int kWait = 300; // the desk's wait for another program, short for the test

std::unique_ptr<QDialog> makeDialog(const QString &name)
{
    if (name == "member entry")
        return std::make_unique<TFrmGoInput>(MemberEntry{Dm->DbGomast->bookmark()});
    return {};
}

} // namespace

class TestHeldOpening : public QObject
{
    Q_OBJECT
private slots:
    void openingWhileHeld_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addRow("member entry") << QStringLiteral("member entry");
    }
    void openingWhileHeld()
    {
        QFETCH(QString, dialog);
        DataFixture f;
        QVERIFY(f.start());
        addMember({{"Gono", "00012"}, {"Name", "홍길동"}, {"Gubun", "일반회원"}});
        addRow(Dm->DbDamdang, {{"DamdangNo", "0001"}, {"DamdangName", "김코치"}});
        for (Table *t : Dm->tables())
            t->refresh();
        std::unique_ptr<QDialog> d = makeDialog(dialog);
        QVERIFY(d);
        Dm->Database.setBusyWait(kWait);
        TestSupport::OtherProgramLock other(Dm->Database.path(), "exclusive");
        QVERIFY(other.holding());
        bool up = false;
        QTimer::singleShot(0, d.get(), [&up, &d] {
            up = QTest::qWaitForWindowExposed(d.get());
            d->reject();
        });
        d->exec(); // a read escaping the opening would end the test here
        QVERIFY(up);
        QCOMPARE(f.dialogs.shown.size(), 1);
        QVERIFY2(f.dialogs.lastText().startsWith(ReadFailedSentence()), qPrintable(f.dialogs.lastText()));
    }
};

QTEST_MAIN(TestHeldOpening)
#include "tst_heldopening.moc"
