// Dates typed key by key into every kind of date box, empty and filled, as shown ("2026-11-30")
// and as digits ("20261130"): each stores exactly that date; a text that is no date is refused.
#include "DataFixture.h"
#include "cashbook/uAcDelete.h"
#include "cashbook/uAccount.h"
#include "cashbook/uAccountEdit.h"
#include "cashbook/uAccountInput.h"
#include "cashbook/uAccountPrint.h"
#include "frontdesk/uDansunPay.h"
#include "frontdesk/uInpay.h"
#include "frontdesk/uProRegistry.h"
#include "frontdesk/uRegistry2.h"
#include "members/uRaca.h"
#include "common/widgets/DateBox.h"
#include "masterdata/uDamdangInput.h"
#include "members/MemberEntryPage.h"
#include "members/uGoInput.h"
#include "shell/DataCleanup.h"
#include "shell/uDataCleanup.h"
#include "shell/uSelecetVisitDelete.h"
#include "shell/uSelectDate.h"
#include "data/widgets/DbControls.h"
#include <QAbstractButton>
#include <QApplication>
#include <QLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QCalendarWidget>
#include <QTabWidget>
#include <QPushButton>

namespace {

// Reaches the box as the keyboard does (its text selected) and types the text key by key.
void typeInto(QLineEdit *box, const QString &text)
{
    box->clearFocus();
    box->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), box);
    QTest::keyClicks(box, text);
}

void showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

const QString kAsShown = QStringLiteral("2026-11-30");

// Every date box of the desk, by dialog: the dialog made as its command makes it, and its boxes.
struct DateDialog
{
    std::unique_ptr<QWidget> window;
    QList<QLineEdit *> boxes;
};

const QStringList kDateDialogs{"member entry", "goods sale", "payment", "coupon sale", "enrolment", "locker",
                               "trainer", "cash book", "cash-book entry", "cash-book change", "cash-book print",
                               "period delete", "clean-up", "report period"};

// The member the member table shows, as the member screen hands it to the entry dialog.
MemberEntry shownMember()
{
    Table *g = Dm->DbGomast;
    return MemberEntry{g->state() == DataSet::dsInsert ? 0 : g->bookmark()};
}

DateDialog makeDateDialog(const QString &name)
{
    DateDialog d;
    auto make = [&d](auto *w, std::initializer_list<QLineEdit *> boxes) {
        d.window.reset(w);
        d.boxes = boxes;
    };
    if (name == "member entry") {
        auto *w = new TFrmGoInput(shownMember());
        MemberEntryPage *account = w->accountPage();
        make(w, {w->personalPage()->date("BirthDay"), account->date("StartDate"), account->date("EndDate"),
                 account->date("ExpireDate"), account->edit("FirstDate"), account->edit("LastDate")});
    } else if (name == "goods sale") {
        auto *w = new TFrmDansunPay;
        make(w, {w->edtGdate});
    } else if (name == "payment") {
        auto *w = new TFrmInpay;
        make(w, {w->edtGdate});
    } else if (name == "coupon sale") {
        // The sale's row as the member screen prepares it, with a count typed: Tab leaves the
        // visits for the expiry only with one.
        Dm->DbInout3->append();
        Dm->DbInout3->fieldByName("Cnt").setAsInteger(10);
        auto *w = new TFrmRegistry2;
        make(w, {w->edtGDate, w->edtExpireDate});
    } else if (name == "enrolment") {
        auto *w = new TFrmProRegistry;
        make(w, {w->edtGdate, w->sDate, w->eDate});
    } else if (name == "locker") {
        auto *w = new TFrmRaca(true, TFrmRaca::Mode::Rent);
        make(w, {w->sDate, w->eDate});
    } else if (name == "trainer") {
        auto *w = new TFrmDamdangInput;
        make(w, {w->edtBirthDay});
    } else if (name == "cash book") {
        auto *w = new TFrmAccount;
        make(w, {w->sDate, w->eDate});
    } else if (name == "cash-book entry") {
        auto *w = new TFrmAccountInPut;
        make(w, {w->edtGDate});
    } else if (name == "cash-book change") {
        auto *w = new TFrmAccountEdit;
        make(w, {w->edtGDate});
    } else if (name == "cash-book print") {
        auto *w = new TFrmAccountPrint;
        make(w, {w->sDate, w->eDate});
    } else if (name == "period delete") {
        auto *w = new TFrmAcDelete;
        make(w, {w->sdate, w->eDate});
    } else if (name == "clean-up") {
        auto *w = new TFrmSelecetVisitDelete;
        make(w, {w->StartDate, w->EndDate});
    } else if (name == "report period") {
        auto *w = new TFrmSelectDate;
        make(w, {w->sDate, w->eDate});
    }
    return d;
}

// Brings the tab page holding a box to the front.
void showPageOf(QWidget *box)
{
    for (QWidget *w = box; w && w->parentWidget(); w = w->parentWidget())
        if (auto *pages = qobject_cast<QStackedWidget *>(w->parentWidget()))
            pages->setCurrentWidget(w);
}

} // namespace

class TestDateBoxes : public QObject
{
    Q_OBJECT

private slots:
    void typedForms_data()
    {
        QTest::addColumn<QString>("before"); // what the box holds before typing ("" empty)
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // "" refused
        for (const char *before : {"", "2025-01-02"}) {
            const QString b = QString::fromLatin1(before);
            const char *kind = *before ? "filled" : "empty";
            QTest::addRow("%s, as shown", kind) << b << kAsShown << kAsShown;
            QTest::addRow("%s, digits", kind) << b << "20261130" << kAsShown;
            QTest::addRow("%s, month 13", kind) << b << "2026-13-01" << "";
            QTest::addRow("%s, digits of no date", kind) << b << "20260230" << "";
        }
    }

    // Every date box, empty or holding a date, entered as a user enters it: the date typed in
    // either form is what it then holds.
    void everyDateBox_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("box");
        const int boxes[] = {6, 1, 1, 2, 3, 2, 1, 2, 1, 1, 2, 2, 2, 2};
        for (int d = 0; d < kDateDialogs.size(); ++d)
            for (int b = 0; b < boxes[d]; ++b)
                QTest::addRow("%s %d", qPrintable(kDateDialogs[d]), b + 1) << kDateDialogs[d] << b;
    }
    void everyDateBox()
    {
        QFETCH(QString, dialog);
        QFETCH(int, box);
        DataFixture f;
        QVERIFY(f.start());
        addMember({{"Gono", "00012"}, {"Name", "홍길동"}, {"Gubun", "일반회원"}});
        addRow(Dm->DbDamdang, {{"DamdangNo", "0001"}, {"DamdangName", "김코치"}});
        for (Table *t : Dm->tables())
            t->refresh();
        DateDialog d = makeDateDialog(dialog);
        QVERIFY(box < d.boxes.size());
        QLineEdit *e = d.boxes[box];
        showActive(d.window.get());
        showPageOf(e);
        using TestSupport::Entry;
        QStringList wrong;
        for (Entry way : {Entry::ClickStart, Entry::ClickEnd, Entry::Tab}) {
            if (way == Entry::Tab && !(e->focusPolicy() & Qt::TabFocus))
                continue; // a box Tab passes over is reached by a click
            for (const QString before : {"", "2025-01-02"})
                for (const QString typed : {"2026-11-30", "20261130"}) {
                    e->setText(before);
                    const QString how = QStringLiteral("%1, %2, %3").arg(TestSupport::entryName(way), before.isEmpty() ? "empty" : before, typed);
                    if (!TestSupport::enterBox(e, way)) {
                        wrong << how + ": not entered";
                        continue;
                    }
                    QTest::keyClicks(e, typed);
                    if (e->text() != kAsShown)
                        wrong << how + ": " + e->text();
                }
        }
        QCOMPARE(wrong, QStringList());
        QCOMPARE(f.dialogs.texts(), QStringList());
    }

    // Every date box shows a whole date, in its dialog's font and in a smaller one, also when a
    // crowded dialog squeezes it to the least its layout allows: with the cursor at its end (as
    // after typing) the text is not scrolled, its first digit stays in view.
    void everyDateBoxShowsTheWholeDate_data() { everyDateBox_data(); }
    void everyDateBoxShowsTheWholeDate()
    {
        QFETCH(QString, dialog);
        QFETCH(int, box);
        DataFixture f;
        QVERIFY(f.start());
        for (Table *t : Dm->tables())
            t->refresh();
        DateDialog d = makeDateDialog(dialog);
        QVERIFY(box < d.boxes.size());
        QLineEdit *e = d.boxes[box];
        if (!qobject_cast<TDateEdit *>(e))
            QSKIP("a date shown in a plain box, not typed");
        showActive(d.window.get());
        showPageOf(e);
        e->setText("2026-12-14");
        auto cursorX = [e](int at) {
            e->setCursorPosition(at);
            e->grab(); // paints it, which scrolls the text to the cursor
            return e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        };
        QStringList cut;
        for (const int pixels : {0, 10}) {
            if (pixels) {
                QFont small = e->font();
                small.setPixelSize(pixels);
                e->setFont(small);
            }
            for (const bool squeezed : {false, true}) {
                if (squeezed) // what a layout gives a box it must squeeze
                    e->resize(std::max(e->minimumWidth(), e->minimumSizeHint().width()), e->height());
                const int start = cursorX(0);
                const int shown = cursorX(10) - start;
                if (shown != e->fontMetrics().horizontalAdvance(e->text()))
                    cut << QString("%1 px%2: %3 of %4 shown").arg(e->fontInfo().pixelSize()).arg(squeezed ? ", squeezed" : "")
                               .arg(shown).arg(e->fontMetrics().horizontalAdvance(e->text()));
            }
        }
        QCOMPARE(cut, QStringList());
    }

    // Every date box, its calendar button with it, lies clear of the other controls of its
    // dialog laid out at the size the dialog asks for (the window system may hold it to that size):
    // no button, box or label covers any part of it.
    void everyDateBoxClearAtItsDialogsSize_data() { everyDateBox_data(); }
    void everyDateBoxClearAtItsDialogsSize()
    {
        QFETCH(QString, dialog);
        QFETCH(int, box);
        DataFixture f;
        QVERIFY(f.start());
        for (Table *t : Dm->tables())
            t->refresh();
        DateDialog d = makeDateDialog(dialog);
        QVERIFY(box < d.boxes.size());
        QLineEdit *e = d.boxes[box];
        QWidget *window = d.window.get();
        const QSize asked = window->size();
        showActive(window);
        showPageOf(e);
        QVERIFY(e->isVisible());
        window->layout()->setGeometry(QRect(QPoint(0, 0), asked));
        const QRect boxArea(e->mapTo(window, QPoint(0, 0)), e->size());
        QStringList covering;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (!w->isVisible() || w == e || w->isAncestorOf(e) || e->isAncestorOf(w) || w->isWindow())
                continue;
            auto *button = qobject_cast<QAbstractButton *>(w);
            if (!button && !qobject_cast<QLineEdit *>(w) && !qobject_cast<QLabel *>(w))
                continue;
            const QRect area(w->mapTo(window, QPoint(0, 0)), w->size());
            if (area.intersects(boxArea))
                covering << QStringLiteral("%1 \"%2\" over %3 px of the box")
                                .arg(QString::fromLatin1(w->metaObject()->className()), button ? button->text() : w->objectName())
                                .arg(area.intersected(boxArea).width());
        }
        QVERIFY2(covering.isEmpty(), qPrintable(covering.join(QStringLiteral("; "))));
    }

    // What a new member's birthday typed after a click into its empty box is stored as.
    void memberBirthdayClicked()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMember({{"Gono", "00012"}, {"Name", "홍길동"}, {"Gubun", "일반회원"}});
        Dm->DbGomast->refresh();
        TFrmGoInput dlg(shownMember());
        showActive(&dlg);
        QVERIFY(TestSupport::enterBox(dlg.personalPage()->date("BirthDay"), TestSupport::Entry::ClickEnd));
        QTest::keyClicks(dlg.personalPage()->date("BirthDay"), "1988-07-07");
        QCOMPARE(dlg.personalPage()->date("BirthDay")->text(), QStringLiteral("1988-07-07"));
        QTest::keyClick(dlg.personalPage()->date("BirthDay"), Qt::Key_F9);
        QVERIFY2(f.dialogs.shown.isEmpty(), qPrintable(f.dialogs.lastText()));
        QCOMPARE(Dm->Database.scalar(QStringLiteral("SELECT BirthDay FROM Gomast")).toString(), QStringLiteral("1988-07-07"));
    }

    // The clean-up period of "방문자료 삭제" as the menu asks for it.
    void typedForms()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        DataFixture f;
        QVERIFY(f.start());
        TestSupport::ModalScript modal;
        QString shownStart, shownEnd;
        bool refusedAndOpen = false;
        modal.on(QStringLiteral("FrmSelecetVisitDelete"), [&](QDialog *d) {
            auto *dlg = static_cast<TFrmSelecetVisitDelete *>(d);
            showActive(dlg);
            if (!before.isEmpty()) {
                typeInto(dlg->StartDate, before);
                typeInto(dlg->EndDate, before);
            }
            typeInto(dlg->StartDate, typed);
            typeInto(dlg->EndDate, typed);
            shownStart = dlg->StartDate->text();
            shownEnd = dlg->EndDate->text();
            QTest::mouseClick(dlg->btnOk, Qt::LeftButton);
            refusedAndOpen = dlg->isVisible() && dlg->result() != QDialog::Accepted;
            return dlg->result();
        });
        f.dialogs.answer(Dlg::mrNo);
        menuClearPeriod(int(DataCleanup::Period::Visits), nullptr);
        QVERIFY(modal.unexpected.isEmpty());
        if (stored.isEmpty()) {
            QCOMPARE(f.dialogs.texts(), QStringList{Dates::notADateMessage(typed)});
            QVERIFY(refusedAndOpen);
            return;
        }
        QCOMPARE(shownStart, stored);
        QCOMPARE(shownEnd, stored);
        QCOMPARE(f.dialogs.texts().size(), 1);
        QVERIFY2(f.dialogs.lastText().startsWith(QStringLiteral("방문 자료 [%1~%1]").arg(stored)),
                 qPrintable(f.dialogs.lastText()));
    }

    // The report period dialog: its boxes start filled with this month; the end is asked first.
    void reportPeriod_data() { typedForms_data(); }
    void reportPeriod()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        DataFixture f;
        TFrmSelectDate dlg;
        showActive(&dlg);
        QCOMPARE(QApplication::focusWidget(), dlg.eDate);
        if (!before.isEmpty()) {
            typeInto(dlg.eDate, before);
            typeInto(dlg.eDate, typed);
        } else {
            // Typing right away replaces the proposed date.
            QTest::keyClicks(dlg.eDate, typed);
        }
        typeInto(dlg.sDate, typed);
        QTest::mouseClick(dlg.btnOk, Qt::LeftButton);
        if (stored.isEmpty()) {
            QCOMPARE(f.dialogs.texts(), QStringList{Dates::notADateMessage(typed)});
            QVERIFY(dlg.isVisible());
            QCOMPARE(QApplication::focusWidget(), dlg.eDate);
            return;
        }
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.sDate->dateText(), stored);
        QCOMPARE(dlg.eDate->dateText(), stored);
        QCOMPARE(dlg.eDate->text(), stored);
    }

    void emptyBoxSteps()
    {
        TestSupport::FakeClock clock;
        TFrmSelecetVisitDelete dlg;
        showActive(&dlg);
        dlg.StartDate->setFocus();
        QTest::keyClick(dlg.StartDate, Qt::Key_Up);
        QCOMPARE(dlg.StartDate->dateText(), QStringLiteral("2026-12-17"));
        QTest::keyClick(dlg.StartDate, Qt::Key_Down);
        QCOMPARE(dlg.StartDate->dateText(), QStringLiteral("2026-12-16"));
        dlg.StartDate->clear();
        QVERIFY(dlg.StartDate->isEmpty());
        QCOMPARE(dlg.StartDate->calendarWidget()->firstDayOfWeek(), Qt::Sunday);
    }

    // The text boxes of the desk's dialogs, here the cash book's period delete: the carry-forward
    // entry names the period as it was typed.
    void cashBookPeriod_data() { typedForms_data(); }
    void cashBookPeriod()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        DataFixture f;
        QVERIFY(f.start());
        TFrmAcDelete dlg;
        showActive(&dlg);
        if (!before.isEmpty()) {
            dlg.sdate->setText(before);
            dlg.eDate->setText(before);
        }
        typeInto(dlg.sdate, typed);
        typeInto(dlg.eDate, typed);
        f.dialogs.answer(Dlg::mrYes);
        QTest::mouseClick(dlg.btndelete, Qt::LeftButton);
        const QString carried = Dm->Database.scalar(QStringLiteral("SELECT InOutText FROM Account")).toString();
        if (stored.isEmpty()) {
            QCOMPARE(f.dialogs.texts(), QStringList{QStringLiteral("기간을 정확히 선택하세요")});
            QCOMPARE(carried, QString());
            return;
        }
        QCOMPARE(carried, stored + QLatin1Char('~') + stored);
    }

    // A filled text box reached by the keyboard: the trainer's birthday.
    void trainerBirthday()
    {
        DataFixture f;
        QVERIFY(f.start());
        addRow(Dm->DbDamdang, {{"DamdangNo", "0001"}, {"DamdangName", "김코치"}, {"BirthDay", "1985-03-15"}});
        Dm->DbDamdang->first();
        Dm->DbDamdang->edit();
        TFrmDamdangInput dlg;
        showActive(&dlg);
        dlg.edtName->setFocus();
        QTest::keyClick(dlg.edtName, Qt::Key_Return); // to the birthday box
        QCOMPARE(QApplication::focusWidget(), dlg.edtBirthDay);
        QTest::keyClicks(dlg.edtBirthDay, "19900102");
        QCOMPARE(dlg.edtBirthDay->text(), QStringLiteral("1990-01-02"));
        // Clicked into and selected as a user would, the date as shown is typed over.
        dlg.edtBirthDay->selectAll();
        QTest::keyClicks(dlg.edtBirthDay, "1991-02-03");
        QCOMPARE(dlg.edtBirthDay->text(), QStringLiteral("1991-02-03"));
    }

    // The member entry dialog: its birthday box and the registration date, a box bound to its
    // field, confirmed with F9.
    void memberDates_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("before"); // what the box holds before typing ("" empty)
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // "" refused
        for (const char *field : {"BirthDay", "FirstDate"})
            for (const char *before : {"", "2025-01-02"}) {
                const char *kind = *before ? "filled" : "empty";
                auto row = [&](const char *what, const QString &typed, const QString &stored) {
                    QTest::addRow("%s, %s, %s", field, kind, what) << QString(field) << QString(before) << typed << stored;
                };
                row("as shown", kAsShown, kAsShown);
                row("digits", "20261130", kAsShown);
                row("month 13", "2026-13-01", "");
                row("digits of no date", "20260230", "");
            }
    }
    void memberDates()
    {
        QFETCH(QString, field);
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        DataFixture f;
        QVERIFY(f.start());
        addMember({{"Gono", "00012"}, {"Name", "홍길동"}, {"Gubun", "일반회원"}, {field, before}});
        Dm->DbGomast->refresh();
        TFrmGoInput dlg(shownMember());
        showActive(&dlg);
        QLineEdit *box = field == "BirthDay" ? static_cast<QLineEdit *>(dlg.personalPage()->date(field))
                                             : dlg.accountPage()->edit(field);
        dlg.pages()->setCurrentWidget(box->parentWidget());
        typeInto(box, typed);
        QTest::keyClick(box, Qt::Key_F9);
        const QString now = Dm->Database.scalar(QStringLiteral("SELECT %1 FROM Gomast").arg(field)).toString();
        if (stored.isEmpty()) {
            // The date named as the box shows it, its dashes included.
            QCOMPARE(f.dialogs.texts(), QStringList{Dates::notADateMessage(box->text())});
            QCOMPARE(box->text().remove(QLatin1Char('-')), QString(typed).remove(QLatin1Char('-')));
            QCOMPARE(now, before);
            dlg.BtnCancelClick();
            return;
        }
        QVERIFY2(f.dialogs.shown.isEmpty(), qPrintable(f.dialogs.lastText()));
        QCOMPARE(now, stored);
    }
};

QTEST_MAIN(TestDateBoxes)
#include "tst_dateboxes.moc"
