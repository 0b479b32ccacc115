// The member list scrolled while another desk (a real second process on the same folder) checks a
// member in: the rows are read again of the newer state, and the list stays where the user
// scrolled it, with the same member selected.
#include "DataFixture.h"
#include "common/AppState.h"
#include "data/DataSetModel.h"
#include "data/widgets/DbControls.h"
#include "members/uCustomer.h"
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <sqlite3.h>

namespace {

constexpr int kMembers = 1000; // five pages of the rows a grid reads at once

void addMembers()
{
    Dm->Database.begin();
    for (int i = 1; i <= kMembers; ++i)
        Dm->Database.exec("INSERT INTO Gomast (Gono, Name) VALUES (?, ?)",
                          {QString::asprintf("%05d", i), QString::asprintf("회원%04d", i)});
    Dm->Database.commit();
    for (Table *t : Dm->tables())
        t->refresh();
}

// The other desk checks the member in, once, and is done.
void otherDeskChecksIn(const QString &gono)
{
    QProcess p;
    p.start(TestSupport::builtProgram(QStringLiteral("tests/shell/shell_desk_peer")), {"checkin", gono});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("visit"));
    QCOMPARE(p.exitCode(), 0);
}

QString shownGono(DbGrid *grid, int row)
{
    DataSetModel *m = grid->dataModel();
    return m->index(row, m->columnOfField("Gono")).data().toString();
}

// Scrolls down as the user does, the wheel notch by notch or the scroll bar a page at a time,
// painting as it goes, until the top row is at least row.
void scrollDown(DbGrid *grid, const QString &how, int row)
{
    for (int step = 0; grid->rowAt(0) < row && step < 2000; ++step) {
        if (how == "wheel") {
            const QPointF at(grid->viewport()->rect().center());
            QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(grid->viewport(), &wheel);
        } else {
            grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        }
        grid->viewport()->grab();
    }
}

// Another desk's write transaction, committed at the moment this desk starts reading a page of
// members: the desk's statement that begins to read the members lets it commit first.
struct CommitAsPageIsRead
{
    QProcess desk;
    QTemporaryDir dir;
    QString stop;
    bool armed = false;
    bool committed = false;

    bool start()
    {
        stop = dir.filePath("stop");
        desk.start(TestSupport::builtProgram(QStringLiteral("tests/shell/shell_desk_peer")), {"hold", stop});
        return desk.waitForReadyRead(60000) && desk.readLine().trimmed() == "holding";
    }
    void arm()
    {
        armed = true;
        sqlite3_trace_v2(Dm->Database.handle(), SQLITE_TRACE_STMT, &CommitAsPageIsRead::onStatement, this);
    }
    ~CommitAsPageIsRead()
    {
        sqlite3_trace_v2(Dm->Database.handle(), 0, nullptr, nullptr);
        QFile(stop + ".again").open(QIODevice::WriteOnly);
        if (!committed)
            QFile(stop).open(QIODevice::WriteOnly);
        desk.waitForFinished(60000);
    }
    static int onStatement(unsigned, void *self, void *statement, void *)
    {
        auto *c = static_cast<CommitAsPageIsRead *>(self);
        const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement)));
        if (!c->armed || !sql.startsWith("SELECT") || !sql.contains("Gomast", Qt::CaseInsensitive))
            return 0;
        c->armed = false;
        QFile(c->stop).open(QIODevice::WriteOnly);
        while (!c->desk.canReadLine() && c->desk.waitForReadyRead(60000)) {
        }
        c->committed = c->desk.readLine().trimmed() == "committed";
        return 0;
    }
};

} // namespace

class TestPeerScroll : public QObject
{
    Q_OBJECT
private slots:
    void init() { LoginUserLevel = QStringLiteral("제한없음"); }

    void listStaysWhereScrolled_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("wheel") << "wheel";
        QTest::addRow("scroll bar") << "scroll bar";
    }

    void listStaysWhereScrolled()
    {
        QFETCH(QString, how);
        DataFixture f;
        QVERIFY(f.start());
        addMembers();
        TFrmCustomer s;
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        DbGrid *grid = s.memberGrid();
        grid->setFocus();
        QCoreApplication::processEvents();
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentIndex().row(), 5);
        QSignalSpy readAgain(grid->dataModel(), &QAbstractItemModel::modelReset);

        for (int round = 1; round <= 3; ++round) {
            // Another desk's check-in, then the user scrolls on into rows not read yet.
            otherDeskChecksIn(QString::asprintf("%05d", 10 * round));
            const int resets = readAgain.size();
            scrollDown(grid, how, grid->rowAt(0) + 250);
            const int top = grid->rowAt(0);
            QTRY_VERIFY(readAgain.size() > resets);
            QCoreApplication::processEvents();
            grid->viewport()->grab();
            QCOMPARE(grid->rowAt(0), top);
            QCOMPARE(shownGono(grid, top), QString::asprintf("%05d", top + 1));
            QCOMPARE(grid->currentIndex().row(), 5);
            QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), QStringLiteral("00006"));
        }
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    // Another desk checking in all the time (a commit every few milliseconds) while the user
    // wheels down the list: every place scrolled to shows its members and stays.
    void whileAnotherDeskChecksInAllTheTime()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMembers();
        TFrmCustomer s;
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        DbGrid *grid = s.memberGrid();
        QCoreApplication::processEvents();
        QTemporaryDir dir;
        QProcess desk;
        desk.start(TestSupport::builtProgram(QStringLiteral("tests/shell/shell_desk_peer")), {"checkins", dir.filePath("stop")});
        QVERIFY(desk.waitForReadyRead(60000)); // its first check-in is in
        for (int round = 1; round <= 5; ++round) {
            scrollDown(grid, "wheel", grid->rowAt(0) + 100);
            const int top = grid->rowAt(0);
            QTRY_COMPARE_WITH_TIMEOUT((grid->viewport()->grab(), shownGono(grid, top)), QString::asprintf("%05d", top + 1), 20000);
            QCOMPARE(grid->rowAt(0), top);
        }
        QFile(dir.filePath("stop")).open(QIODevice::WriteOnly);
        QVERIFY(desk.waitForFinished(60000));
        QVERIFY(!desk.readAllStandardOutput().contains("ERROR"));
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    // A commit landing while a page is read is caught: the list is read again, all of it of the
    // newer state, rather than that page shown beside the rows counted before.
    void commitWhileAPageIsRead()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMembers();
        TFrmCustomer s;
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        DbGrid *grid = s.memberGrid();
        QCoreApplication::processEvents();
        QCOMPARE(grid->dataModel()->rowCount(), kMembers);
        CommitAsPageIsRead other;
        QVERIFY(other.start());
        // The thumb dragged down at once: one page not read yet comes into view.
        QCOMPARE(grid->verticalScrollMode(), QAbstractItemView::ScrollPerItem);
        other.arm();
        grid->verticalScrollBar()->setValue(450);
        grid->viewport()->grab();
        QVERIFY(other.committed);
        QTRY_COMPARE(grid->dataModel()->rowCount(), kMembers + 1);
    }
};

QTEST_MAIN(TestPeerScroll)
#include "tst_peerscroll.moc"
