// The cash-book screens over a real data folder: the account look-up, the entry dialogs, the
// account codes, the single and the period delete, as a user works them.
#include "DataFixture.h"
#include "cashbook/AccountEntry.h"
#include "cashbook/RegisterCashbookScreens.h"
#include "common/ScreenRegistry.h"
#include "cashbook/CashLedger.h"
#include "cashbook/uAcDelete.h"
#include "cashbook/uAccount.h"
#include "cashbook/uAccountEdit.h"
#include "cashbook/uAccountInput.h"
#include "cashbook/uGaejung.h"
#include "cashbook/uGaejungInput.h"
#include "data/DbError.h"
#include "data/widgets/DbControls.h"
#include "common/widgets/DateBox.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using TestSupport::typeText;

namespace {

// Needs a started DataFixture, because it works through the global Dm. The code is stored as
// given, so callers pass the four-digit form such as "0001".
void addAccount(const QString &code, const QString &name, const QString &kind)
{
    // This insert goes straight to the database and bypasses the DbGaejung table object, so the
    // refresh after it is what lets look-ups on that table find the new account.
    Dm->Database.exec("INSERT INTO GAEJUNG (GaejungCode, GaejungName, InorOut) VALUES (?, ?, ?)", {code, name, kind});
    Dm->DbGaejung->refresh();
}

// Two accounts and one entry of each, an income of 1000 and an expense of 300, with balances.
void addTwoEntries()
{
    // The kind stored here decides which amount box Enter leads to in the entry dialog: 수입 for
    // income, 지출 for expense.
    addAccount("0001", "회비", "수입");
    addAccount("0002", "전기료", "지출");
    // Janpay is left out of the insert on purpose: the rebuild below fills it, 1000 after the
    // first entry and 1000 - 300 = 700 after the second.
    Dm->Database.exec("INSERT INTO Account (GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay) VALUES "
                      "('2024-01-01', '0001', '회비', 'a', 1000, 0), ('2024-01-02', '0002', '전기료', 'b', 0, 300)");
    RebuildBalances(Dm->Database);
}

// Code of the account under the shared table's cursor. The look-up reports its find by moving that
// cursor, so the tests read the result here.
QString currentCode()
{
    return Dm->DbGaejung->fieldByName("GaejungCode").asString();
}

// The whole book in its own order, by date and then by entry number. Janpay is the last column, so
// the tests take an entry's balance with last().
QList<QVariantList> book()
{
    QList<QVariantList> out;
    for (const auto &r : Dm->Database.rows("SELECT GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay "
                                           "FROM Account ORDER BY GDate, Num"))
        out << r;
    return out;
}

// Types one entry into the new-entry dialog: code, text, amount in the box its account steers to.
void typeEntry(TFrmAccountInPut *dlg, const QString &code, const QString &text, const QString &amount)
{
    // The exit handler is called directly after the code is typed, so the account is settled
    // before Enter in the text asks for its kind.
    TestSupport::retype(dlg->edtCode, code);
    dlg->edtCodeExit();
    typeText(dlg->edtText, text);
    QTest::keyClick(dlg->edtText, Qt::Key_Return); // jumps by the account's kind
    // Whatever is not the income box counts as the expense box. The helper therefore suits
    // accounts of kind 수입 or 지출 only; with another kind the focus stays in the text and the amount
    // would land under expenses.
    QLineEdit *box = dlg->focusWidget() == dlg->edtInpay ? dlg->edtInpay : dlg->edtOutpay;
    TestSupport::retype(box, amount);
}

} // namespace

// Each test starts its own DataFixture first, since Dm and the helpers above work on its data
// folder. Dialogs that a command opens are met by a ModalScript: the function registered under the
// dialog's name drives it and returns the result the command goes on with. Messages and file
// choices go through f.dialogs, where an answer is set before the click that asks for it.
class TestCashBook : public QObject
{
    Q_OBJECT
private slots:
    // The cash book's dialogs, each opened by its command and run through its own exec(): Enter
    // on a focused button presses it, as Space does; on 취소 (닫기) the dialog closes.
    void enterOnAFocusedButtonPressesIt_data()
    {
        // The first column is the command as the test body compares it, the second the name under
        // which the script waits for the dialog.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("dialog");
        QTest::addRow("new entry") << "추가" << "FrmAccountInPut";
        QTest::addRow("change entry") << "수정" << "FrmAccountEdit";
        QTest::addRow("period delete") << "기간 삭제" << "FrmAcDelete";
        QTest::addRow("print") << "출력" << "FrmAccountPrint";
        QTest::addRow("new account") << "계정 추가" << "FrmGaejungInput";
    }
    void enterOnAFocusedButtonPressesIt()
    {
        QFETCH(QString, command);
        QFETCH(QString, dialog);
        DataFixture f;
        QVERIFY(f.start());
        // The screen opens on the week of the clock's date, here 1 to 7 January, so both entries
        // are listed and there is a row to change.
        f.clock.setDate(QDate(2024, 1, 3));
        addTwoEntries();
        TFrmAccount screen;
        screen.FormActivate();
        // Record numbers count from 0. The change command works on the entry under this cursor, so
        // it is placed before the command runs.
        QVERIFY(Dm->QrAnalyze->moveToRecNo(0));
        // QVERIFY leaves its function with a plain return, which a function returning int cannot
        // do. Problems inside the script are therefore kept in this text and compared after the
        // command is back.
        QString failure;
        bool shown = false;
        TestSupport::ModalScript script;
        script.on(dialog, [&](QDialog *d) {
            shown = true;
            QPushButton *cancel = nullptr;
            // Captions may be spaced out, as in "취 소", so the blanks are removed before comparing.
            // A dialog has either a 취소 or a 닫기 to leave by.
            for (QPushButton *b : d->findChildren<QPushButton *>()) {
                const QString t = b->text().remove(QLatin1Char(' '));
                if (t == QStringLiteral("취소") || t == QStringLiteral("닫기"))
                    cancel = b;
            }
            if (!cancel) {
                failure = "no 취소 or 닫기";
                return int(QDialog::Rejected);
            }
            // exec() below blocks in its own event loop, so the key press is queued first and runs
            // inside that loop. With the dialog as context the call is dropped if the dialog is
            // destroyed before it runs.
            QTimer::singleShot(0, d, [&failure, d, cancel] {
                // Each way of failing rejects the dialog as well; otherwise exec() would not
                // return and the test would hang instead of reporting.
                if (!QTest::qWaitForWindowActive(d)) {
                    failure = "the dialog never came up";
                    d->reject();
                    return;
                }
                cancel->setFocus();
                QTest::keyClick(cancel, Qt::Key_Return);
                // The closing may need a few turns of the event loop, so up to three seconds are
                // allowed before Enter counts as having done nothing.
                if (!QTest::qWaitFor([d] { return !d->isVisible(); }, 3000)) {
                    failure = "Enter on the focused " + cancel->text() + " did nothing";
                    d->reject();
                }
            });
            return d->exec();
        });
        // The account codes have a screen of their own; it serves the last branch, while the other
        // commands belong to the cash book.
        TFrmGaejung accounts;
        if (command == "추가")
            screen.btnInsertClick();
        else if (command == "수정")
            screen.btnEditClick();
        else if (command == "기간 삭제")
            screen.btnAcDeleteClick();
        else if (command == "출력")
            screen.btnPrintClick();
        else
            accounts.btnInsertClick();
        // Without this check a command that opened no dialog would pass, because the failure text
        // would still be empty.
        QVERIFY(shown);
        QCOMPARE(failure, QString());
        QCOMPARE(script.unexpected, QStringList());
    }

    // Accounts 0001, 0002, 0004: the nearest following code, the last past the end; text that is
    // no number moves to the first in the new-entry dialog and nowhere in the change dialog.
    void codeLookUp_data()
    {
        // The newEntry column picks the way in: true types into the new-entry dialog, false calls
        // the look-up itself with its last argument false, as the change dialog's rule. "3" gives
        // 0004 both ways, while "ab" gives 0001 in the first and stays on 0002 in the second.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("newEntry");
        QTest::addColumn<QString>("expected");
        QTest::addRow("exact") << "2" << true << "0002";
        QTest::addRow("missing code: next higher") << "3" << true << "0004";
        QTest::addRow("past the last: the last") << "9" << true << "0004";
        QTest::addRow("empty: first") << "" << true << "0001";
        QTest::addRow("letters: first") << "ab" << true << "0001";
        QTest::addRow("change dialog: next higher") << "3" << false << "0004";
        QTest::addRow("change dialog: empty stays") << "" << false << "0002";
        QTest::addRow("change dialog: letters stay") << "ab" << false << "0002";
    }
    void codeLookUp()
    {
        QFETCH(QString, typed);
        QFETCH(bool, newEntry);
        QFETCH(QString, expected);
        DataFixture f;
        QVERIFY(f.start());
        // Stored out of order, so that "next higher" has to come from the order of the codes and
        // not from the order of entry.
        addAccount("0004", "잡비", "지출");
        addAccount("0001", "회비", "수입");
        addAccount("0002", "전기료", "지출");
        // Starting on 0002 keeps the outcomes apart: staying put shows 0002, falling back to the
        // first shows 0001 and moving on shows 0004.
        QVERIFY(LookUpAccountCode(*Dm->DbGaejung, "2", true));
        QCOMPARE(currentCode(), QString("0002"));
        if (newEntry) {
            // The dialog works on the record being inserted in DbAccount, so the insert is begun
            // before the dialog is built and cancelled once the checks are done.
            Dm->DbAccount->append();
            TFrmAccountInPut dlg;
            TestSupport::retype(dlg.edtCode, typed);
            // Clearing a box that is already empty sends no change signal, so for the empty row
            // the handler is called by hand.
            if (typed.isEmpty())
                dlg.edtCodeChange();
            QCOMPARE(currentCode(), expected);
            dlg.edtCodeExit(); // leaving shows the code taken
            QCOMPARE(dlg.edtCode->text(), expected);
            Dm->DbAccount->cancel();
        } else {
            // The return value tells whether a code was taken: true for "3", false for the empty
            // text and for "ab", where the cursor also has to stay on 0002.
            QCOMPARE(LookUpAccountCode(*Dm->DbGaejung, typed, false), !expected.isEmpty() && typed == "3");
            QCOMPARE(currentCode(), expected);
        }
    }

    // Enter in the text goes to the box of the account's kind; any other kind keeps the focus.
    void textEnterJumpsByKind_data()
    {
        // The focus column is a short mark for a box: "in" for income, "out" for expense, "text"
        // for staying where Enter was pressed.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("focus");
        QTest::addRow("income") << "수입" << "in";
        QTest::addRow("expense") << "지출" << "out";
        QTest::addRow("other") << "기타" << "text";
    }
    void textEnterJumpsByKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, focus);
        DataFixture f;
        QVERIFY(f.start());
        // The one account gets the row's kind, so typing "1" below settles that kind before Enter
        // is pressed in the text.
        addAccount("0001", "계정", kind);
        Dm->DbAccount->append();
        TFrmAccountInPut dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        TestSupport::retype(dlg.edtCode, "1");
        dlg.edtText->setFocus();
        QTest::keyClick(dlg.edtText, Qt::Key_Return);
        // The casts give both conditional operators one common pointer type, and the result can be
        // compared with what focusWidget() returns.
        QWidget *expected = focus == "in" ? static_cast<QWidget *>(dlg.edtInpay)
                          : focus == "out" ? static_cast<QWidget *>(dlg.edtOutpay)
                                           : static_cast<QWidget *>(dlg.edtText);
        QCOMPARE(dlg.focusWidget(), expected);
        dlg.btnCancelClick();
    }

    // F8, F8, F9 through the screen: three entries on the date shown, balanced at the end.
    // Ending with "취 소" instead keeps the two posted ones, balanced as well.
    void continueContinueSave_data()
    {
        // Both rows run the same three entries and differ only in how the third one ends: stored
        // with F9, or dropped with the cancel button.
        QTest::addColumn<bool>("endWithSave");
        QTest::addRow("F9") << true;
        QTest::addRow("취 소") << false;
    }
    void continueContinueSave()
    {
        QFETCH(bool, endWithSave);
        DataFixture f;
        QVERIFY(f.start());
        f.clock.setDate(QDate(2024, 1, 10));
        addAccount("0001", "회비", "수입");
        addAccount("0002", "전기료", "지출");
        TFrmAccount screen;
        screen.FormActivate();
        TestSupport::ModalScript script;
        QString dateShown;
        // The script shows the dialog itself and does not call exec(), so the keys are sent one
        // after another in plain order and result() is handed back at the end.
        script.on("FrmAccountInPut", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmAccountInPut *>(d);
            dlg->show();
            if (!QTest::qWaitForWindowActive(dlg))
                return int(QDialog::Rejected);
            // Read before the date is overtyped, to prove that the dialog proposes the clock's
            // day.
            dateShown = dlg->edtGDate->text();
            // The date is typed once only. The second and third entry are expected on the same
            // day, so F8 has to carry it over to the next entry.
            TestSupport::retype(dlg->edtGDate, "2024-01-05");
            // The amount is typed with its thousands separator and has to be stored as the plain
            // number 1000.
            typeEntry(dlg, "1", "1월 회비", "1,000");
            QTest::keyClick(dlg->focusWidget(), Qt::Key_F8);
            typeEntry(dlg, "2", "전기료", "300");
            QTest::keyClick(dlg->focusWidget(), Qt::Key_F8);
            // The entry's own text differs from its account's name: 수도료 is stored as the text,
            // while the name still comes from account 0002.
            typeEntry(dlg, "2", "수도료", "200");
            if (endWithSave)
                QTest::keyClick(dlg->focusWidget(), Qt::Key_F9);
            else
                dlg->btnCancel->click();
            return dlg->result();
        });
        screen.btnInsertClick();
        QVERIFY(script.unexpected.isEmpty());
        QCOMPARE(dateShown, QString("2024-01-10")); // today
        // The balances run 1000, then 1000 - 300 = 700. The third entry, when saved, brings them
        // to 700 - 200 = 500.
        QList<QVariantList> expected{
            {"2024-01-05", "0001", "회비", "1월 회비", 1000.0, 0.0, 1000.0},
            {"2024-01-05", "0002", "전기료", "전기료", 0.0, 300.0, 700.0},
        };
        if (endWithSave)
            expected << QVariantList{"2024-01-05", "0002", "전기료", "수도료", 0.0, 200.0, 500.0};
        QCOMPARE(book(), expected);
        // However the dialog ended, no half-made record may stay open in the shared table; the
        // next append or edit starts from browsing.
        QCOMPARE(Dm->DbAccount->state(), DataSet::dsBrowse);
    }

    // An amount that cannot be accepted holds the user in its box and blocks posting, while the
    // unfinished record stays open to be corrected.
    void amountThatIsNoNumberIsRefused()
    {
        DataFixture f;
        QVERIFY(f.start());
        addAccount("0001", "회비", "수입");
        Dm->DbAccount->append();
        TFrmAccountInPut dlg;
        dlg.edtGDate->setText("2024-01-05");
        TestSupport::retype(dlg.edtCode, "1");
        dlg.edtCodeExit();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        dlg.edtInpay->setFocus();
        TestSupport::retype(dlg.edtInpay, "1e3");
        dlg.edtOutpay->setFocus(); // leaving is refused
        // The message may come only after the event loop has turned, so the check is repeated
        // until it is there. The focus has to be back in the refused box.
        QTRY_COMPARE(f.dialogs.shown.size(), 1);
        QCOMPARE(dlg.focusWidget(), dlg.edtInpay);
        dlg.btnContinueClick(); // and so is posting
        // Posting gives a second message and stores nothing. The table stays in insert state,
        // which shows that the entry was not given up.
        QCOMPARE(f.dialogs.shown.size(), 2);
        QCOMPARE(countRows("Account"), 0);
        QCOMPARE(Dm->DbAccount->state(), DataSet::dsInsert);
        dlg.btnCancelClick();
    }

    // The change dialog writes only on "저장"; the balances follow the change.
    void changeEntry()
    {
        DataFixture f;
        QVERIFY(f.start());
        f.clock.setDate(QDate(2024, 1, 3));
        addTwoEntries();
        TFrmAccount screen;
        screen.FormActivate();
        // The change dialog takes the entry under the list's cursor, here the income of 1000 from
        // 1 January.
        QVERIFY(Dm->QrAnalyze->moveToRecNo(0));
        QString amountShown, nameTaken;
        {
            // The braces end this script before the second one for the same dialog is set up
            // further down.
            TestSupport::ModalScript script;
            script.on("FrmAccountEdit", [&](QDialog *d) {
                auto *dlg = static_cast<TFrmAccountEdit *>(d);
                // The dialog is not shown here, so its activation is called by hand; the boxes are
                // read and typed into only after it.
                dlg->FormActivate();
                amountShown = dlg->edtInpay->text();
                // Typing the code moves the account list to 0002, and the double click takes that
                // account over into the entry together with its name.
                TestSupport::retype(dlg->edtCode, "2");
                dlg->DBGridDblClick();
                nameTaken = dlg->edtItems->text();
                // The amount moves from income to expense, so the old 1000 has to be cleared and
                // not only the new 50 typed in.
                TestSupport::retype(dlg->edtInpay, "0");
                TestSupport::retype(dlg->edtOutPay, "50");
                dlg->btnOk->click();
                return dlg->result();
            });
            screen.btnEditClick();
        }
        QCOMPARE(amountShown, QString("1,000"));
        QCOMPARE(nameTaken, QString("전기료"));
        // The first entry now counts 0 - 50 = -50, and the untouched second one follows with -50 -
        // 300 = -350.
        QCOMPARE(book(), (QList<QVariantList>{{"2024-01-01", "0002", "전기료", "a", 0.0, 50.0, -50.0},
                                              {"2024-01-02", "0002", "전기료", "b", 0.0, 300.0, -350.0}}));
        // The list is back on the changed entry, so the second round below opens the same one.
        QCOMPARE(Dm->QrAnalyze->recNo(), 0);

        TestSupport::ModalScript script;
        script.on("FrmAccountEdit", [](QDialog *d) {
            auto *dlg = static_cast<TFrmAccountEdit *>(d);
            dlg->FormActivate();
            TestSupport::retype(dlg->edtOutPay, "999");
            dlg->btnCancel->click();
            return dlg->result();
        });
        // Taken after the first change was saved, so the comparison shows only what the cancelled
        // dialog did.
        const auto before = book();
        screen.btnEditClick();
        QCOMPARE(book(), before);
    }

    // Another desk (a second program on the same data folder) changes the entry's amount while
    // this desk's change dialog shows it; this desk changes only the text. The amount the other
    // desk stored stays, and the balances count from it.
    void changeKeepsWhatAnotherDeskChangedMeanwhile()
    {
        DataFixture f;
        QVERIFY(f.start());
        f.clock.setDate(QDate(2024, 1, 3));
        addTwoEntries();
        TFrmAccount screen;
        screen.FormActivate();
        QVERIFY(Dm->QrAnalyze->moveToRecNo(0));
        // What the other program printed is kept outside the script, so it can be checked and
        // shown as the failure message after the command is back.
        QByteArray said;
        TestSupport::ModalScript script;
        script.on("FrmAccountEdit", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmAccountEdit *>(d);
            dlg->FormActivate();
            const QString stop = f.home.file("stop");
            TestSupport::putFile(stop, "stop"); // the other desk commits at once
            QProcess desk;
            // A process of its own gives the other desk its own connection to the data, as on a
            // real second machine.
            desk.start(TestSupport::builtProgram("tests/shell/shell_desk_peer"),
                       {"change", stop, "UPDATE Account SET Inpay = 9000 WHERE GDate = '2024-01-01'"});
            // Saving must not start before the other desk is through, or the test would not show
            // which amount wins. Twenty seconds is the longest wait.
            desk.waitForFinished(20000);
            said = desk.readAllStandardOutput();
            // Only the text is touched. The amount was read before the other desk's update, so
            // writing back the unchanged amount as well would undo the 9000.
            TestSupport::retype(dlg->edtText, "고침");
            dlg->btnOk->click();
            return dlg->result();
        });
        screen.btnEditClick();
        QVERIFY2(said.contains("committed"), said.constData());
        // The balances count from the other desk's amount: 9000, then 9000 - 300 = 8700.
        QCOMPARE(book(), (QList<QVariantList>{{"2024-01-01", "0001", "회비", "고침", 9000.0, 0.0, 9000.0},
                                              {"2024-01-02", "0002", "전기료", "b", 0.0, 300.0, 8700.0}}));
    }

    // Another desk stores the account code the entry shows: 적용 saves the account with the next
    // free code.
    void accountCodeTakenMeanwhileGivesTheNext()
    {
        DataFixture f;
        QVERIFY(f.start());
        addAccount("0001", "회비", "수입");
        // A second connection to the same database file plays the other desk; its insert does not
        // pass through this program's tables.
        SqliteDb otherDesk;
        otherDesk.open(Dm->Database.path());
        QString shown;
        TestSupport::ModalScript script;
        script.on("FrmGaejungInput", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmGaejungInput *>(d);
            // The proposed code is read before the other desk takes it: with 0001 stored, the next
            // free one is 0002.
            shown = Dm->DbGaejung->fieldByName("GaejungCode").asString();
            otherDesk.exec("INSERT INTO GAEJUNG (GaejungCode, GaejungName, InorOut) VALUES ('0002', '임대료', '지출')");
            typeText(dlg->edtName, "전기료");
            dlg->btnOk->click();
            return dlg->result();
        });
        TFrmGaejung codes;
        codes.btnInsertClick();
        QCOMPARE(shown, QString("0002"));
        // Both new accounts survive: the other desk keeps 0002, and this one is stored as 0003
        // although its dialog had shown 0002.
        QCOMPARE(Dm->Database.rows("SELECT GaejungCode, GaejungName FROM GAEJUNG ORDER BY GaejungCode"),
                 (std::vector<QVariantList>{{"0001", "회비"}, {"0002", "임대료"}, {"0003", "전기료"}}));
    }

    // The user's first day with the book: two accounts, three entries, January deleted by period.
    void accountsEntriesAndPeriodDelete()
    {
        DataFixture f;
        QVERIFY(f.start());
        f.clock.setDate(QDate(2024, 2, 1));
        TestSupport::ModalScript script;
        // Each opening of the dialog takes one item, so the list must hold as many as there are
        // clicks on insert below.
        QStringList accounts{"회비|수입", "전기료|지출"};
        script.on("FrmGaejungInput", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmGaejungInput *>(d);
            const QStringList parts = accounts.takeFirst().split('|');
            typeText(dlg->edtName, parts[0]);
            dlg->cmbKind->setCurrentText(parts[1]);
            // Accepted stands in for pressing the dialog's button; the rows compared below show
            // that the account is stored on that result.
            return int(QDialog::Accepted);
        });
        {
            TFrmGaejung codes;
            codes.btnInsertClick();
            codes.btnInsertClick();
        }
        QCOMPARE(Dm->Database.rows("SELECT GaejungCode, GaejungName, InorOut FROM GAEJUNG ORDER BY GaejungCode"),
                 (std::vector<QVariantList>{{"0001", "회비", "수입"}, {"0002", "전기료", "지출"}}));

        // Stored out of date order and without balances, so the right figures below can come only
        // from the screen's refresh.
        Dm->Database.exec("INSERT INTO Account (GDate, GaejungCode, GaejungName, Inpay, Outpay) VALUES "
                          "('2024-01-05', '0001', '회비', 1000, 0), ('2024-01-03', '0002', '전기료', 0, 300), "
                          "('2024-01-05', '0002', '전기료', 0, 200)");
        TFrmAccount screen;
        screen.FormActivate();
        // 1 February 2024 is a Thursday, so the week shown runs from Monday 29 January to Sunday 4
        // February.
        QCOMPARE(screen.sDate->text(), QString("2024-01-29"));
        QCOMPARE(screen.eDate->text(), QString("2024-02-04"));
        // The refresh covers the whole book and not only the listed week, in which none of the
        // three entries lies. By date the balances are -300, then 1000 - 300 = 700, then 700 - 200
        // = 500.
        screen.btnReFreshClick();
        QCOMPARE(book().size(), 3);
        QCOMPARE(book()[0].last().toDouble(), -300.0);
        QCOMPARE(book()[1].last().toDouble(), 700.0);
        QCOMPARE(book()[2].last().toDouble(), 500.0);

        bool startedEmpty = false;
        QString refusal;
        script.on("FrmAcDelete", [&](QDialog *d) {
            auto *dlg = static_cast<TFrmAcDelete *>(d);
            startedEmpty = dlg->sdate->text().isEmpty() && dlg->eDate->text().isEmpty();
            dlg->sdate->setText("2024-01-01");
            // With only one end of the period filled in, the delete has to stop at a message; the
            // text is kept because later messages replace it as the last one.
            dlg->btndeleteClick(); // no end date yet
            refusal = f.dialogs.lastText();
            dlg->eDate->setText("2024-01-31");
            f.dialogs.answer(Dlg::mrYes);
            dlg->btndeleteClick();
            return dlg->result();
        });
        screen.btnAcDeleteClick();
        QVERIFY(startedEmpty);
        QCOMPARE(refusal, QString("기간을 정확히 선택하세요"));
        QCOMPARE(f.dialogs.lastText(), QString("선택한 기간의 자료를 삭제합니다.\r\r삭제 할까요?."));
        // One entry stands for the three deleted: income 1000, expenses 300 + 200 = 500 and
        // balance 500, dated on the clock's day with the period as its text.
        QCOMPARE(book(), (QList<QVariantList>{{"2024-02-01", "0000", "자료삭제", "2024-01-01~2024-01-31", 1000.0, 500.0, 500.0}}));
        // The listed week holds the carry-forward entry and its sums.
        QCOMPARE(Dm->QrAnalyze->recordCount(), 1);
        QCOMPARE(screen.edtInSum->text(), QString("1,000"));
        QCOMPARE(screen.edtDiffSum->text(), QString("500"));
    }

    // One entry deleted after a Yes; a No deletes nothing. Later balances follow.
    void deleteEntry()
    {
        DataFixture f;
        QVERIFY(f.start());
        f.clock.setDate(QDate(2024, 1, 3));
        // The balances start as 100, 150 and 120, and all three days lie in the week of the
        // clock's date.
        Dm->Database.exec("INSERT INTO Account (GDate, Inpay, Outpay) VALUES ('2024-01-01', 100, 0), "
                          "('2024-01-02', 50, 0), ('2024-01-03', 0, 30)");
        RebuildBalances(Dm->Database);
        TFrmAccount screen;
        screen.FormActivate();
        QVERIFY(Dm->QrAnalyze->moveToRecNo(1));
        f.dialogs.answer(Dlg::mrNo);
        screen.btnDeleteClick();
        QCOMPARE(f.dialogs.lastText(), QString("출납내용을 삭제합니다.\r\r정말로 삭제 할까요?"));
        QCOMPARE(book().size(), 3);
        // The cursor is placed again, so the second attempt aims at the same entry wherever the
        // refused one left the list.
        QVERIFY(Dm->QrAnalyze->moveToRecNo(1));
        f.dialogs.answer(Dlg::mrYes);
        // The Delete key takes the same path as the button, and true means the key was used.
        // Without the 50 of 2 January the balances are 100 and 100 - 30 = 70.
        QVERIFY(screen.gridAccountKeyDown(Qt::Key_Delete));
        QCOMPARE(book().size(), 2);
        QCOMPARE(book()[0].last().toDouble(), 100.0);
        QCOMPARE(book()[1].last().toDouble(), 70.0);
        QCOMPARE(screen.edtInSum->text(), QString("100"));
        QCOMPARE(screen.edtOutSum->text(), QString("30"));
    }

    // A period whose start lies after its end is no error: the list is empty and the sums read "0"
    // instead of being blank.
    void startAfterEndListsNothing()
    {
        DataFixture f;
        QVERIFY(f.start());
        // The entry lies between the two dates typed below, so it would show up if the screen
        // swapped the ends.
        Dm->Database.exec("INSERT INTO Account (GDate, Inpay, Outpay) VALUES ('2024-01-02', 50, 0)");
        TFrmAccount screen;
        screen.FormActivate();
        screen.sDate->setText("2024-01-05");
        screen.eDate->setText("2024-01-01");
        screen.btnTermClick();
        QCOMPARE(Dm->QrAnalyze->recordCount(), 0);
        for (QLineEdit *e : {screen.edtInSum, screen.edtOutSum, screen.edtDiffSum})
            QCOMPARE(e->text(), QString("0"));
    }

    // A period end that is no date is said and the list stays as it was: it would list nothing
    // ("2024.02.01") or everything to the year's end ("2024-13-01"). Dates typed in other forms list.
    void periodThatIsNoDate_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("refused"); // the text named in the message, "" when it lists
        QTest::addColumn<int>("listed");
        // Stored dates compare as text. "." sorts after "-", so a start of "2024.02.01" lies
        // behind each stored day of 2024, and an end of "2024-13-01" lies behind December. The 1
        // in both rows is the list from before, left alone.
        QTest::addRow("dotted start") << "2024.02.01" << "2024-02-29" << "2024.02.01" << 1;
        QTest::addRow("month 13 end") << "2024-02-01" << "2024-13-01" << "2024-13-01" << 1;
        QTest::addRow("digits") << "20240201" << "20240229" << "" << 1;
        QTest::addRow("one-digit day") << "2024-2-1" << "2024-02-29" << "" << 1;
        QTest::addRow("to the year's end") << "2024-02-01" << "2024-12-31" << "" << 2;
    }
    void periodThatIsNoDate()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, refused);
        QFETCH(int, listed);
        DataFixture f;
        QVERIFY(f.start());
        // One entry lies inside February and one in July, so the count tells the periods apart: 1
        // for February, 2 for February to December.
        Dm->Database.exec("INSERT INTO Account (GDate, Inpay, Outpay) VALUES ('2024-02-10', 50, 0), ('2024-07-01', 70, 0)");
        TFrmAccount screen;
        screen.FormActivate();
        screen.sDate->setText("2024-02-01");
        screen.eDate->setText("2024-02-29");
        // A valid period is listed first, to have a list that a refused period must leave as it
        // was.
        screen.btnTermClick();
        QCOMPARE(Dm->QrAnalyze->recordCount(), 1);
        screen.sDate->setText(start);
        screen.eDate->setText(end);
        screen.btnTermClick();
        if (refused.isEmpty()) {
            QCOMPARE(f.dialogs.texts(), QStringList());
        } else {
            QCOMPARE(f.dialogs.texts(), QStringList{Dates::notADateMessage(refused)});
            // The focus goes to the box whose text was refused, so the user can correct it at
            // once.
            QCOMPARE(screen.focusWidget(), refused == start ? screen.sDate : screen.eDate);
        }
        QCOMPARE(Dm->QrAnalyze->recordCount(), listed);
    }

    // The name chosen decides the format; a name already ending in the extension, in any case and
    // also without a dot, gets no second one.
    void exportList_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("marker");
        // The marker is a piece of content that shows the format written: the same heading is
        // followed by a tab in the text file and by a comma in the csv file.
        QTest::addRow("no extension: text") << "week" << "week.txt" << QByteArray("월일\t");
        QTest::addRow("csv in capitals") << "week.CSV" << "week.CSV" << QByteArray("월일,");
        QTest::addRow("xls without a dot") << "weekxls" << "weekxls" << QByteArray("\xD0\xCF\x11\xE0");
        QTest::addRow("html") << "week.htm" << "week.htm" << QByteArray("<");
    }
    void exportList()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QByteArray, marker);
        DataFixture f;
        QVERIFY(f.start());
        f.clock.setDate(QDate(2024, 1, 3));
        Dm->Database.exec("INSERT INTO Account (GDate, GaejungName, Inpay, Outpay, Janpay) VALUES ('2024-01-02', '회비', 1500, 0, 1500)");
        TFrmAccount screen;
        screen.FormActivate();
        // The file dialog's answer is set beforehand, because the export asks for the name in the
        // middle of the click.
        f.dialogs.answerFile(f.home.file(chosen));
        {
            // The braces limit the watch to the export, so the check after them sees the cursor as
            // the export left it.
            TestSupport::WorkWatch watch; // the wait cursor and the progress box while it is written
            screen.btnExportClick();
            QVERIFY(watch.waitCursor);
            QCOMPARE(watch.highest, 1000);
        }
        QVERIFY(!QApplication::overrideCursor());
        QFile file(f.home.file(written));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(written));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains(marker));
        // The amount is looked for in the text formats only, with or without a thousands
        // separator.
        if (!written.endsWith("xls"))
            QVERIFY(bytes.contains("1,500") || bytes.contains("1500"));
        // Exactly one file may come out of it; an added second extension such as "weekxls.xls"
        // would either change the name or be counted here.
        QCOMPARE(QDir(f.home.path()).entryList({"week*"}, QDir::Files).size(), 1);
    }

    // The main window's "금전 출납" opens the screen on this week through the registry.
    // The entry rules take the entry's number: the book's cursor may stand on another entry,
    // which keeps what it shows.
    void entryRulesTakeTheEntryNumber()
    {
        DataFixture f;
        QVERIFY(f.start());
        // The two functions return the entry's number, which is what the change below goes by.
        const qint64 first = AddEntry(Dm->Database, {"2024-01-02", "0001", "회비", "1월", 50000, 0});
        const qint64 second = AddEntry(Dm->Database, {"2024-01-03", "0002", "비품", "수건", 0, 12000});
        QVERIFY(second > first);
        Table *a = Dm->DbAccount;
        // With the index on Num, findKey takes an entry number, and the cursor stands on the first
        // entry while the second is changed.
        a->setIndexFieldNames("Num");
        QVERIFY(a->findKey({first}));
        ChangeEntry(Dm->Database, second, {"2024-01-04", "0003", "수리", "문", 0, 30000});
        // The last column stays 0 in both rows: adding and changing an entry leave the balances to
        // a separate rebuild.
        QCOMPARE(Dm->Database.rows("SELECT GDate, GaejungCode, GaejungName, InOutText, Inpay, Outpay, Janpay FROM Account "
                                   "ORDER BY Num"),
                 (std::vector<QVariantList>{{"2024-01-02", "0001", "회비", "1월", 50000.0, 0.0, 0.0},
                                            {"2024-01-04", "0003", "수리", "문", 0.0, 30000.0, 0.0}}));
        QCOMPARE(a->fieldByName("Num").value().toLongLong(), first);
        QCOMPARE(a->fieldByName("InOutText").asString(), QString("1월"));
        // An entry deleted elsewhere is not written again.
        Dm->Database.exec("DELETE FROM Account WHERE Num = ?", {second});
        // The number no longer exists, so the change has to fail loudly; the count after it shows
        // that the entry was not added anew either.
        QVERIFY_THROWS_EXCEPTION(DbError, ChangeEntry(Dm->Database, second, {"2024-01-05", "0003", "수리", "문", 0, 1}));
        QCOMPARE(Dm->Database.scalar("SELECT count(*) FROM Account").toInt(), 1);
    }

    // The menu item's name leads to the screen through the registry, so the screens are registered
    // before it is opened.
    void menuItemOpensTheScreen()
    {
        DataFixture f;
        QVERIFY(f.start());
        RegisterCashbookScreens();
        TestSupport::ModalScript script;
        QString start, end;
        script.on("FrmAccount", [&](QDialog *d) {
            auto *screen = static_cast<TFrmAccount *>(d);
            screen->FormActivate();
            start = screen->sDate->text();
            end = screen->eDate->text();
            return int(QDialog::Rejected);
        });
        QVERIFY(OpenScreen("menuAccount", nullptr));
        QCOMPARE(script.opened, QStringList{"FrmAccount"});
        // The clock is left at the fixture's own date here, and the period is the Monday to Sunday
        // around that date.
        QCOMPARE(start + "~" + end, QString("2026-12-14~2026-12-20"));
    }

    // QrAnalyze belongs to Dm and outlives the screen, so the screen has to close it on quitting;
    // destroying the screen is not what is tested.
    void closingFreesTheSharedQuery()
    {
        DataFixture f;
        QVERIFY(f.start());
        TFrmAccount screen;
        screen.FormActivate();
        QVERIFY(Dm->QrAnalyze->active());
        screen.btnQuitClick();
        QVERIFY(!Dm->QrAnalyze->active());
    }
};

// The dialogs and screens are widgets and need the QApplication that this macro creates.
QTEST_MAIN(TestCashBook)
#include "tst_cashbook.moc"
