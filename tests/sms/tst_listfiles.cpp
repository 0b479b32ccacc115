// List files from outside, loaded through the group window's own loaders: each is loaded whole
// or refused with a message, and the window stays live while a large one loads.
#include "RawZip.h"
#include "GroupWindowHome.h"
#include "XlsFixture.h"
#include "common/IniFile.h"
#include "common/XlsWriter.h"
#include "sms/dariqconst.h"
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
            barHighest = qMax(barHighest, f.ProgressBar->value());
        });
        timer.start();
    }
};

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
        QCOMPARE(f.AdvGrid->rowCount(), n + 1);
        QCOMPARE(f.cell(n, 2), QStringLiteral("회원%1").arg(n));
        QCOMPARE(f.dspTotal->text(), QLocale(QLocale::English).toString(n));
        QVERIFY2(live.ticks > 0, "no timer fired during the load");
        QVERIFY(live.barHighest > 0);
        m_fx->dialogs.answerFile(m_fx->home.file(QStringLiteral("saved")));
        {
            TestSupport::WorkWatch watch; // the wait cursor and the progress box while it is written
            f.MenuSaveClick();
            QVERIFY(watch.waitCursor);
            QCOMPARE(watch.highest, 1000);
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
        f.btnOpenExcel->click();
        QVERIFY(f.AdvGrid->isEnabled() && f.btnOpenExcel->isEnabled()); // the load is over
        if (recipients < 0) {
            QCOMPARE(m_fx->dialogs.texts(), QStringList{message});
            QCOMPARE(m_fx->dialogs.lastCaption(), QStringLiteral("알림"));
            QCOMPARE(f.AdvGrid->columnCount(), 11); // the grid as it was
            QCOMPARE(f.AdvGrid->rowCount(), 2);
            return;
        }
        QVERIFY2(m_fx->dialogs.shown.isEmpty(), qPrintable(m_fx->dialogs.lastText()));
        QCOMPARE(f.AdvGrid->columnCount(), 5);
        QCOMPARE(f.AdvGrid->rowCount(), recipients + 1);
        QCOMPARE(f.dspTotal->text(), QLocale(QLocale::English).toString(recipients));
        QCOMPARE((QStringList{f.cell(recipients, 2), f.cell(recipients, 3)}), lastRow);
        QCOMPARE(f.cell(recipients, 0), QString::number(recipients));
        QVERIFY(f.isChecked(recipients));
        QCOMPARE(f.cell(recipients, 4), QStringLiteral("준비"));
        QCOMPARE(f.ProgressBar->value(), 0);
        QVERIFY(f.btnOpenExcel->isEnabled() && f.AdvGrid->isEnabled());
        if (recipients > 1000) {
            // The event loop went on during the load and saw the bar move.
            QVERIFY2(live.ticks > 0, "no timer fired during the load");
            QVERIFY(live.barHighest > 0);
        }
    }

    // Where a loader must stop, the user is told how many rows were left out.
    void rowsPastTheLimitAreReported()
    {
        TFrmDariq f;
        f.maxListRows = 3;
        f.LoadCustList(members(5));
        QCOMPARE(f.AdvGrid->rowCount(), 4);
        QCOMPARE(m_fx->dialogs.texts(), QStringList{"명단은 3명까지 불러옵니다.\r나머지 2명은 불러오지 않았습니다."});

        m_fx->dialogs.clear();
        f.maxListRows = 2;
        m_fx->dialogs.answerFile(m_fx->fileWith(QStringLiteral("kinds.xls"), Xls::compoundFile(sampleListWorkbookStream())));
        f.btnOpenExcel->click();
        QCOMPARE(f.AdvGrid->rowCount(), 3);
        QCOMPARE(f.cell(2, 2), QStringLiteral("Kim"));
        QCOMPARE(m_fx->dialogs.texts(), QStringList{"명단은 2명까지 불러옵니다.\r나머지 2명은 불러오지 않았습니다."});

        m_fx->dialogs.clear();
        m_fx->dialogs.answerFile(m_fx->fileWith(QStringLiteral("list.txt"), "a:01011112222;\nb:01022223333;\nc:01033334444;\n"));
        f.btnOPenText->click();
        QCOMPARE(f.AdvGrid->rowCount(), 3);
        QCOMPARE(m_fx->dialogs.texts(), QStringList{"명단은 2명까지 불러옵니다.\r나머지 1명은 불러오지 않았습니다."});
    }

    // Closing the window during a load stops the load; the window then closes.
    void closingDuringALoad()
    {
        const QString path = xlsxOfRows(30000);
        QPointer<TFrmDariq> f = new TFrmDariq;
        f->show();
        bool closedAtOnce = true;
        QTimer::singleShot(0, f, [&] {
            QVERIFY(!f->AdvGrid->isEnabled() && !f->btnOpenExcel->isEnabled()); // loading
            closedAtOnce = f->close();
        });
        f->LoadSpreadsheetList(path);
        QVERIFY(!closedAtOnce); // refused while loading...
        QVERIFY(f && f->AdvGrid->isEnabled() && f->btnOpenExcel->isEnabled());
        QVERIFY(f->AdvGrid->rowCount() < 30000);
        QTRY_VERIFY(f.isNull()); // ...and done right after
    }
};

QTEST_MAIN(TestListFiles)
#include "tst_listfiles.moc"
