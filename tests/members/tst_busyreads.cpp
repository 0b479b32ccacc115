// The member screen reading while another program holds the whole data file for longer than the
// engine waits (a clean-up or a restore on another desk): the screen stays, says so once, and
// reads the rows again once the file is free.
#include "DataFixture.h"
#include "OtherProgramLock.h"
#include "common/AppState.h"
#include "data/DataSetModel.h"
#include "data/SqliteDb.h"
#include "data/widgets/DbControls.h"
#include "members/uCustomer.h"
#include <QScrollBar>
#include <optional>

namespace {

const QString kBusy = QStringLiteral("자료를 읽는 중 오류가 발생했습니다.\r\n다른 프로그램이 데이터 파일을 사용 중입니다.");
constexpr int kMembers = 500; // past the rows a grid reads at once

void addMembers()
{
    Dm->Database.begin();
    for (int i = 1; i <= kMembers; ++i)
        Dm->Database.exec("INSERT INTO Gomast (Gono, Name) VALUES (?, ?)",
                          {QString::asprintf("%05d", i), QStringLiteral("회원%1").arg(i)});
    Dm->Database.exec("INSERT INTO Visit (Gono, InDate) VALUES ('00002', '2026-12-17')");
    Dm->Database.commit();
    for (Table *t : Dm->tables())
        t->refresh();
}

QString shownGono(DbGrid *grid, int row)
{
    DataSetModel *m = grid->dataModel();
    return m->index(row, m->columnOfField("Gono")).data().toString();
}

} // namespace

class TestBusyReads : public QObject
{
    Q_OBJECT
private slots:
    void init() { LoginUserLevel = QStringLiteral("제한없음"); }

    void readsWhileTheFileIsHeld_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("scrolling to rows not read yet") << "scroll";
        QTest::addRow("a moving key past them") << "end";
        QTest::addRow("history following the member") << "follow";
    }

    void readsWhileTheFileIsHeld()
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
        QCOMPARE(grid->dataModel()->rowCount(), kMembers);
        Dm->Database.setBusyWait(300);
        f.dialogs.clear();

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("(?s)^자료를 읽는 중 오류가 발생했습니다.*database is locked"));
        std::optional<TestSupport::OtherProgramLock> other;
        if (how == "follow") {
            // The member moves; the file is taken before the history reads that member's rows.
            QTest::keyClick(grid, Qt::Key_Down);
            other.emplace(Dm->Database.path(), "exclusive");
        } else {
            other.emplace(Dm->Database.path(), "exclusive");
        }
        QVERIFY(other->holding());
        if (how == "scroll") {
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
            grid->viewport()->grab(); // painted as the desk paints it
        } else if (how == "end") {
            QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        }
        QVERIFY(f.dialogs.shown.isEmpty()); // told after the painting or key, never from inside it
        QTest::qWait(50);
        grid->viewport()->grab(); // painted again while the file is still held: no second box
        QTest::qWait(50);
        QCOMPARE(f.dialogs.texts(), QStringList{kBusy});
        QVERIFY(s.isVisible());

        other->release();
        Dm->Database.setBusyWait(SqliteDb::kBusyWaitMs);
        if (how == "scroll") {
            grid->viewport()->grab();
            QCOMPARE(shownGono(grid, kMembers - 1), QString::asprintf("%05d", kMembers));
        } else if (how == "end") {
            QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), QStringLiteral("00001"));
            QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
            QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), QString::asprintf("%05d", kMembers));
            QCOMPARE(grid->currentIndex().row(), kMembers - 1);
        } else {
            QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), QStringLiteral("00002"));
            QCOMPARE(Dm->DbVisit->recordCount(), 1);
            QCOMPARE(Dm->DbVisit->fieldByName("Gono").asString(), QStringLiteral("00002"));
        }
        QCOMPARE(f.dialogs.texts(), QStringList{kBusy});
    }
};

QTEST_MAIN(TestBusyReads)
#include "tst_busyreads.moc"
