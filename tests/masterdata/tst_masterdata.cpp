// The shared master-data build (codes, list commands) and the programme screens over a real
// data folder.
#include "DataFixture.h"
#include "data/widgets/DbControls.h"
#include "masterdata/DbReadOnlyEdit.h"
#include "masterdata/MasterCode.h"
#include "masterdata/MasterEntry.h"
#include "masterdata/MasterList.h"
#include "masterdata/uDamdang.h"
#include "masterdata/uProgram.h"
#include "masterdata/uProgramInPut.h"
#include "masterdata/uProgramInit.h"
#include "masterdata/uSangPum.h"
#include "masterdata/uTicket.h"
#include <QApplication>
#include <QPushButton>
#include <QTest>

using TestSupport::typeText;

namespace {



} // namespace

// Checks how new master codes are chosen and how the screens add, change and delete rows. Each
// test starts its own DataFixture and works on the tables of Dm, which the screens share, so a row
// the test adds or moves to is the one the screen sees. Dialogs and prompts are modal: the script
// handler or the answer must be in place before the key or click that opens them, and the result
// is read once that call has returned.
class TestMasterData : public QObject
{
    Q_OBJECT
private slots:
    // Codes in the order they were added; "-" deletes the code; byCode: highest code counts.
    void nextCode_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("byCode");
        QTest::addColumn<QString>("expected");
        QTest::addRow("empty table") << QStringList{} << true << "0001";
        QTest::addRow("empty look-up list") << QStringList{} << false << "0001";
        // After 0003 is deleted the highest code left is 0002, so 0003 is free and comes back.
        QTest::addRow("deleted highest given again") << QStringList{"0001", "0002", "0003", "-0003"} << true << "0003";
        QTest::addRow("highest, not last added") << QStringList{"0005", "0002"} << true << "0006";
        // The last row added holds 0002, so the next code is 0003 although 0005 exists. The same
        // steps by highest code give 0006 in the row above.
        QTest::addRow("look-up list: last added") << QStringList{"0005", "0002"} << false << "0003";
    }
    void nextCode()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, byCode);
        QFETCH(QString, expected);
        DataFixture f;
        QVERIFY(f.start());
        // byCode selects the table as well as the rule: programmes count from the highest code,
        // the category list from the row added last.
        Table *t = byCode ? Dm->DbProgram : Dm->DbGubun;
        QString field = byCode ? "ProgramCode" : "GubunCode";
        for (const QString &s : steps) {
            if (s.startsWith('-')) {
                // deleteRecord() removes the current row, so the row must be located first; mid(1)
                // drops the "-" marker.
                QVERIFY(t->locate(field, s.mid(1)));
                t->deleteRecord();
            } else {
                addRow(t, {{field, s}});
            }
        }
        QCOMPARE(NextMasterCode(*t, field, byCode), expected);
    }

    // Another desk stores codes while the add dialog (or prompt) shows its code; 적용 saves the
    // new row with the next free code. stored and other: codes in the order they were added.
    void codeTakenMeanwhileGivesTheNext_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("other");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved");
        // The higher code is added first so that the two rules differ: the highest code leads to
        // 0003, the last one added would lead to 0002.
        const QStringList stored{"0002", "0001"};
        QTest::addRow("programmes") << "programmes" << stored << QStringList{"0003"} << "0003" << "0004";
        QTest::addRow("goods") << "goods" << stored << QStringList{"0003"} << "0003" << "0004";
        QTest::addRow("day tickets") << "tickets" << stored << QStringList{"0003"} << "0003" << "0004";
        QTest::addRow("trainers") << "trainers" << stored << QStringList{"0003"} << "0003" << "0004";
        // Both 0003 and 0004 are gone by the time of saving, in whatever order they were added, so
        // the row gets 0005.
        QTest::addRow("goods, two taken") << "goods" << stored << QStringList{"0004", "0003"} << "0003" << "0005";
        // The shown code is kept as long as it is free. The other desk took 0007, yet 0003 is
        // saved, not 0008.
        QTest::addRow("goods, another code taken") << "goods" << stored << QStringList{"0007"} << "0003" << "0003";
        QTest::addRow("categories") << "categories" << QStringList{"0005", "0002"} << QStringList{"0003"} << "0003" << "0004";
        // The last code added is 0004 by then, but its successor 0005 has been in the list from
        // the start, so the search goes on to 0006.
        QTest::addRow("weekdays, next after the last taken")
            << "weekdays" << QStringList{"0005", "0002"} << QStringList{"0003", "0004"} << "0003" << "0006";
    }
    // Opens the add dialog or prompt of one list, lets a second connection store its codes while
    // that is open, and then confirms. The code shown is noted before the other codes go in, so
    // both the displayed and the saved code can be compared.
    void codeTakenMeanwhileGivesTheNext()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, other);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        DataFixture f;
        QVERIFY(f.start());
        // Programmes and day tickets both keep their code in ProgramCode but in different tables,
        // so table and field are looked up together.
        const QHash<QString, std::pair<Table *, QString>> lists{
            {"programmes", {Dm->DbProgram, "ProgramCode"}}, {"goods", {Dm->DbSangMast, "SangCode"}},
            {"tickets", {Dm->DbTicket, "ProgramCode"}},     {"trainers", {Dm->DbDamdang, "DamdangNo"}},
            {"categories", {Dm->DbGubun, "GubunCode"}},     {"weekdays", {Dm->DbWeek, "WeekCode"}}};
        const auto [t, field] = lists.value(list);
        for (const QString &code : stored)
            addRow(t, {{field, code}});
        // A connection of its own to the same database file, so the inserts do not pass through
        // the cursor that is adding the row.
        SqliteDb otherDesk;
        otherDesk.open(Dm->Database.path());
        QString seen;
        // Runs while the new row is still unposted, when the current row of t holds the code the
        // user sees. That code has to be read before the inserts.
        auto otherDeskAdds = [&] {
            seen = t->fieldByName(field).asString();
            for (const QString &code : other)
                otherDesk.exec(QString("INSERT INTO %1 (%2) VALUES (?)").arg(t->quotedTable(), field), {code});
        };
        TestSupport::ModalScript script;
        // One handler serves all four entry dialogs; a data row opens at most one of them. It
        // captures by reference, which works because the dialog runs and closes inside this
        // function.
        for (const char *entry : {"FrmProgramInPut", "FrmSangpumInput", "FrmTicketInput", "FrmDamdangInput"})
            script.on(entry, [&](QDialog *d) {
                otherDeskAdds();
                static_cast<TMasterEntryDialog *>(d)->btnOk->click();
                return d->result();
            });
        // The category and weekday lists ask by prompt instead of a dialog, so the other desk's
        // codes are stored from the prompt's callback.
        f.dialogs.onInput = [&](const QString &) { otherDeskAdds(); };
        f.dialogs.answerInput("월수금");
        std::unique_ptr<QDialog> screen;
        if (list == "categories" || list == "weekdays") {
            auto *init = new TFrmProgramInit;
            screen.reset(init);
            list == "categories" ? init->btnAddGubunClick() : init->btnAddWeekClick();
        } else {
            // The casts give the branches of the conditional one common type; pointers to
            // different screen classes would not combine.
            TMasterListForm *form = list == "programmes" ? static_cast<TMasterListForm *>(new TFrmProgram)
                                    : list == "goods"    ? static_cast<TMasterListForm *>(new TFrmSangPum)
                                    : list == "tickets"  ? static_cast<TMasterListForm *>(new TFrmTicket)
                                                         : static_cast<TMasterListForm *>(new TFrmDamdang);
            screen.reset(form);
            QTest::keyClick(form->panel->grid, Qt::Key_Insert);
        }
        QCOMPARE(seen, shown);
        // Browse state shows that the new row was posted and not left pending after its first code
        // turned out to be taken.
        QCOMPARE(t->state(), DataSet::dsBrowse);
        QCOMPARE(t->fieldByName(field).asString(), saved);
        const QString codes = QString("SELECT %1 FROM %2 ORDER BY %1").arg(field, t->quotedTable());
        // The whole column is compared, so a lost, doubled or overwritten code fails too. Codes
        // are four digits with leading zeros, hence sorting them as text gives number order.
        QStringList expected = stored + other + QStringList{saved};
        expected.sort();
        QCOMPARE(columnValues(codes), expected);
    }

    // The next code is worked out before the prompt and before the append. A last code such as X1
    // therefore stops the command with an error, and the table stays unchanged in browse state.
    void codeThatIsNoNumberAppendsNothing()
    {
        DataFixture f;
        QVERIFY(f.start());
        addRow(Dm->DbWeek, {{"WeekCode", "X1"}, {"Week", "월수금"}});
        TFrmProgramInit screen;
        screen.btnAddWeekClick();
        QCOMPARE(f.dialogs.shown.size(), 1); // the conversion error, no prompt
        QCOMPARE(f.dialogs.shown[0].req.type, Dlg::Type::Error);
        QVERIFY(f.dialogs.inputPrompts.isEmpty());
        QCOMPARE(countRows("Week"), 1);
        QCOMPARE(Dm->DbWeek->state(), DataSet::dsBrowse);
    }

    void programmeAddedThroughItsDialog()
    {
        DataFixture f;
        QVERIFY(f.start());
        addRow(Dm->DbGubun, {{"GubunCode", "0001"}, {"Gubun", "헬스"}});
        addRow(Dm->DbGubun, {{"GubunCode", "0002"}, {"Gubun", "수영"}});
        addRow(Dm->DbProgramTime, {{"TimeCode", "0001"}, {"ProgramTime", 3}});
        TestSupport::ModalScript script;
        script.on("FrmProgramInPut", [](QDialog *d) {
            auto *dlg = static_cast<TFrmProgramInPut *>(d);
            // The typed 9 must leave no trace: the stored code is expected to be 0001.
            QTest::keyClicks(dlg->edtProgramCode, "9"); // the code is the program's
            typeText(dlg->edtProgramName, "수영 초급");
            // Enter in the category code opens its list; Enter in the list picks its row.
            QTest::keyClick(dlg->edtGubunCode, Qt::Key_Return);
            // The test macros return without a value and so cannot be used in a handler that
            // returns int. Rejecting instead leaves no programme stored, and the row count further
            // down fails.
            if (dlg->pickItem() != 0 || dlg->gridPick->dataSet() != Dm->DbGubun)
                return int(QDialog::Rejected);
            // The pick grid shows this same table, so moving its cursor moves the grid's current
            // row. The second category is used because the first could be picked by accident.
            Dm->DbGubun->locate("GubunCode", "0002");
            QTest::keyClick(dlg->gridPick, Qt::Key_Return);
            QTest::keyClick(dlg->edtTimeCode, Qt::Key_Return);
            QTest::keyClick(dlg->gridPick, Qt::Key_Return);
            // Esc in a list chooses nothing.
            QTest::keyClick(dlg->edtDaesangCode, Qt::Key_Return);
            QTest::keyClick(dlg->gridPick, Qt::Key_Escape);
            // Selecting the text first makes the typed digits replace whatever the price field
            // shows.
            dlg->edtPay->selectAll();
            QTest::keyClicks(dlg->edtPay, "120000");
            dlg->btnOk->click();
            return dlg->result();
        });
        TFrmProgram screen;
        QTest::keyClick(screen.grid, Qt::Key_Insert);
        QCOMPARE(script.opened, QStringList{"FrmProgramInPut"});
        auto rows = Dm->Database.rows("SELECT ProgramCode, ProgramName, GubunCode, Gubun, TimeCode, ProgramTime, "
                                      "DaesangCode, Pay FROM Program");
        QCOMPARE(int(rows.size()), 1);
        // The names are stored next to their codes, and the item left with Esc stays null. The
        // extra parentheses keep the commas in the braces from splitting the macro's arguments.
        QCOMPARE(rows[0], (QVariantList{"0001", "수영 초급", "0002", "수영", "0001", 3, QVariant(), 120000.0}));
    }

    // Up, Down and Enter move through the dialog in tab order; the code is skipped, a pick moves
    // on to the next item, Enter in the price reaches "적용".
    void programmeDialogKeys()
    {
        DataFixture f;
        QVERIFY(f.start());
        addRow(Dm->DbGubun, {{"GubunCode", "0001"}, {"Gubun", "헬스"}});
        // The dialog is opened without its screen here, so the test puts the table into insert
        // itself and cancels at the end.
        Dm->DbProgram->append();
        TFrmProgramInPut dlg;
        dlg.show();
        // focusWidget() reports a widget only for an active window, so the focus checks have to
        // wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.edtProgramName->setFocus();
        QTest::keyClick(dlg.edtProgramName, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dlg.edtGubunCode);
        QTest::keyClick(dlg.edtGubunCode, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), dlg.edtProgramName);
        QTest::keyClick(dlg.edtProgramName, Qt::Key_Up); // the code takes no focus: Up wraps past it
        // Just the code field is excluded; where Up lands after wrapping is left open.
        QVERIFY(QApplication::focusWidget() != dlg.edtProgramCode);
        QTest::keyClick(dlg.edtGubunCode, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dlg.gridPick);
        QTest::keyClick(dlg.gridPick, Qt::Key_Return);
        QVERIFY(!dlg.gridPick->isVisible());
        QCOMPARE(QApplication::focusWidget(), dlg.edtDaesangCode);
        QCOMPARE(dlg.edtGubun->text(), QStringLiteral("헬스"));
        dlg.edtPay->setFocus();
        QTest::keyClick(dlg.edtPay, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dlg.btnOk);
        Dm->DbProgram->cancel();
    }

    void programmeDialogRefusesAPriceThatIsNoNumber()
    {
        DataFixture f;
        QVERIFY(f.start());
        TestSupport::ModalScript script;
        // Starts at -1, which is no dialog result, so a handler that did not run cannot pass for a
        // refusal.
        int resultAfterRefusal = -1;
        script.on("FrmProgramInPut", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmProgramInPut *>(d);
            QTest::keyClicks(dlg->edtPay, "12a");
            dlg->btnOk->click(); // refused: the dialog stays open
            // Rejected is 0, the value of a dialog not yet accepted, so the later comparison means
            // that the first click did not close it with success.
            resultAfterRefusal = dlg->result();
            dlg->edtPay->clear();
            // A grouping comma is accepted in a price: "1,500" is stored as 1500.
            QTest::keyClicks(dlg->edtPay, "1,500");
            dlg->btnOk->click();
            return dlg->result();
        });
        TFrmProgram screen;
        screen.btnInsertClick();
        QCOMPARE(resultAfterRefusal, int(QDialog::Rejected));
        QCOMPARE(f.dialogs.shown.size(), 1);
        QVERIFY(f.dialogs.lastText().contains("12a"));
        QCOMPARE(Dm->Database.scalar("SELECT Pay FROM Program").toDouble(), 1500.0);
    }

    void cancelAndDeleteOfProgrammes()
    {
        DataFixture f;
        QVERIFY(f.start());
        TFrmProgram screen;
        // Delete on an empty list asks nothing.
        screen.btnDeleteClick();
        QVERIFY(f.dialogs.shown.isEmpty());
        TestSupport::ModalScript script;
        script.on("FrmProgramInPut", [](QDialog *) { return int(QDialog::Rejected); });
        screen.btnInsertClick();
        QCOMPARE(countRows("Program"), 0);
        // The row appended for the dialog is dropped on cancel. Were the table still in insert,
        // the rows added next would start from a pending record.
        QCOMPARE(Dm->DbProgram->state(), DataSet::dsBrowse);
        addRow(Dm->DbProgram, {{"ProgramCode", "0001"}, {"ProgramName", "요가"}});
        // The answer is queued before the key is pressed, because the question is asked and
        // answered inside that call.
        f.dialogs.answer(Dlg::mrNo);
        QTest::keyClick(screen.grid, Qt::Key_Delete);
        QCOMPARE(f.dialogs.lastText(), QStringLiteral("선태된 프로그램이 삭제 됩니다.\r\r 삭제할까요?"));
        QCOMPARE(countRows("Program"), 1);
        f.dialogs.answer(Dlg::mrYes);
        screen.btnDeleteClick();
        QCOMPARE(countRows("Program"), 0);
    }

    // The four look-up lists: add (confirmed, empty, cancelled), change and delete by prompt.
    void lookupLists()
    {
        DataFixture f;
        QVERIFY(f.start());
        TFrmProgramInit screen;
        f.dialogs.answerInput("헬스");
        screen.btnAddGubunClick();
        // Confirming an empty prompt still adds a row, with code 0002 and no name. A cancelled
        // prompt, marked by false as the second argument, adds none.
        f.dialogs.answerInput("");
        screen.btnAddGubunClick();
        f.dialogs.answerInput("없음", false);
        screen.btnAddGubunClick();
        // ifnull keeps the row with the empty name visible, since joining text with a null gives
        // null for the whole expression in SQLite.
        QCOMPARE(columnValues("SELECT GubunCode || '=' || ifnull(Gubun, '') FROM Gubun ORDER BY No"),
                 (QStringList{"0001=헬스", "0002="}));
        QCOMPARE(f.dialogs.inputPrompts, QStringList(3, "프로그램명을 입력하세요"));

        // A period that is not a whole number is refused and asked for again.
        f.dialogs.answerInput("석달");
        f.dialogs.answerInput("3");
        screen.btnAddTimeClick();
        QCOMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(f.dialogs.shown[0].req.type, Dlg::Type::Error);
        QCOMPARE(Dm->Database.scalar("SELECT ProgramTime FROM ProramTime WHERE TimeCode = '0001'").toInt(), 3);

        // Change starts from the current name; cancelling it keeps the name.
        Dm->DbGubun->first();
        f.dialogs.inputPrompts.clear();
        f.dialogs.answerInput("헬스 A");
        QTest::keyClick(screen.gridGubun, Qt::Key_Return);
        // The prompt returns a text here although it is cancelled, so the change must go by the
        // cancel and not by the text.
        f.dialogs.answerInput("버려짐", false);
        screen.btnEditGubunClick();
        QCOMPARE(Dm->Database.scalar("SELECT Gubun FROM Gubun WHERE GubunCode = '0001'").toString(), QStringLiteral("헬스 A"));
        QCOMPARE(Dm->DbGubun->state(), DataSet::dsBrowse);

        // Just one period was added above, so the confirmed delete leaves the list empty for the
        // check that follows.
        f.dialogs.answer(Dlg::mrYes);
        screen.btnDeleteTimeClick();
        QCOMPARE(f.dialogs.lastText(), QStringLiteral("기간이 삭제 됩니다.\r\r 삭제할까요?"));
        QCOMPARE(countRows("ProramTime"), 0);
        // Change on an empty list does nothing.
        screen.btnEditTimeClick();
        QCOMPARE(countRows("ProramTime"), 0);
    }
};

QTEST_MAIN(TestMasterData)
#include "tst_masterdata.moc"

