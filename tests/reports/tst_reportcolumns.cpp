// The columns a report shows: the grid, the print and every saved format carry exactly the titled
// columns of the report, with or without a saved layout; a printed report with many columns stays
// readable; the range dialog starts from the cell's stored value.
#include "AnalysisScreen.h"
#include "Grids.h"
#include "NoProcesses.h"
#include "common/AnalysisScreenHook.h"
#include "common/ReportRequest.h"
#include "common/IniFile.h"
#include "common/TablePrinter.h"
#include "data/DataSetModel.h"
#include "data/DataSetTable.h"
#include "data/widgets/DbControls.h"
#include "reports/RegisterReportScreens.h"
#include "reports/uAnalyze.h"
#include "reports/uDspLabel.h"
#include "reports/uFillter.h"
#include "shell/uMain.h"
#include <QAction>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTest>
#include <freexl.h>

using TestSupport::ModalScript;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray b = f.readAll();
    if (b.startsWith("\xEF\xBB\xBF"))
        b = b.mid(3);
    return b;
}

QString firstLine(const QString &path)
{
    return QString::fromUtf8(readAll(path)).section(QStringLiteral("\r\n"), 0, 0);
}

// The header cells of a saved file, read back the way each format is read.
QStringList headerOfFile(const QString &path, int format)
{
    switch (format) {
    case 1: return firstLine(path).split(QLatin1Char('\t'));
    case 2: return firstLine(path).split(QLatin1Char(','));
    case 3: {
        QStringList cells;
        static const QRegularExpression th(QStringLiteral("<th>(.*?)</th>"));
        for (auto it = th.globalMatch(QString::fromUtf8(readAll(path))); it.hasNext();)
            cells << it.next().captured(1);
        return cells;
    }
    case 4: {
        // The first table row; each cell's bold text with its \uN? escapes turned back into letters.
        const QByteArray rtf = readAll(path);
        const QByteArray row = rtf.left(rtf.indexOf("\\row"));
        QStringList cells;
        static const QRegularExpression bold(QStringLiteral("\\\\b (.*?)\\\\b0\\\\cell"));
        static const QRegularExpression esc(QStringLiteral("\\\\u(-?\\d+)\\?"));
        for (auto it = bold.globalMatch(QString::fromLatin1(row)); it.hasNext();) {
            QString cell = it.next().captured(1);
            QString text;
            int at = 0;
            for (auto e = esc.globalMatch(cell); e.hasNext();) {
                const auto m = e.next();
                text += cell.mid(at, m.capturedStart() - at);
                text += QChar(ushort(qint16(m.captured(1).toInt())));
                at = m.capturedEnd();
            }
            cells << text + cell.mid(at);
        }
        return cells;
    }
    case 5: {
        QStringList cells;
        const void *book = nullptr;
        if (freexl_open(QFile::encodeName(path).constData(), &book) != FREEXL_OK)
            return {QStringLiteral("<unreadable>")};
        unsigned int rows = 0;
        unsigned short cols = 0;
        freexl_select_active_worksheet(book, 0);
        freexl_worksheet_dimensions(book, &rows, &cols);
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v;
            if (freexl_get_cell_value(book, 0, c, &v) == FREEXL_OK
                && (v.type == FREEXL_CELL_TEXT || v.type == FREEXL_CELL_SST_TEXT))
                cells << QString::fromUtf8(v.value.text_value);
            else
                cells << QStringLiteral("<not text>");
        }
        freexl_close(book);
        return cells;
    }
    }
    return {};
}

// Titles of the printed columns, in the order the pages of the first rows go on with them (the
// columns a continued page repeats at its left left out).
QStringList printedTitles(const TableData &table, const TablePrinter &printer)
{
    QStringList titles;
    const QList<TableColumn> cols = table.columns();
    for (const TablePrinter::Page &p : printer.pages()) {
        if (p.firstRow != 0)
            break;
        for (int c : p.columns)
            if (c >= p.firstColumn && c < p.endColumn)
                titles << cols[c].title;
    }
    return titles;
}

bool allKorean(const QStringList &titles)
{
    static const QRegularExpression hangul(QStringLiteral("[가-힣]"));
    for (const QString &t : titles)
        if (!t.contains(hangul))
            return false;
    return true;
}

} // namespace

class TstReportColumns : public QObject
{
    Q_OBJECT
    std::unique_ptr<ReportData> fx;

    // Two of everything the four reports read, with the private fields filled in.
    void seed()
    {
        const QString address = QStringLiteral("서울특별시 종로구 세종대로 아주 긴 이름의 건물 101동 1203호");
        fx->insert("Gomast", {{"Gono", "00000001"}, {"Name", "가나다"}, {"Juso11", address}, {"MiPay", 1234567.0},
                              {"OutPay", 98765432.0}, {"Memo", "비밀 메모"}, {"imgpath", "/photos/1.jpg"},
                              {"Dmyn", "발송함"}, {"HandPhone", "010-1111-2222"}, {"Email", "ga@example.com"}});
        fx->insert("Gomast", {{"Gono", "00000002"}, {"Name", "라마바"}, {"Memo", "메모"}, {"Dmyn", "발송안함"}});
        for (const char *gono : {"00000001", "00000002"}) {
            fx->insert("Registry", {{"Gono", gono}, {"Name", "가나다"}, {"GDate", "2024-03-05"}, {"GMonth", "2024-03"},
                                    {"ProgramCode", "01"}, {"ProgramName", "헬스"}, {"Outpay", 50000.0}});
            fx->insert("Visit", {{"Gono", gono}, {"Name", "가나다"}, {"InDate", "2024-03-06"}, {"InMonth", "2024-03"},
                                 {"Incount", 1.0}});
            fx->insert("RacaUsed", {{"Gono", gono}, {"Name", "가나다"}, {"GDate", "2024-03-07"},
                                    {"GMonth", "2024-03"}, {"Gubun", "판매"}, {"RacaNo", 12}, {"Pay", 10000.0}});
        }
    }

    // The grid as shown, the print and the five saved formats: each carries exactly `expected`.
    void checkEveryOutput(TFrmAnalyze &s, const QStringList &expected, const QString &tag)
    {
        QCOMPARE(shownTitles(*s.DBGrid), expected);
        AnalysisPrint job = s.preparePrint();
        QPdfWriter pdf(fx->home.file(tag + ".pdf"));
        QVERIFY(job.printer->print(&pdf));
        QCOMPARE(printedTitles(*job.table, *job.printer), expected);
        for (int format = 1; format <= 5; ++format) {
            const QString path = fx->home.file(QStringLiteral("%1-%2").arg(tag).arg(format));
            fx->dialogs.answerSave(path, format);
            {
                TestSupport::WorkWatch watch; // the wait cursor and the progress box while it is written
                s.btnSaveClick();
                QVERIFY(watch.waitCursor);
                QCOMPARE(watch.highest, 1000);
            }
            QVERIFY(!QApplication::overrideCursor());
            const QString saved = path + QLatin1Char('.') + QStringList{"txt", "csv", "htm", "rtf", "xls"}[format - 1];
            QVERIFY2(QFileInfo::exists(saved), qPrintable(saved));
            QCOMPARE(headerOfFile(saved, format), expected);
        }
    }

private slots:
    void initTestCase() { RegisterReportScreens(); }
    void init()
    {
        fx = std::make_unique<ReportData>();
        QVERIFY(fx->start(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")));
        seed();
    }
    void cleanup() { fx.reset(); }

    void onlyTitledColumns_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("settings");
        const struct { int code; const char *caption; int count; } reports[] = {
            {101, "회원 등록 현황", 41}, {202, "기간 프로그램 등록 현황", 21},
            {401, "기간 방문 현황", 6}, {503, "기간 라카 판매 현황", 10}};
        for (const auto &r : reports)
            for (const char *settings : {"no settings file", "no layout yet", "layout listing hidden fields",
                                         "layout hiding one more"})
                QTest::addRow("%d, %s", r.code, settings)
                    << r.code << QString::fromUtf8(r.caption) << r.count << QString::fromLatin1(settings);
    }
    void onlyTitledColumns()
    {
        QFETCH(int, code);
        QFETCH(QString, caption);
        QFETCH(int, count);
        QFETCH(QString, settings);
        const ColumnCaptions &captions = *CaptionsOfReport(code);
        const QString section = QStringLiteral("A") + caption;
        QFile::remove(IniFileName);
        QStringList extraHidden;
        if (settings != "no settings file") {
            IniFile ini(IniFileName);
            ini.writeString(QStringLiteral("VerInfo"), QStringLiteral("Ver"), QStringLiteral("2"));
            if (settings.startsWith("layout")) {
                // As an older desk saved it: every field of the result in the order, the hidden
                // ones among them, and no column hidden by the user.
                QStringList order = captions.hidden;
                for (const auto &t : captions.titles)
                    order << t.first;
                ini.writeString(section, QStringLiteral("Columns"), order.join(QLatin1Char(';')));
                ini.writeString(section, QStringLiteral("Widths"), QString());
                if (settings == "layout hiding one more")
                    extraHidden << QStringLiteral("Gono");
                ini.writeString(section, QStringLiteral("Hidden"), extraHidden.join(QLatin1Char(';')));
            }
        }

        QStringList expected;
        QStringList hiddenTitles;
        withAnalysisScreen(fx->request(code), caption, [&](TFrmAnalyze &s) {
            // The grid's own order; every title Korean, none of the hidden fields.
            const QStringList shown = shownTitles(*s.DBGrid);
            for (const auto &t : captions.titles)
                if (!extraHidden.contains(t.first, Qt::CaseInsensitive))
                    QVERIFY2(shown.contains(t.second), qPrintable(t.second));
                else
                    hiddenTitles << t.second;
            QCOMPARE(shown.size(), count - extraHidden.size());
            QVERIFY2(allKorean(shown), qPrintable(shown.join(',')));
            for (const QString &h : hiddenTitles)
                QVERIFY(!shown.contains(h));
            expected = shown;
            checkEveryOutput(s, expected, QStringLiteral("first"));
            // Showing the columns the user hid brings back only titled ones.
            s.menuFieldViewClick();
            QCOMPARE(shownTitles(*s.DBGrid).size(), count);
            QVERIFY(allKorean(shownTitles(*s.DBGrid)));
            if (!extraHidden.isEmpty()) {
                s.DBGrid->setColumnHidden(s.DBGrid->dataModel()->columnOfField(extraHidden[0]), true);
                QCOMPARE(shownTitles(*s.DBGrid), expected);
            }
        });
        if (QTest::currentTestFailed())
            return;
        // Opened again with the layout this screen saved on closing.
        withAnalysisScreen(fx->request(code), caption, [&](TFrmAnalyze &s) { checkEveryOutput(s, expected, QStringLiteral("again")); });
        // A range condition re-runs the report: still the same columns.
        ModalScript script;
        script.on("TFrmFillter", [](QDialog *) { return int(QDialog::Rejected); });
        withAnalysisScreen(fx->request(code), caption, [&](TFrmAnalyze &s) {
            s.DBGrid->setCurrentIndex(s.DBGrid->dataModel()->index(0, 1));
            s.menuFillterClick();
            QCOMPARE(shownTitles(*s.DBGrid), expected);
        }, &script);
    }

    // What a new user tries: 보고서 › 회원 관련 › 회원등록 현황, then saved as .csv.
    void memberListFromTheMenu()
    {
        NoProcesses procs;
        TFrmMain main;
        QAction *item = main.menuItem(QStringLiteral("menuCustlist"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("회원등록 현황"));
        ModalScript script;
        QStringList shown;
        const QString out = fx->home.file("members");
        script.on("TFrmAnalyze", [&](QDialog *d) {
            auto &s = static_cast<TFrmAnalyze &>(*d);
            s.show();
            shown = shownTitles(*s.DBGrid);
            fx->dialogs.answerSave(out, 2);
            s.btnSaveClick();
            s.close();
            return int(QDialog::Rejected);
        });
        item->trigger();
        QCOMPARE(shown.size(), 41);
        QVERIFY(allKorean(shown));
        QVERIFY(!shown.contains("Memo"));
        const QStringList lines = QString::fromUtf8(readAll(out + ".csv")).split(QStringLiteral("\r\n"));
        QCOMPARE(lines[0].split(QLatin1Char(',')), shown);
        QVERIFY(!lines.join(QString()).contains(QStringLiteral("비밀 메모")));
        QVERIFY(!lines.join(QString()).contains(QStringLiteral("/photos/1.jpg")));
    }

    // A wide report printed: its columns go on as further pages, none narrower than its contents,
    // and every page that goes on starts with the columns that say whose row it is.
    void widePrintStaysReadable_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("leading");
        QTest::addRow("members") << 101 << QStringLiteral("회원 등록 현황") << QStringList{"회원번호", "성명"};
        QTest::addRow("daily takings") << 601 << QStringLiteral("일별 매출 합계") << QStringList{"월일"};
    }
    void widePrintStaysReadable()
    {
        QFETCH(int, code);
        QFETCH(QString, caption);
        QFETCH(QStringList, leading);
        // Takings large enough to need their width in every amount column.
        for (const char *kind : {"현금", "신용카드", "적립금"}) {
            fx->insert("Inout", {{"Gono", "00000001"}, {"GDate", "2024-03-05"}, {"PayGubun", kind},
                                 {"InPay", 123456789.0}, {"MiPay", 98765432.0}});
            fx->insert("Registry", {{"Gono", "00000001"}, {"GDate", "2024-03-05"}, {"PayGubun", kind},
                                    {"InPay", 123456789.0}, {"MiPay", 98765432.0}});
            fx->insert("Inout3", {{"Gono", "00000001"}, {"GDate", "2024-03-05"}, {"PayGubun", kind},
                                  {"OutPay", 123456789.0}});
        }
        fx->insert("Inout2", {{"GDate", "2024-03-05"}, {"OutPay", 123456789.0}});
        withAnalysisScreen(fx->request(code), caption, [&](TFrmAnalyze &s) {
            AnalysisPrint job = s.preparePrint();
            QPdfWriter pdf(fx->home.file("wide.pdf"));
            QVERIFY(job.printer->print(&pdf));
            const TableData &t = *job.table;
            const TablePrinter &p = *job.printer;
            const QList<TableColumn> cols = t.columns();
            const QVector<double> widths = p.columnWidthsMm();
            QCOMPARE(widths.size(), cols.size());
            const double pageMm = pdf.pageLayout().paintRect(QPageLayout::Millimeter).width();
            QCOMPARE(pdf.pageLayout().orientation(), QPageLayout::Portrait);

            // Every column fits its widest text on one line (amounts are never wrapped).
            QFontMetricsF fm(p.setup().font, &pdf);
            const double pxPerMm = pdf.logicalDpiX() / 25.4;
            for (int c = 0; c < cols.size(); ++c) {
                double need = fm.horizontalAdvance(cols[c].title);
                for (int r = 0; r < t.rowCount(); ++r)
                    need = std::max(need, fm.horizontalAdvance(t.text(r, c)));
                QVERIFY2(widths[c] * pxPerMm >= need, qPrintable(cols[c].title));
            }
            // The pages of the first rows go on with every column once, in order, each page
            // within its width; every page after the first starts with the leading columns.
            int next = 0, pages = 0;
            for (const TablePrinter::Page &page : p.pages()) {
                QStringList titles;
                double sum = 0;
                for (int c : page.columns) {
                    titles << cols[c].title;
                    sum += widths[c];
                }
                QVERIFY2(sum <= pageMm + 0.01, qPrintable(titles.join(',')));
                if (page.firstColumn > 0)
                    QCOMPARE(titles.mid(0, leading.size()), leading);
                QVERIFY2(titles.size() > (page.firstColumn > 0 ? leading.size() : 0), qPrintable(titles.join(',')));
                if (page.firstRow != 0)
                    continue;
                ++pages;
                QCOMPARE(page.firstColumn, next);
                next = page.endColumn;
            }
            QCOMPARE(next, int(cols.size()));
            QVERIFY(pages > 1);
            QCOMPARE(printedTitles(t, p), shownTitles(*s.DBGrid));
        });
    }

    // A narrow report still fills the page width on one page.
    void narrowPrintFillsThePage()
    {
        withAnalysisScreen(fx->request(401), "기간 방문 현황", [&](TFrmAnalyze &s) {
            AnalysisPrint job = s.preparePrint();
            QPdfWriter pdf(fx->home.file("narrow.pdf"));
            QVERIFY(job.printer->print(&pdf));
            QCOMPARE(job.printer->pages().size(), 1);
            QCOMPARE(job.printer->pages()[0].endColumn, 6);
            double sum = 0;
            for (double w : job.printer->columnWidthsMm())
                sum += w;
            QVERIFY(qAbs(sum - pdf.pageLayout().paintRect(QPageLayout::Millimeter).width()) < 0.5);
        });
    }

private:
    // The range dialog asked for on the first member's outstanding amount, answered by the
    // script: the list then holds that member alone.
    void rangeOnFirstOutstanding(ModalScript &script)
    {
        withAnalysisScreen(fx->request(101), "회원 등록 현황", [&](TFrmAnalyze &s) {
            Dm->QrAnalyze->first();
            const int c = s.DBGrid->dataModel()->columnOfField("MiPay");
            QVERIFY(c >= 0);
            s.DBGrid->setCurrentIndex(s.DBGrid->dataModel()->index(0, c));
            s.menuFillterClick();
            QCOMPARE(Dm->QrAnalyze->recordCount(), 1);
            QCOMPARE(Dm->QrAnalyze->fieldByName("Gono").asString(), QStringLiteral("00000001"));
        }, &script);
    }

private slots:
    // The range dialog starts from the cell's stored value, decimals included, so accepting it
    // keeps the row it came from.
    void rangeStartsAtTheStoredValue_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("prefilled");
        QTest::addRow("half") << 0.5 << "0.5";
        QTest::addRow("large with half") << 120000.5 << "120000.5";
        QTest::addRow("whole") << 36000.0 << "36000";
        QTest::addRow("negative") << -1500.25 << "-1500.25";
    }
    void rangeStartsAtTheStoredValue()
    {
        QFETCH(double, stored);
        QFETCH(QString, prefilled);
        fx->dm->Database.exec("UPDATE Gomast SET MiPay = ? WHERE Gono = '00000001'", {stored});
        ModalScript script;
        QString seen;
        script.on("TFrmFillter", [&](QDialog *d) {
            auto *f = static_cast<TFrmFillter *>(d);
            seen = f->edtStart->text();
            f->edtEnd->setText(f->edtStart->text());
            return int(QDialog::Accepted);
        });
        rangeOnFirstOutstanding(script);
        QCOMPARE(seen, prefilled);
    }

    // The proposed start is typed over however the box is entered; so is an end typed before.
    void rangeBoundsTypedOver_data()
    {
        QTest::addColumn<int>("way");
        using TestSupport::Entry;
        for (Entry way : {Entry::Tab, Entry::ClickStart, Entry::ClickEnd, Entry::Call})
            QTest::addRow("%s", TestSupport::entryName(way)) << int(way);
    }
    void rangeBoundsTypedOver()
    {
        QFETCH(int, way);
        fx->dm->Database.exec("UPDATE Gomast SET MiPay = 1500 WHERE Gono = '00000001'");
        ModalScript script;
        QStringList typed;
        script.on("TFrmFillter", [&](QDialog *d) {
            auto *f = static_cast<TFrmFillter *>(d);
            if (!TestSupport::bringUp(f))
                return int(QDialog::Rejected);
            f->edtEnd->setText("9999");
            for (QLineEdit *box : {f->edtStart, f->edtEnd}) {
                if (!TestSupport::enterBox(box, TestSupport::Entry(way)))
                    return int(QDialog::Rejected);
                QTest::keyClicks(box, "1500");
                typed << box->text();
            }
            return int(QDialog::Accepted);
        });
        rangeOnFirstOutstanding(script);
        QCOMPARE(typed, (QStringList{"1500", "1500"}));
    }
};

QTEST_MAIN(TstReportColumns)
#include "tst_reportcolumns.moc"
