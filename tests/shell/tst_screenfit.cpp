// The desk's screens at their design size show their texts whole: no box narrower than its
// text, no grid column narrower than its title or its first rows, no label or button cut.
#include "DataFixture.h"
#include "cashbook/uAccount.h"
#include "data/widgets/DbControls.h"
#include "masterdata/uDamdang.h"
#include "masterdata/uDamdangInput.h"
#include "masterdata/uProgram.h"
#include "masterdata/uSangPum.h"
#include "masterdata/uTicket.h"
#include "common/widgets/DateBox.h"
#include "shell/uSelecetVisitDelete.h"
#include "shell/uSelectDate.h"
#include "shell/uUser.h"
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

namespace {

// Falls back to the class name when a widget has no object name, so a finding can still be traced
// to some widget.
QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Every text of the window that its widget cannot show whole.
QStringList cutTexts(QWidget *top)
{
    // Findings are gathered instead of stopping at the first, so one failed run lists every cut
    // text. The sizes are read from the live widgets, so the window must have been laid out before
    // this is called.
    QStringList out;
    for (QLineEdit *e : top->findChildren<QLineEdit *>()) {
        // The inner editors of spin boxes and combo boxes are passed over; only line edits that
        // stand on their own are measured.
        if (!e->isVisibleTo(top) || qobject_cast<QAbstractSpinBox *>(e->parentWidget())
            || qobject_cast<QComboBox *>(e->parentWidget()))
            continue;
        // An empty box is judged by its placeholder, since that is the text the user then sees.
        const QString t = e->displayText().isEmpty() ? e->placeholderText() : e->displayText();
        if (t.trimmed().isEmpty())
            continue;
        // With the cursor at position 0, the cursor rectangle read below marks where the text
        // begins. Left at the end of a long text, it would mark the end instead.
        e->setCursorPosition(0);
        // The usable right edge starts 3 px inside the box, less its text margin, and moves left
        // to the first visible tool button inside it. A 100 px box without margin ends at 97, or
        // at 80 if a button sits at x 80.
        int right = e->width() - 3 - e->textMargins().right();
        for (QToolButton *b : e->findChildren<QToolButton *>())
            if (b->isVisible())
                right = std::min(right, b->x());
        // Start of the text plus its full advance gives the x it needs. A start of 4 and a text of
        // 95 px need 99, which is reported against an edge of 97.
        const int needed = e->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x() + e->fontMetrics().horizontalAdvance(t);
        if (needed > right)
            out << QStringLiteral("box %1 '%2': %3 > %4").arg(nameOf(e), t).arg(needed).arg(right);
    }
    for (QTableView *v : top->findChildren<QTableView *>()) {
        if (!v->isVisibleTo(top) || !v->model())
            continue;
        const QFontMetrics cells = v->fontMetrics();
        const QFontMetrics titles = v->horizontalHeader()->fontMetrics();
        for (int c = 0; c < v->model()->columnCount(); ++c) {
            if (v->isColumnHidden(c))
                continue;
            const int w = v->columnWidth(c);
            const QString title = v->model()->headerData(c, Qt::Horizontal).toString();
            // A title needs 8 px beyond its own advance, so one of 90 px wants a column of 98.
            // Titles count only while the header is visible.
            if (v->horizontalHeader()->isVisible() && titles.horizontalAdvance(title) + 8 > w)
                out << QStringLiteral("title of %1 column %2 '%3' in %4 px").arg(nameOf(v)).arg(c).arg(title).arg(w);
            // Reads at most the first 20 rows, and the break leaves one finding per column, the
            // first cell that does not fit.
            for (int r = 0; r < std::min(v->model()->rowCount(), 20); ++r) {
                const QString t = v->model()->index(r, c).data().toString();
                if (cells.horizontalAdvance(t) + 6 > w) {
                    out << QStringLiteral("%1 column %2 '%3' in %4 px").arg(nameOf(v)).arg(c).arg(t).arg(w);
                    break;
                }
            }
        }
    }
    for (QLabel *l : top->findChildren<QLabel *>()) {
        // Wrapped and multi-line labels are skipped because the advance of the whole text on one
        // line says nothing about whether they fit.
        if (!l->isVisibleTo(top) || l->wordWrap() || l->text().isEmpty() || l->text().contains(QLatin1Char('\n'))
            || l->width() <= 0)
            continue;
        // The contents rectangle leaves out the frame, so the text is compared with the room
        // inside it.
        if (l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
            out << QStringLiteral("label '%1'").arg(l->text());
    }
    for (QPushButton *b : top->findChildren<QPushButton *>()) {
        if (b->isVisibleTo(top) && b->fontMetrics().horizontalAdvance(b->text()) + 6 > b->width())
            out << QStringLiteral("button '%1'").arg(b->text());
    }
    for (QStatusBar *s : top->findChildren<QStatusBar *>()) {
        // Only the height of the bar is checked, against one line of its font; its message is not
        // measured.
        if (s->isVisibleTo(top) && s->height() < s->fontMetrics().height())
            out << QStringLiteral("status bar %1 px high").arg(s->height());
    }
    return out;
}

// Shown as the program shows it: at its own size, laid out and painted once.
void showAtDesignSize(QWidget *w)
{
    // The order matters: the window is shown and exposed first, then the pending events are
    // handled, so that the layout has settled before widths are read.
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QApplication::processEvents();
}

// Nothing of the window's content lies in a strip at its bottom that is too low to show it.
QStringList flatStrips(QWidget *top)
{
    QStringList out;
    for (QWidget *w : top->findChildren<QWidget *>()) {
        // Child widgets that are windows of their own are left out, as they do not take part in
        // this window's layout.
        if (!w->isVisibleTo(top) || w->isWindow())
            continue;
        // Only direct children 1 to 5 px high and wider than half the window count. In an 800 px
        // window a child of 500x4 is reported, while one of 300x4 or of height 0 is not.
        if (w->parentWidget() == top && w->height() > 0 && w->height() < 6 && w->width() > top->width() / 2)
            out << QStringLiteral("%1 %2x%3").arg(nameOf(w)).arg(w->width()).arg(w->height());
    }
    return out;
}

} // namespace

// Each test declares its fixture before its window, so the window is destroyed first. Sample rows
// are stored before the window is built, and the findings are joined into the failure message, one
// per line.
class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void cashBook()
    {
        DataFixture f;
        QVERIFY(f.start());
        const QString today = Dates::toText(Clock::today());
        // Nine-digit amounts and a long description give the grid wide cells to fit.
        f.insert(QStringLiteral("Account"), {{"GDate", today}, {"GaejungCode", "0101"}, {"GaejungName", "회비수입금액합계"},
                                             {"InOutText", "12월 회비 일괄 입금 처리분"}, {"Inpay", 123456789.0}, {"Outpay", 0.0},
                                             {"Janpay", 123456789.0}});
        TFrmAccount screen;
        showAtDesignSize(&screen);
        // Ten characters is the length of a date such as 2026-11-30, so the box is known to hold a
        // date's worth of text before it is measured.
        QCOMPARE(screen.sDate->text().size(), 10);
        const QStringList cut = cutTexts(&screen);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void masterLists_data()
    {
        QTest::addColumn<QString>("screen");
        // These names are both the row titles and the keys that the test compares to choose its
        // window, so a name must be changed in both places.
        for (const char *s : {"프로그램", "입장권", "상품", "트레이너"})
            QTest::newRow(s) << QString::fromUtf8(s);
    }
    void masterLists()
    {
        QFETCH(QString, screen);
        DataFixture f;
        QVERIFY(f.start());
        f.insert(QStringLiteral("DamDang"), {{"DamdangNo", "0001"}, {"DamdangName", "김코치"}, {"BirthDay", "1985-03-15"},
                                             {"yBirthDay", "2026-03-15"}, {"Em", "양"}, {"Tel1", "031-123-4567"}});
        // Refreshed after the insert and before the window is built, so that the new trainer can
        // be among the rows it shows.
        for (Table *t : Dm->tables())
            t->refresh();
        std::unique_ptr<QDialog> w;
        // The last branch takes whatever name is left, so a new data row without a branch of its
        // own would open the trainer list.
        if (screen == QStringLiteral("프로그램"))
            w = std::make_unique<TFrmProgram>();
        else if (screen == QStringLiteral("입장권"))
            w = std::make_unique<TFrmTicket>();
        else if (screen == QStringLiteral("상품"))
            w = std::make_unique<TFrmSangPum>();
        else
            w = std::make_unique<TFrmDamdang>();
        showAtDesignSize(w.get());
        QStringList cut = cutTexts(w.get()) + flatStrips(w.get());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void trainerEntry()
    {
        DataFixture f;
        QVERIFY(f.start());
        // The entry dialog is built over a new, unsaved trainer record; the cancel at the end
        // drops it again.
        Dm->DbDamdang->append();
        TFrmDamdangInput dlg;
        dlg.edtBirthDay->setText(QStringLiteral("1985-03-15"));
        showAtDesignSize(&dlg);
        QStringList cut = cutTexts(&dlg) + flatStrips(&dlg);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        Dm->DbDamdang->cancel();
    }

    void businessDetails()
    {
        DataFixture f;
        QVERIFY(f.start());
        // A long business name and address put the boxes under strain; short values would fit at
        // almost any width.
        f.insert(QStringLiteral("User"), {{"Sangho", "반토렐 휘트니스 클럽 본점"}, {"Juso1", "경기도 수원시 영통구 광교중앙로 123"},
                                          {"Juso2", "반토렐빌딩 4층 401호"}, {"SaNo", "123-45-67890"}, {"Tel", "031-123-4567"}});
        Dm->DbUser->refresh();
        TFrmUser dlg;
        showAtDesignSize(&dlg);
        // The title shows whole beside the window's buttons.
        QVERIFY2(dlg.width() >= dlg.fontMetrics().horizontalAdvance(dlg.windowTitle()) + 120, qPrintable(QString::number(dlg.width())));
        const QStringList cut = cutTexts(&dlg);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void periodDialogs()
    {
        // The fixture is not started here, unlike in the other tests, so these dialogs are shown
        // without that step.
        DataFixture f;
        TFrmSelectDate period;
        showAtDesignSize(&period);
        QStringList cut = cutTexts(&period);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        TFrmSelecetVisitDelete cleanUp;
        // Both boxes are given full ten-character dates so that their width is tested against a
        // real date.
        cleanUp.StartDate->setText(QStringLiteral("2026-11-30"));
        cleanUp.EndDate->setText(QStringLiteral("2026-11-30"));
        showAtDesignSize(&cleanUp);
        cut = cutTexts(&cleanUp);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
