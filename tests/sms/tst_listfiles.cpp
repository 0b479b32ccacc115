// List files from outside, loaded through the group window's own loaders: each is loaded whole
// or refused with a message, and the window stays live while a large one loads.
#include "RawZip.h"
#include "GroupWindowHome.h"
#include "XlsFixture.h"
#include "common/IniFile.h"
#include "common/XlsWriter.h"
#include "sms/dariqconst.h"
#include "sms/GroupLogInBar.h"
#include "sms/GroupMessagePanel.h"
#include "sms/GroupRecipients.h"
#include "sms/GroupSymbolTabs.h"
#include "sms/uDariq.h"
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtEndian>
#include <QTest>
#include <xlsxwriter.h>
#include <condition_variable>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using namespace TestSupport;

namespace {
// Counts the turns of the event loop a load lets through, and how far the bar got meanwhile.
struct Liveness
{
    int ticks = 0;
    int barHighest = 0;
    QTimer timer;
    explicit Liveness(const TFrmDariq &f)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, &f] {
            ++ticks;
            barHighest = qMax(barHighest, f.recipients()->progressBar()->value());
        });
        timer.start();
    }
};

// The process's resident memory now and at its highest since the last reset, in KB.
qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
bool resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// A text list of so many lines "고객n:010-nnnn-nnnn;", written a piece at a time.
QString textList(const QString &path, int lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray piece;
    for (int i = 1; i <= lines; ++i) {
        piece += QStringLiteral("고객%1:010-%2-%3;\r\n").arg(i).arg(1000 + i / 10000).arg(i % 10000, 4, 10, QLatin1Char('0')).toUtf8();
        if (piece.size() > (1 << 20) || i == lines) {
            f.write(piece);
            piece.clear();
        }
    }
    return path;
}

QList<CustList::Row> members(int n)
{
    QList<CustList::Row> rows;
    rows.reserve(n);
    for (int i = 1; i <= n; ++i)
        rows << listRow(QStringLiteral("회원%1").arg(i), QStringLiteral("010-%1-%2").arg(1000 + i / 10000).arg(i % 10000, 4, 10, QLatin1Char('0')));
    return rows;
}
} // namespace

class TestListFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<GroupWindowHome> m_fx;

    QString xlsxOfRows(int rows)
    {
        const QByteArray path = m_fx->home.file(QStringLiteral("rows.xlsx")).toUtf8();
        lxw_workbook *wb = workbook_new(path.constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, "명단");
        const char *header[] = {"일련번호", "선택", "성명", "전화번호"};
        for (int c = 0; c < 4; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), header[c], nullptr);
        for (int r = 1; r < rows; ++r) {
            worksheet_write_number(ws, lxw_row_t(r), 0, r, nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 2, QStringLiteral("고객%1").arg(r).toUtf8().constData(), nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 3, QStringLiteral("010-5%1").arg(r, 7, 10, QLatin1Char('0')).toUtf8().constData(), nullptr);
        }
        return workbook_close(wb) == LXW_NO_ERROR ? QString::fromUtf8(path) : QString();
    }

    // Three recipients under the header and one cell far below them (0-based row and column).
    QString xlsxWithStray(int row, int col)
    {
        const QByteArray path = m_fx->home.file(QStringLiteral("stray.xlsx")).toUtf8();
        lxw_workbook *wb = workbook_new(path.constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, "명단");
        const char *header[] = {"일련번호", "선택", "성명", "전화번호"};
        for (int c = 0; c < 4; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), header[c], nullptr);
        for (int r = 1; r <= 3; ++r) {
            worksheet_write_string(ws, lxw_row_t(r), 2, QStringLiteral("고객%1").arg(r).toUtf8().constData(), nullptr);
            worksheet_write_string(ws, lxw_row_t(r), 3, QStringLiteral("010-2345-000%1").arg(r).toUtf8().constData(), nullptr);
        }
        worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), "x", nullptr);
        return workbook_close(wb) == LXW_NO_ERROR ? QString::fromUtf8(path) : QString();
    }
    QString xlsWithStray(int row, int col)
    {
        using namespace Biff;
        const auto label = [](int r, int c, const QString &text) {
            return record(0x0204, u16(quint16(r)) + u16(quint16(c)) + u16(15) + wideString(text));
        };
        QByteArray sheet = bof(0x0010);
        const char *header[] = {"일련번호", "선택", "성명", "전화번호"};
        for (int c = 0; c < 4; ++c)
            sheet += label(0, c, QString::fromUtf8(header[c]));
        for (int r = 1; r <= 3; ++r)
            sheet += label(r, 2, QStringLiteral("고객%1").arg(r)) + label(r, 3, QStringLiteral("010-2345-000%1").arg(r));
        sheet += label(row, col, QStringLiteral("x")) + record(0x000A, {});
        const QByteArray sst = record(0x00FC, u32(0) + u32(0));
        return m_fx->fileWith(QStringLiteral("stray.xls"), Xls::compoundFile(workbook(sst, {sheet})));
    }

    // "명단 저장" of the desk's list of n members, handed over as the list file: the window stays
    // live (the bar moves, timers fire) while the list is read and shown.
    void saveByTheWindow(int n, QString &path)
    {
        QVERIFY(CustList::save(members(n)).ok());
        TFrmDariq f;
        f.show();
        Liveness live(f);
        QVERIFY(f.LoadCustListFile(CustList::defaultPath()));
        live.timer.stop();
        QCOMPARE(f.recipients()->grid()->rowCount(), n + 1);
        QCOMPARE(f.recipients()->cell(n, 2), QStringLiteral("회원%1").arg(n));
        QCOMPARE(f.messagePanel()->totalLabel()->text(), QLocale(QLocale::English).toString(n));
        QVERIFY2(live.ticks > 0, "no timer fired during the load");
        QVERIFY(live.barHighest > 0);
        m_fx->dialogs.answerFile(m_fx->home.file(QStringLiteral("saved")));
        {
            TestSupport::WorkWatch watch; // the wait cursor and the progress box while it is written
            f.recipients()->saveAction()->trigger();
            QVERIFY(watch.waitCursor);
            QCOMPARE(watch.highest, 1000);
            // The box bears the window's caption whole.
            QCOMPARE(watch.caption, f.windowTitle());
            QVERIFY(watch.captionFits);
        }
        QVERIFY(!QApplication::overrideCursor());
        path = m_fx->home.file(QStringLiteral("saved.xls"));
    }

    QString bombXlsx()
    {
        // 60 MB of sheet packed into well under 100 KB.
        const QByteArray sheet = "<worksheet><sheetData>" + QByteArray(60 * 1024 * 1024, ' ') + "</sheetData></worksheet>";
        return rawZip(m_fx->home.file(QStringLiteral("bomb.xlsx")),
                      {{"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
                       {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
                       {"xl/worksheets/sheet1.xml", sheet}});
    }

private slots:
    void init() { m_fx = std::make_unique<GroupWindowHome>(); }
    void cleanup() { m_fx.reset(); }

    void listFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("recipients"); // -1: refused
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("lastRow"); // name and number of the last recipient
        QTest::addRow("damaged .xls") << "damaged xls" << -1 << "엑셀 파일을 읽을 수 없습니다." << QStringList();
        QTest::addRow(".xlsx bomb") << "bomb" << -1 << "엑셀 파일이 너무 커서 읽을 수 없습니다." << QStringList();
        QTest::addRow("100,005 rows of .xlsx") << "xlsx" << 100004 << QString()
                                               << QStringList{"고객100004", "010-50100004"};
        QTest::addRow("100,000 members saved by 명단 저장") << "saved" << 100000 << QString()
                                                           << QStringList{"회원100000", "010-1010-0000"};
        QTest::addRow(".xls of record kinds") << "kinds" << 4 << QString()
                                              << QStringList{QString(10, QChar(u'박')) + "abc", "01055556666"};
        // One stray cell far below three recipients is not 800,000 rows.
        QTest::addRow(".xlsx, a stray number at row 1,000,000") << "xlsx stray A" << 3 << QString()
                                                             << QStringList{"고객3", "010-2345-0003"};
        QTest::addRow(".xlsx, a stray name at row 1,000,000") << "xlsx stray C" << 4 << QString()
                                                           << QStringList{"x", ""};
        QTest::addRow(".xls, a stray number at row 65,536") << "xls stray A" << 3 << QString()
                                                         << QStringList{"고객3", "010-2345-0003"};
    }
    void listFiles()
    {
        QFETCH(QString, kind);
        QFETCH(int, recipients);
        QFETCH(QString, message);
        QFETCH(QStringList, lastRow);

        QString path;
        if (kind == QLatin1String("damaged xls")) {
            // A sheet whose place lies past the end of the stream.
            QByteArray file = Xls::compoundFile(sampleListWorkbookStream());
            qToLittleEndian<quint32>(0x7FFFFFF0, file.data() + 1536 + 24);
            path = m_fx->fileWith(QStringLiteral("damaged.xls"), file);
        } else if (kind == QLatin1String("bomb")) {
            path = bombXlsx();
        } else if (kind == QLatin1String("xlsx")) {
            path = xlsxOfRows(100005);
        } else if (kind.startsWith(QLatin1String("xlsx stray"))) {
            path = xlsxWithStray(999999, kind.endsWith(QLatin1Char('A')) ? 0 : 2);
        } else if (kind == QLatin1String("xls stray A")) {
            path = xlsWithStray(65535, 0);
        } else if (kind == QLatin1String("saved")) {
            saveByTheWindow(100000, path);
            if (QTest::currentTestFailed())
                return;
        } else {
            path = m_fx->fileWith(QStringLiteral("kinds.xls"), Xls::compoundFile(sampleListWorkbookStream()));
        }
        QVERIFY(QFile::exists(path));
        QVERIFY(m_fx->dialogs.shown.isEmpty());

        TFrmDariq f;
        f.show();
        Liveness live(f);
        m_fx->dialogs.answerFile(path);
        f.recipients()->excelButton()->click();
        QVERIFY(f.recipients()->grid()->isEnabled() && f.recipients()->excelButton()->isEnabled()); // the load is over
        if (recipients < 0) {
            QCOMPARE(m_fx->dialogs.texts(), QStringList{message});
            QCOMPARE(m_fx->dialogs.lastCaption(), QStringLiteral("알림"));
            QCOMPARE(f.recipients()->grid()->columnCount(), 11); // the grid as it was
            QCOMPARE(f.recipients()->grid()->rowCount(), 2);
            return;
        }
        QVERIFY2(m_fx->dialogs.shown.isEmpty(), qPrintable(m_fx->dialogs.lastText()));
        QCOMPARE(f.recipients()->grid()->columnCount(), 5);
        QCOMPARE(f.recipients()->grid()->rowCount(), recipients + 1);
        QCOMPARE(f.messagePanel()->totalLabel()->text(), QLocale(QLocale::English).toString(recipients));
        QCOMPARE((QStringList{f.recipients()->cell(recipients, 2), f.recipients()->cell(recipients, 3)}), lastRow);
        QCOMPARE(f.recipients()->cell(recipients, 0), QString::number(recipients));
        QVERIFY(f.recipients()->isChecked(recipients));
        QCOMPARE(f.recipients()->cell(recipients, 4), QStringLiteral("준비"));
        QCOMPARE(f.recipients()->progressBar()->value(), 0);
        QVERIFY(f.recipients()->excelButton()->isEnabled() && f.recipients()->grid()->isEnabled());
        if (recipients > 1000) {
            // The event loop went on during the load and saw the bar move.
            QVERIFY2(live.ticks > 0, "no timer fired during the load");
            QVERIFY(live.barHighest > 0);
        }
    }

    // A text list of a million lines: the lines past the limit are only counted, so they cost
    // next to no memory; at the program's limit the first 200,000 load with the window live and
    // the user is told how many were left out.
    void textListOfAMillionLines()
    {
        const QString million = textList(m_fx->home.file(QStringLiteral("million.txt")), 1000000);
        QVERIFY(!million.isEmpty());
        {
            TFrmDariq f;
            f.setMaxListRows(1000);
            f.show();
            const qint64 before = statusKb("VmRSS:");
            QVERIFY(resetPeak());
            m_fx->dialogs.answerFile(million);
            f.recipients()->textButton()->click();
            const qint64 growth = statusKb("VmHWM:") - before;
            QCOMPARE(m_fx->dialogs.texts(), QStringList{"명단은 1,000명까지 불러옵니다.\r나머지 999,000명은 불러오지 않았습니다."});
            QCOMPARE(f.recipients()->grid()->rowCount(), 1001);
            // The file alone is 25 MB.
            QVERIFY2(growth < 12 * 1024, qPrintable(QStringLiteral("%1 KB more").arg(growth)));
        }
        m_fx->dialogs.clear();
        TFrmDariq f;
        f.show();
        Liveness live(f);
        m_fx->dialogs.answerFile(million);
        f.recipients()->textButton()->click();
        QCOMPARE(m_fx->dialogs.texts(), QStringList{"명단은 200,000명까지 불러옵니다.\r나머지 800,000명은 불러오지 않았습니다."});
        QCOMPARE(f.recipients()->grid()->rowCount(), 200001);
        QCOMPARE((QStringList{f.recipients()->cell(200000, 0), f.recipients()->cell(200000, 2), f.recipients()->cell(200000, 3), f.recipients()->cell(200000, 4)}),
                 (QStringList{"200000", "고객200000", "010-1020-0000", "준비"}));
        QCOMPARE(f.messagePanel()->totalLabel()->text(), QStringLiteral("200,000"));
        QVERIFY2(live.ticks > 0, "no timer fired during the load");
        QVERIFY(live.barHighest > 0);
    }

    // Where a loader must stop, the user is told how many rows were left out.
    void rowsPastTheLimitAreReported()
    {
        TFrmDariq f;
        f.setMaxListRows(3);
        f.LoadCustList(members(5));
        QCOMPARE(f.recipients()->grid()->rowCount(), 4);
        QCOMPARE(m_fx->dialogs.texts(), QStringList{"명단은 3명까지 불러옵니다.\r나머지 2명은 불러오지 않았습니다."});
        // What was loaded stands: the user is informed, not warned of a failure.
        QCOMPARE(m_fx->dialogs.shown.last().req.type, Dlg::Type::Information);
        QCOMPARE(m_fx->dialogs.lastCaption(), QStringLiteral("알림"));

        m_fx->dialogs.clear();
        f.setMaxListRows(2);
        m_fx->dialogs.answerFile(m_fx->fileWith(QStringLiteral("kinds.xls"), Xls::compoundFile(sampleListWorkbookStream())));
        f.recipients()->excelButton()->click();
        QCOMPARE(f.recipients()->grid()->rowCount(), 3);
        QCOMPARE(f.recipients()->cell(2, 2), QStringLiteral("Kim"));
        QCOMPARE(m_fx->dialogs.texts(), QStringList{"명단은 2명까지 불러옵니다.\r나머지 2명은 불러오지 않았습니다."});

        m_fx->dialogs.clear();
        m_fx->dialogs.answerFile(m_fx->fileWith(QStringLiteral("list.txt"), "a:01011112222;\nb:01022223333;\nc:01033334444;\n"));
        f.recipients()->textButton()->click();
        QCOMPARE(f.recipients()->grid()->rowCount(), 3);
        QCOMPARE(m_fx->dialogs.texts(), QStringList{"명단은 2명까지 불러옵니다.\r나머지 1명은 불러오지 않았습니다."});
    }

    // A row is a recipient by its name or its number: serial numbers alone in column A, however
    // many, neither count against the limit nor push the recipients below them out.
    void serialNumbersAloneAreNoRecipients_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("lastNumbered"); // 0-based row of the last serial number alone
        QTest::addRow(".xlsx, numbers down to row 300,001") << "xlsx" << 200000 << 300000;
        QTest::addRow(".xls, numbers down to row 60,000, limit 6") << "xls" << 6 << 59999;
    }
    void serialNumbersAloneAreNoRecipients()
    {
        QFETCH(QString, format);
        QFETCH(int, limit);
        QFETCH(int, lastNumbered);
        // Rows 1 to 3 whole, row 4 a name alone, row 5 a number alone, then serial numbers alone,
        // then one more recipient.
        QList<QStringList> rows = {{"일련번호", "선택", "성명", "전화번호"}};
        for (int r = 1; r <= 3; ++r)
            rows << QStringList{QString::number(r), "", QStringLiteral("고객%1").arg(r), QStringLiteral("010-2345-000%1").arg(r)};
        rows << QStringList{"4", "", "이름만"} << QStringList{"5", "", "", "01099998888"};
        const int last = lastNumbered + 1;
        QString path;
        if (format == QLatin1String("xlsx")) {
            const QByteArray file = m_fx->home.file(QStringLiteral("numbered.xlsx")).toUtf8();
            lxw_workbook *wb = workbook_new(file.constData());
            lxw_worksheet *ws = workbook_add_worksheet(wb, "명단");
            for (int r = 0; r < rows.size(); ++r)
                for (int c = 0; c < rows[r].size(); ++c)
                    if (!rows[r][c].isEmpty())
                        worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
            for (int r = int(rows.size()); r <= lastNumbered; ++r)
                worksheet_write_number(ws, lxw_row_t(r), 0, r, nullptr);
            worksheet_write_number(ws, lxw_row_t(last), 0, last, nullptr);
            worksheet_write_string(ws, lxw_row_t(last), 2, "끝", nullptr);
            worksheet_write_string(ws, lxw_row_t(last), 3, "010-7777-8888", nullptr);
            QCOMPARE(workbook_close(wb), LXW_NO_ERROR);
            path = QString::fromUtf8(file);
        } else {
            using namespace Biff;
            const auto label = [](int r, int c, const QString &text) {
                return record(0x0204, u16(quint16(r)) + u16(quint16(c)) + u16(15) + wideString(text));
            };
            QByteArray sheet = bof(0x0010);
            for (int r = 0; r < rows.size(); ++r)
                for (int c = 0; c < rows[r].size(); ++c)
                    if (!rows[r][c].isEmpty())
                        sheet += label(r, c, rows[r][c]);
            for (int r = int(rows.size()); r <= lastNumbered; ++r)
                sheet += label(r, 0, QString::number(r));
            sheet += label(last, 0, QString::number(last)) + label(last, 2, QStringLiteral("끝"))
                     + label(last, 3, QStringLiteral("010-7777-8888")) + record(0x000A, {});
            path = m_fx->fileWith(QStringLiteral("numbered.xls"), Xls::compoundFile(workbook(record(0x00FC, u32(0) + u32(0)), {sheet})));
        }
        TFrmDariq f;
        f.setMaxListRows(limit);
        m_fx->dialogs.answerFile(path);
        f.recipients()->excelButton()->click();
        QVERIFY2(m_fx->dialogs.shown.isEmpty(), qPrintable(m_fx->dialogs.lastText()));
        QCOMPARE(f.recipients()->grid()->rowCount(), 7);
        QCOMPARE(f.messagePanel()->totalLabel()->text(), QStringLiteral("6"));
        QStringList names;
        for (int r = 1; r <= 6; ++r)
            names << f.recipients()->cell(r, 2) + QLatin1Char('|') + f.recipients()->cell(r, 3);
        QCOMPARE(names, (QStringList{"고객1|010-2345-0001", "고객2|010-2345-0002", "고객3|010-2345-0003", "이름만|",
                                     "|01099998888", "끝|010-7777-8888"}));
    }

    // A workbook whose bytes are slow to come (a pipe the test writes into only once the window
    // has run a timer of its own): the window answers meanwhile, its bar at the start; then the
    // list loads, or, closed meanwhile, the load stops and the window closes.
    void windowAnswersWhileAWorkbookIsRead_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::addRow("left open") << false;
        QTest::addRow("closed meanwhile") << true;
    }
    void windowAnswersWhileAWorkbookIsRead()
    {
        QFETCH(bool, closed);
        using namespace Biff;
        QByteArray sheet = bof(0x0010);
        const auto label = [](int r, int c, const QString &text) {
            return record(0x0204, u16(quint16(r)) + u16(quint16(c)) + u16(15) + wideString(text));
        };
        sheet += label(0, 2, QStringLiteral("성명")) + label(0, 3, QStringLiteral("전화 번호"));
        sheet += label(1, 2, QStringLiteral("홍길동")) + label(1, 3, QStringLiteral("010-2345-6789"));
        sheet += record(0x000A, {});
        const QByteArray bytes = miniCompoundFile(workbook(record(0x00FC, u32(0) + u32(0)), {sheet}));
        const QString pipePath = m_fx->home.file(QStringLiteral("slow.xls"));
        QCOMPARE(mkfifo(QFile::encodeName(pipePath).constData(), 0600), 0);

        std::mutex m;
        std::condition_variable answered;
        bool timerRan = false, writtenAfterTimer = false;
        std::thread writer([&] {
            std::unique_lock<std::mutex> lock(m);
            // Without an answer the bytes come all the same, late, and the test fails.
            answered.wait_for(lock, std::chrono::seconds(30), [&] { return timerRan; });
            writtenAfterTimer = timerRan;
            lock.unlock();
            QFile out(pipePath);
            if (out.open(QIODevice::WriteOnly))
                out.write(bytes);
        });
        QPointer<TFrmDariq> f = new TFrmDariq;
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
        int barAtTimer = -1;
        QTimer::singleShot(0, f, [&] {
            barAtTimer = f->recipients()->progressBar()->value();
            if (closed)
                f->close();
            std::lock_guard<std::mutex> lock(m);
            timerRan = true;
            answered.notify_all();
        });
        f->LoadSpreadsheetList(pipePath);
        writer.join();
        QVERIFY(writtenAfterTimer);
        QCOMPARE(barAtTimer, 0);
        QVERIFY(m_fx->dialogs.shown.isEmpty());
        if (closed) {
            QTRY_VERIFY(f.isNull());
            return;
        }
        QCOMPARE(f->recipients()->grid()->rowCount(), 2);
        QCOMPARE(f->recipients()->cell(1, 2), QStringLiteral("홍길동"));
        delete f;
    }

    // Closing the window during a load stops the load; the window then closes.
    void closingDuringALoad()
    {
        const QString path = xlsxOfRows(30000);
        QPointer<TFrmDariq> f = new TFrmDariq;
        f->show();
        bool closedAtOnce = true;
        QTimer::singleShot(0, f, [&] {
            QVERIFY(!f->recipients()->grid()->isEnabled() && !f->recipients()->excelButton()->isEnabled()); // loading
            closedAtOnce = f->close();
        });
        f->LoadSpreadsheetList(path);
        QVERIFY(!closedAtOnce); // refused while loading...
        QVERIFY(f && f->recipients()->grid()->isEnabled() && f->recipients()->excelButton()->isEnabled());
        QVERIFY(f->recipients()->grid()->rowCount() < 30000);
        QTRY_VERIFY(f.isNull()); // ...and done right after
    }
};

QTEST_MAIN(TestListFiles)
#include "tst_listfiles.moc"
