// The parcel-number zip-code screen: its own cursor, the town find and the list commands.
#include "DataFixture.h"
#include "data/widgets/DbControls.h"
#include "data/Table.h"
#include "masterdata/uZipcode.h"
#include "masterdata/uZipcodeInput.h"
#include <QPushButton>
#include <QTest>

namespace {

// Sido is the same for all rows, so only the code and the town tell them apart. The tests call
// this before they build the screen, whose cursor then opens on the finished rows.
void addZip(const QString &zip, const QString &dong)
{
    Dm->Database.exec(QStringLiteral("INSERT INTO Zipcode (Zipcode, Sido, Dong) VALUES (?, '서울', ?)"), {zip, dong});
}

} // namespace

// The tests call the button handlers directly. Answers to prompts and input dialogs are therefore
// set up before the call that needs them.
class TestZipcode : public QObject
{
    Q_OBJECT
private slots:
    void findLandsOnNearestTown_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("zip");
        // 명 is only the beginning of 명동, which has two rows; the find must stop on 100021, the
        // first of them.
        QTest::addRow("first letters: first row of the name") << "명" << "100021";
        QTest::addRow("exact") << "신사동" << "135120";
        QTest::addRow("letter case ignored") << "SAMSEONG" << "135090";
        // 힣 sorts after 신사동, so no name is equal or later and the find falls back to the last row
        // instead of failing.
        QTest::addRow("after all names: last row") << "힣" << "135120";
        // No town starts with 나. The next name after it is 명동, since 가회동 sorts before it.
        QTest::addRow("between names: next one") << "나" << "100021";
    }
    void findLandsOnNearestTown()
    {
        QFETCH(QString, typed);
        QFETCH(QString, zip);
        DataFixture f;
        QVERIFY(f.start());
        // The rows are stored out of town order on purpose, so that a list left in insertion order
        // would fail the checks below.
        addZip("135120", "신사동");
        addZip("100021", "명동");
        addZip("100022", "명동");
        addZip("135090", "samseong");
        addZip("100011", "가회동");
        TFrmZipcode screen;
        f.dialogs.answerInput(typed);
        screen.btnFindClick();
        QCOMPARE(f.dialogs.inputPrompts.size(), 1);
        QCOMPARE(screen.DbZipcode->fieldByName("Zipcode").asString(), zip);
        // The list stays in town order.
        screen.DbZipcode->first();
        QCOMPARE(screen.DbZipcode->fieldByName("Dong").asString(), QStringLiteral("samseong")); // Latin before Hangul
        screen.DbZipcode->last();
        QCOMPARE(screen.DbZipcode->fieldByName("Dong").asString(), QStringLiteral("신사동"));
    }

    void cancelledFindKeepsTheRow()
    {
        DataFixture f;
        QVERIFY(f.start());
        addZip("135120", "신사동");
        addZip("100011", "가회동");
        TFrmZipcode screen;
        screen.DbZipcode->first();
        // Before a find the list is not in town order: the first row is 135120, which was inserted
        // first. An accepted 가 would move to 가회동, so staying put shows that the text of a
        // cancelled prompt is ignored.
        f.dialogs.answerInput("가", false);
        screen.btnFindClick();
        QCOMPARE(screen.DbZipcode->fieldByName("Zipcode").asString(), QStringLiteral("135120"));
    }

    void addChangeAndDelete()
    {
        DataFixture f;
        QVERIFY(f.start());
        TestSupport::ModalScript modals;
        QString nextDong = "청운동";
        bool confirm = true;
        // One handler serves both new and changed rows. It reads nextDong and confirm by
        // reference, so the steps below steer it by setting them before a click.
        modals.on("FrmZipcodeInput", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmZipcodeInput *>(d);
            // When a row is changed the field already holds the old town; selecting it makes the
            // typed text replace it instead of adding to it.
            dlg->edtDong->selectAll();
            TestSupport::typeText(dlg->edtDong, nextDong);
            TestSupport::retype(dlg->edtZipcode, "110031");
            return confirm ? QDialog::Accepted : QDialog::Rejected;
        });
        TFrmZipcode screen;
        QCOMPARE(screen.windowTitle(), QStringLiteral("우편번호 "));
        // Change and delete on an empty table do nothing.
        screen.btnEditClick();
        screen.btnDeleteClick();
        QVERIFY(modals.opened.isEmpty());
        QVERIFY(f.dialogs.shown.isEmpty());

        confirm = false; // a cancelled new row leaves nothing behind
        // The handler types into the fields before it rejects, so the screen has to drop a row
        // that is already filled in.
        screen.btnInputClick();
        QCOMPARE(countRows("Zipcode"), 0);
        confirm = true;
        screen.btnInputClick();
        QCOMPARE(Dm->Database.scalar("SELECT Dong FROM Zipcode WHERE Zipcode='110031'").toString(), nextDong);
        nextDong = "효자동";
        screen.btnEditClick();
        // No WHERE is needed: the table holds a single row, which also has to be the changed one
        // and not a second row beside it.
        QCOMPARE(Dm->Database.scalar("SELECT Dong FROM Zipcode").toString(), nextDong);

        // Deleting asks first; No keeps the row, and only the later Yes removes it.
        f.dialogs.answer(Dlg::mrNo);
        screen.btnDeleteClick();
        QCOMPARE(f.dialogs.lastText(), QStringLiteral("선택된 우편번호가 삭제됩니다.\r\r우편번호를 삭제할까요?"));
        QCOMPARE(countRows("Zipcode"), 1);
        f.dialogs.answer(Dlg::mrYes);
        screen.btnDeleteClick();
        QCOMPARE(countRows("Zipcode"), 0);
    }

    void zipCodeCannotOutgrowItsColumn()
    {
        DataFixture f;
        QVERIFY(f.start());
        TFrmZipcode screen;
        TFrmZipcodeInput dlg(screen.DbZipcode);
        // The table is empty, so a new row is opened for the input fields to work on. Of the seven
        // digits typed the field keeps the first six, and the cancel below discards the row.
        screen.DbZipcode->append();
        TestSupport::typeText(dlg.edtZipcode, "1234567");
        QCOMPARE(dlg.edtZipcode->text(), QStringLiteral("123456"));
        screen.DbZipcode->cancel();
    }
};

QTEST_MAIN(TestZipcode)
#include "tst_zipcode.moc"
