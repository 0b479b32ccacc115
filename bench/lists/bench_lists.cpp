// The group window's list loaders on large lists, offscreen: for each list the wall time of the
// load, how long after its start the window first handled an event, the longest time the window
// went without handling events, and the memory the process grew by. Usage: bench_lists [rows]
// [text lines] (defaults 100000 and 2050000, a text list of about 57 MB). "bench_lists bigxls
// [rows]" loads only an .xls of that many rows (default 1000000, about 100 MB, a name and a number
// a row, each a string of its own). "bench_lists oneline [MB]" loads only a text list of that size (default 56)
// written on one line, as "name:number;" pairs one after another; run it under /usr/bin/time -v
// for the peak memory of the whole process.
#include "common/AppPaths.h"
#include "common/CustList.h"
#include "common/Dialogs.h"
#include "common/TableData.h"
#include "common/XlsWriter.h"
#include "sms/dariqconst.h"
#include "sms/GroupLogInBar.h"
#include "sms/GroupMessagePanel.h"
#include "sms/GroupRecipients.h"
#include "sms/GroupSymbolTabs.h"
#include "sms/uDariq.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <xlsxwriter.h>

namespace {

// The process's memory in KB: "VmRSS:" now, "VmHWM:" at its highest since the last reset.
qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// Answers file boxes with a path and records the messages.
class Answers : public Dlg::Service
{
public:
    QString file;
    QStringList messages;
    int message(const Dlg::Request &r) override { messages << r.text; return Dlg::mrOk; }
    bool input(const QString &, const QString &, QString &, bool) override { return false; }
    QString openFileName(const QString &, const QString &, const QString &) override { return file; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return file; }
    QString folderName(const QString &, const QString &) override { return {}; }
};

void measure(const char *what, const std::function<void()> &load, const std::function<int()> &rows)
{
    QElapsedTimer gap, total;
    qint64 longest = 0, first = -1;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.restart());
        if (first < 0)
            first = total.elapsed();
    });
    const qint64 before = statusKb("VmRSS:");
    resetPeak();
    tick.start();
    gap.start();
    total.start();
    load();
    const qint64 ms = total.elapsed();
    longest = std::max(longest, gap.elapsed());
    tick.stop();
    std::printf("%-34s %8lld ms  first event %5lld ms  longest stall %5lld ms  rows %7d  +%lld MB (at the most +%lld MB)\n",
                what, ms, first, longest, rows(), (statusKb("VmRSS:") - before) / 1024, (statusKb("VmHWM:") - before) / 1024);
}

// A list of generated rows as "명단 저장" lays it out: serial number, check, name, number.
class GeneratedList : public TableData
{
public:
    explicit GeneratedList(int rows) : m_rows(rows) {}
    QList<TableColumn> columns() const override
    {
        QList<TableColumn> c;
        for (const char *t : {"순번", "선택", "성명", "전화 번호"})
            c << TableColumn{QString::fromUtf8(t), false, {}};
        return c;
    }
    int rowCount() const override { return m_rows; }
    QString text(int row, int column) const override
    {
        switch (column) {
        case 0: return QString::number(row + 1);
        case 1: return QStringLiteral("v");
        case 2: return QStringLiteral("고객%1").arg(row + 1);
        default: return QStringLiteral("010-%1-%2").arg(1000 + row / 10000).arg(row % 10000, 4, 10, QLatin1Char('0'));
        }
    }
    QVariant value(int row, int column) const override { return text(row, column); }

private:
    int m_rows;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool oneLine = argc > 1 && qstrcmp(argv[1], "oneline") == 0;
    const int n = oneLine ? 0 : argc > 1 ? std::atoi(argv[1]) : 100000;
    const int textLines = argc > 2 ? std::atoi(argv[2]) : 2050000;
    QTemporaryDir home;
    qputenv("VANTOREL_HOME", home.path().toUtf8());
    SendIniFileName = home.filePath(QStringLiteral("brisquel.ini"));
    Answers answers;
    Dlg::setService(&answers);

    if (argc > 1 && qstrcmp(argv[1], "bigxls") == 0) {
        const int bigRows = argc > 2 ? std::atoi(argv[2]) : 1000000;
        const QString path = home.filePath(QStringLiteral("big.xls"));
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(Xls::compoundFile(Xls::workbook(GeneratedList(bigRows)))) <= 0)
            return 1;
        out.close();
        std::printf(".xls of %d rows, %lld MB\n", bigRows, QFileInfo(path).size() >> 20);
        TFrmDariq f;
        f.show();
        measure("big .xls", [&] { f.LoadSpreadsheetList(path); }, [&] { return f.recipients()->grid()->rowCount() - 1; });
        Dlg::setService(nullptr);
        return 0;
    }
    if (oneLine) {
        const qint64 bytes = (argc > 2 ? std::atoll(argv[2]) : 56) << 20;
        const QString text = home.filePath(QStringLiteral("oneline.txt"));
        QFile out(text);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        QByteArray piece;
        for (int i = 1; out.size() + piece.size() < bytes; ++i) {
            piece += QStringLiteral("고객%1:010-%2-%3;").arg(i).arg(1000 + i / 10000 % 9000).arg(i % 10000, 4, 10, QLatin1Char('0')).toUtf8();
            if (piece.size() > (1 << 20)) {
                out.write(piece);
                piece.clear();
            }
        }
        out.write(piece);
        out.close();
        std::printf("one-line text list: %lld MB\n", QFileInfo(text).size() >> 20);
        TFrmDariq f;
        f.show();
        // Loaded, and the grid painted once with what was loaded.
        measure("one-line text list", [&] { f.LoadTextList(text); f.repaint(); QApplication::processEvents(); },
                [&] { return f.recipients()->grid()->rowCount() - 1; });
        Dlg::setService(nullptr);
        return 0;
    }

    QList<CustList::Row> rows;
    for (int i = 1; i <= n; ++i) {
        CustList::Row r;
        r.custName = QStringLiteral("회원%1").arg(i);
        r.hp = QStringLiteral("010-%1-%2").arg(1000 + i / 10000).arg(i % 10000, 4, 10, QLatin1Char('0'));
        r.yBirthday = QDate(2026, 1 + i % 12, 1 + i % 28);
        r.endDay = QDate(2027, 1 + i % 12, 1 + i % 28);
        rows << r;
    }
    CustList::save(rows);

    const QString xlsx = home.filePath(QStringLiteral("list.xlsx"));
    {
        lxw_workbook *wb = workbook_new(xlsx.toUtf8().constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        for (int r = 1; r <= n + 4; ++r) {
            worksheet_write_number(ws, lxw_row_t(r), 0, r, nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 2, QStringLiteral("고객%1").arg(r).toUtf8().constData(), nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 3, QStringLiteral("010-5%1").arg(r, 7, 10, QLatin1Char('0')).toUtf8().constData(), nullptr);
        }
        workbook_close(wb);
    }

    const QString text = home.filePath(QStringLiteral("list.txt"));
    {
        QFile f(text);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        QByteArray piece;
        for (int i = 1; i <= textLines; ++i) {
            piece += QStringLiteral("고객%1:010-%2-%3;\r\n").arg(i).arg(1000 + i / 10000).arg(i % 10000, 4, 10, QLatin1Char('0')).toUtf8();
            if (piece.size() > (1 << 20) || i == textLines) {
                f.write(piece);
                piece.clear();
            }
        }
        std::printf("text list: %d lines, %lld MB\n", textLines, f.size() >> 20);
    }

    TFrmDariq f;
    f.show();
    measure("custlist.db", [&] { f.LoadCustListFile(CustList::defaultPath()); },
            [&] { return f.recipients()->grid()->rowCount() - 1; });
    answers.file = home.filePath(QStringLiteral("saved.xls"));
    measure("명단 저장 (.xls)", [&] { f.recipients()->saveAction()->trigger(); }, [&] { return f.recipients()->grid()->rowCount() - 1; });
    measure(".xls from 명단 저장", [&] { f.LoadSpreadsheetList(answers.file); }, [&] { return f.recipients()->grid()->rowCount() - 1; });
    measure(".xlsx", [&] { f.LoadSpreadsheetList(xlsx); }, [&] { return f.recipients()->grid()->rowCount() - 1; });
    measure("text list", [&] { f.LoadTextList(text); }, [&] { return f.recipients()->grid()->rowCount() - 1; });
    measure("custlist.db again", [&] { f.LoadCustListFile(CustList::defaultPath()); },
            [&] { return f.recipients()->grid()->rowCount() - 1; });
    if (!answers.messages.isEmpty())
        std::printf("messages: %s\n", qPrintable(answers.messages.join(QStringLiteral(" | "))));
    Dlg::setService(nullptr);
    return 0;
}
