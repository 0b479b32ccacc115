// Goods, day-ticket kinds and trainers: codes, finds, delete questions, the trainer's birthday
// and the main window's menu items.
#include "DataFixture.h"
#include "common/ScreenRegistry.h"
#include "data/widgets/DbControls.h"
#include "common/widgets/DateEdit.h"
#include "masterdata/RegisterMasterdataScreens.h"
#include "masterdata/uDamdang.h"
#include "masterdata/uDamdangInput.h"
#include "masterdata/uSangPum.h"
#include "masterdata/uSangpumInput.h"
#include "masterdata/uTicket.h"
#include "masterdata/uTicketInput.h"
#include <QPushButton>
#include <QTest>

using TestSupport::retype;

namespace {

// Fills the code-name-price dialog, or cancels it when name is empty.
TestSupport::ModalScript::Handler fillPriceEntry(const QString &name, const QString &price)
{
    // Captures copies, since the handler runs later, when the dialog opens, and the arguments may
    // be gone by then.
    return [name, price](QDialog *d) {
        auto *dlg = static_cast<TPriceEntryDialog *>(d);
        if (name.isEmpty()) {
            dlg->btnCancel->click();
            return int(QDialog::Rejected);
        }
        retype(dlg->nameEdit, name);
        retype(dlg->priceEdit, price);
        dlg->btnOk->click();
        // When btnOk refuses the price the dialog is not accepted, so Rejected is returned and the
        // screen drops the new row.
        return dlg->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
}

// Numbers the goods in list order from 0001, whatever their names: "Cherry", "banana", "Apple"
// become 0001, 0002 and 0003. It writes to the table directly, without the entry dialog.
void addGoods(const QStringList &names)
{
    Table *t = Dm->DbSangMast;
    int code = 1;
    for (const QString &n : names) {
        t->append();
        t->fieldByName("SangCode").setAsString(QString::number(code++).rightJustified(4, '0'));
        t->fieldByName("SangPumName").setAsString(n);
        t->post();
    }
}

} // namespace

// Runs the goods, ticket and trainer screens through their add, find, edit and delete commands
// over a fresh data folder per test. Handlers from fillPriceEntry and from newTrainer act as the
// user inside the entry dialogs, and their return value decides whether the screen keeps or drops
// the appended row. The outcome is then read from the database, the shared tables of Dm or the
// recorded boxes. Screens and tests move the same table cursors, so the current row is shared.
class TestSalesMasters : public QObject
{
    Q_OBJECT
private slots:
    void menuItemsOpenTheScreens()
    {
        // HasScreen can find just what has been registered, so this call comes first.
        RegisterMasterdataScreens();
        for (const char *item : {"menuTicket", "menuGoods", "menuDamdang"})
            QVERIFY2(HasScreen(item), item);
    }

    // Goods and tickets are added with the next code and a price; a cancelled dialog adds nothing.
    void addWithNextCode_data()
    {
        QTest::addColumn<bool>("goods");
        QTest::addRow("goods") << true;
        QTest::addRow("tickets") << false;
    }
    // Four adds in a row: saved, refused, saved by the Insert key, cancelled. Two rows must
    // remain.
    void addWithNextCode()
    {
        QFETCH(bool, goods);
        DataFixture f;
        QVERIFY(f.start());
        TestSupport::ModalScript script;
        const QString entry = goods ? "FrmSangpumInput" : "FrmTicketInput";
        script.on(entry, fillPriceEntry("첫째", "12,000"));
        std::unique_ptr<TMasterListForm> screen;
        if (goods)
            screen = std::make_unique<TFrmSangPum>();
        else
            screen = std::make_unique<TFrmTicket>();
        screen->panel->addRow();
        TestSupport::ModalScript second;
        // The refused row does not use up its code: the next add is expected to get 0002 again,
        // not 0003.
        second.on(entry, fillPriceEntry("둘째", "abc")); // refused: the row is dropped
        screen->panel->addRow();
        TestSupport::ModalScript third;
        third.on(entry, fillPriceEntry("셋째", "5000"));
        QTest::keyClick(screen->panel->grid, Qt::Key_Insert);
        TestSupport::ModalScript cancelled;
        cancelled.on(entry, fillPriceEntry("", ""));
        screen->panel->addRow();
        // The price is joined as a real number, which SQLite writes with a decimal part, so
        // "12,000" appears as 12000.0.
        const QString sql = goods ? "SELECT SangCode || ' ' || SangPumName || ' ' || Pay FROM SangMast ORDER BY SangCode"
                                  : "SELECT ProgramCode || ' ' || ProgramName || ' ' || Pay FROM Program2 ORDER BY ProgramCode";
        QCOMPARE(columnValues(sql), (QStringList{"0001 첫째 12000.0", "0002 셋째 5000.0"}));
    }

    // The goods find: nearest name in name order, ignoring case; past the last name the last row.
    void findGoods_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::addRow("exact") << "banana" << "banana";
        QTest::addRow("other case") << "BANANA" << "banana";
        // No name equals "b", so the find stops at the first name that does not sort before it,
        // which is banana.
        QTest::addRow("between names") << "b" << "banana";
        QTest::addRow("after every name") << "zzz" << "Cherry";
        QTest::addRow("empty text") << "" << "Apple";
    }
    void findGoods()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        DataFixture f;
        QVERIFY(f.start());
        // The names tell the orders apart: ignoring case they sort Apple, banana, Cherry, while a
        // comparison by character code would put banana last.
        addGoods({"Cherry", "banana", "Apple"});
        TFrmSangPum screen;
        f.dialogs.answerInput(typed);
        QTest::keyClick(screen.grid, Qt::Key_Space);
        // Space in the grid opens the find prompt once; the list itself offers no other input for
        // it here.
        QCOMPARE(f.dialogs.inputPrompts, QStringList{"상품명을 입력하세요"});
        QCOMPARE(Dm->DbSangMast->fieldByName("SangPumName").asString(), found);
        // The list stays in name order until the next add puts it in code order.
        QCOMPARE(Dm->DbSangMast->indexName(), QStringLiteral("ISangPumName"));
        TestSupport::ModalScript script;
        script.on("FrmSangpumInput", fillPriceEntry("Date", "1000"));
        screen.btnInputClick();
        // The new code follows the highest one, 0003. The last row in name order is Cherry with
        // 0001, so a number taken from there would already be in use.
        QCOMPARE(columnValues("SELECT SangCode FROM SangMast WHERE SangPumName = 'Date'"), QStringList{"0004"});
        QCOMPARE(Dm->DbSangMast->indexFieldNames(), QStringLiteral("SangCode"));
    }

    // Goods and trainers ask even when the list is empty, so two questions are expected; tickets
    // ask just when there is a row.
    void deleteQuestions_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("asked"); // on an empty list, then with a row
        QTest::addRow("goods") << "goods" << QStringList{"상품을 삭제하시겠습니까?", "상품을 삭제하시겠습니까?"};
        QTest::addRow("tickets") << "tickets" << QStringList{"입장권을 삭제히시겠습니까?"};
        QTest::addRow("trainers") << "trainers"
                                  << QStringList{"선택된 트레이너를 삭제하시겠습니까?", "선택된 트레이너를 삭제하시겠습니까?"};
    }
    void deleteQuestions()
    {
        QFETCH(QString, screen);
        QFETCH(QStringList, asked);
        DataFixture f;
        QVERIFY(f.start());
        std::unique_ptr<TMasterListForm> form;
        Table *t = nullptr;
        QString codeField;
        if (screen == "goods") {
            form = std::make_unique<TFrmSangPum>();
            t = Dm->DbSangMast;
            codeField = "SangCode";
        } else if (screen == "tickets") {
            form = std::make_unique<TFrmTicket>();
            t = Dm->DbTicket;
            codeField = "ProgramCode";
        } else {
            form = std::make_unique<TFrmDamdang>();
            t = Dm->DbDamdang;
            codeField = "DamdangNo";
        }
        // No is the standing answer for a question on the empty list. It is not queued, because
        // tickets ask nothing at that point and a queued answer would be left for the next
        // question.
        f.dialogs.setDefaultAnswer(Dlg::mrNo);
        QTest::keyClick(form->panel->grid, Qt::Key_Delete);
        // The row is added to the table directly and becomes the current one, which the second
        // Delete then acts on.
        t->append();
        t->fieldByName(codeField).setAsString("0001");
        t->post();
        f.dialogs.answer(Dlg::mrYes);
        QTest::keyClick(form->panel->grid, Qt::Key_Delete);
        QStringList questions;
        // Keeps the confirmations and leaves out boxes of other types, so the comparison concerns
        // the questions alone.
        for (const auto &s : f.dialogs.shown)
            if (s.req.type == Dlg::Type::Confirmation)
                questions << s.req.text;
        QCOMPARE(questions, asked);
        QVERIFY(t->isEmpty());
    }

    // This year's birthday when the solar/lunar choice is made, in 2026.
    void trainerBirthday_data()
    {
        QTest::addColumn<QString>("birthDay");
        QTest::addColumn<QString>("em");
        QTest::addColumn<QString>("yBirthDay");
        // A solar birthday keeps its month and day and takes the current year: 1980-05-10 becomes
        // 2026-05-10.
        QTest::addRow("solar") << "1980-05-10" << "양" << "2026-05-10";
        QTest::addRow("solar, typed short") << "1980-5-9" << "양" << "2026-05-09";
        // Month and day are carried over without a check against the new year, so the text
        // 2026-02-29 results although 2026 has no such day.
        QTest::addRow("solar 29 February") << "1984-02-29" << "양" << "2026-02-29";
        // Lunar new year's day 2026 is 17 February.
        QTest::addRow("lunar") << "1980-01-01" << "음" << "2026-02-17";
        // Lunar 2026-12-25 falls in 2027: last lunar year's 12-25 is in February 2026.
        QTest::addRow("lunar wrapping into next year") << "1975-12-25" << "음" << "2026-02-12";
        // A birth date that does not exist leaves yBirthDay as it was, here the 2020-01-01 set at
        // the start of the test.
        QTest::addRow("not a date") << "1980-02-30" << "양" << "2020-01-01";
    }
    void trainerBirthday()
    {
        QFETCH(QString, birthDay);
        QFETCH(QString, em);
        QFETCH(QString, yBirthDay);
        DataFixture f;
        QVERIFY(f.start());
        Table *t = Dm->DbDamdang;
        t->append();
        // A known old value, so that both an untouched field and a recalculated one can be told
        // apart.
        t->fieldByName("yBirthDay").setAsString("2020-01-01");
        TFrmDamdangInput dlg;
        dlg.edtBirthDay->setText(birthDay);
        dlg.cboSolarLunar->setCurrentText(em);
        QCOMPARE(t->fieldByName("yBirthDay").asString(), QStringLiteral("2020-01-01")); // only a choice counts
        // Changing the combo box from code does not set the birthday, so the handler for the
        // user's choice is called by hand.
        dlg.cboSolarLunarChange();
        QCOMPARE(t->fieldByName("yBirthDay").asString(), yBirthDay);
        t->cancel();
    }

    // A new trainer: code, birth date stored as a date, a wrong one refused; cancel adds nothing.
    void newTrainer()
    {
        // Three adds on one screen: a good date, a date that does not exist and a cancelled
        // dialog. Only the first may leave a row.
        DataFixture f;
        QVERIFY(f.start());
        TFrmDamdang screen;
        // Returns a handler for one add. An empty name stands for cancelling and leaves the dialog
        // untouched; otherwise the result says whether btnOk was accepted.
        auto fill = [](const QString &name, const QString &birth) {
            return [name, birth](QDialog *d) {
                auto *dlg = static_cast<TFrmDamdangInput *>(d);
                if (name.isEmpty())
                    return int(QDialog::Rejected);
                retype(dlg->edtName, name);
                dlg->edtBirthDay->setText(birth);
                dlg->cboSolarLunar->setCurrentText("음");
                dlg->cboSolarLunarChange();
                dlg->btnOk->click();
                return dlg->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
            };
        };
        {
            // Each script lives in a block of its own, so it is gone before the next one sets a
            // handler for the same dialog.
            TestSupport::ModalScript script;
            script.on("FrmDamdangInput", fill("김코치", "1980-1-1"));
            screen.btnInputClick();
        }
        {
            TestSupport::ModalScript script;
            script.on("FrmDamdangInput", fill("이코치", "1980-02-30"));
            screen.btnInputClick();
        }
        {
            TestSupport::ModalScript script;
            script.on("FrmDamdangInput", fill("", ""));
            screen.btnInputClick();
        }
        // The short input 1980-1-1 is stored padded as 1980-01-01, and its lunar birthday falls on
        // 2026-02-17.
        QCOMPARE(Dm->Database.rows("SELECT DamdangNo, DamdangName, BirthDay, Em, yBirthDay FROM DamDang"),
                 (std::vector<QVariantList>{{"0001", "김코치", "1980-01-01", "음", "2026-02-17"}}));
        // One box in total: the refused date gives the message, while the saved and the cancelled
        // trainer give none.
        QCOMPARE(f.dialogs.texts(), QStringList{"생년월일을 정확히 입력하세요"});
        // Editing shows the stored birth date.
        TestSupport::ModalScript script;
        // Copied out of the dialog because the comparison takes place after it has closed.
        QString shown;
        script.on("FrmDamdangInput", [&](QDialog *d) {
            shown = static_cast<TFrmDamdangInput *>(d)->edtBirthDay->text();
            return int(QDialog::Rejected);
        });
        QTest::keyClick(screen.grid, Qt::Key_Return);
        QCOMPARE(shown, QStringLiteral("1980-01-01"));
    }
};

QTEST_MAIN(TestSalesMasters)
#include "tst_salesmasters.moc"
