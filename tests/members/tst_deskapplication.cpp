// The programs' application object: a read that fails inside an event's handler (here the member
// search while another program holds the whole data file) is told once and the program goes on.
#include "DataFixture.h"
#include "OtherProgramLock.h"
#include "data/DataSetModel.h"
#include "data/SqliteDb.h"
#include "data/widgets/DbControls.h"
#include "data/widgets/DeskApplication.h"
#include "members/uGoFind.h"
#include <QLineEdit>

class TestDeskApplication : public QObject
{
    Q_OBJECT
private slots:
    void searchWhileTheFileIsHeld()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMember({{"Gono", "00042"}, {"Name", "김철수"}});
        TFrmGoFind dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.setItemIndex(2); // by name
        Dm->Database.setBusyWait(300);
        TestSupport::OtherProgramLock other(Dm->Database.path(), "exclusive");
        QVERIFY(other.holding());

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("(?s)^자료를 읽는 중 오류가 발생했습니다.*database is locked"));
        dlg.edtFindName->setText("김");
        QTest::keyClick(dlg.edtFindName, Qt::Key_Return);
        QTest::qWait(50);
        QCOMPARE(f.dialogs.texts(),
                 QStringList{"자료를 읽는 중 오류가 발생했습니다.\r\n다른 프로그램이 데이터 파일을 사용 중입니다."});
        QVERIFY(dlg.isVisible());

        other.release();
        Dm->Database.setBusyWait(SqliteDb::kBusyWaitMs);
        dlg.edtFindName->setText("김");
        QTest::keyClick(dlg.edtFindName, Qt::Key_Return);
        QCOMPARE(dlg.DBGrid->dataModel()->rowCount(), 1);
        QCOMPARE(f.dialogs.texts().size(), 1);
    }
};

// The application object the programs' main() makes, in place of the test's plain one.
int main(int argc, char **argv)
{
    DeskApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestDeskApplication tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_deskapplication.moc"
