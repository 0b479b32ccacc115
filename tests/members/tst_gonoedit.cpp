// Member-number change: every table, the lockers and the photo move together, or nothing does.
#include "DataFixture.h"
#include "members/GonoChange.h"
#include "members/uGonoEdit.h"
#include "data/EngineServices.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <cstdio>

namespace {

// Tables that can hold several rows for one member. The tests loop over them with the row counts
// that seed() sets up. The locker tables Raca and Raca1 are checked apart because they start with
// other counts.
const char *const kHistory[] = {"Inout", "Inout3", "Visit", "Registry", "RacaUsed"};

// The folder is created first because QFile does not make missing directories. A failed QVERIFY
// returns from this helper only, so the calling test carries on with the failure recorded.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that is missing or cannot be opened reads as empty, so comparing the result with
// non-empty content also proves that the file exists.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int rowsOf(const QString &table, const QString &gono) { return countRows(table, "Gono = ?", {gono}); }

// The rowid identifies a member independently of the number. It stays the same when Gono is
// rewritten, so it can be handed to another process or to the rule before the number changes.
qint64 storedRow(const QString &gono) { return sqlInt("SELECT rowid FROM Gomast WHERE Gono = ?", {gono}); }

// Another desk on the same data file, as a real second process (this program in its child mode):
// gives the member stored as row `member` the number newGono, holding its write open holdMs
// milliseconds after it has read and moved the rows.
int otherDeskProcess(const QStringList &args)
{
    // The arguments come in the order OtherDesk passes them: data file, member row, new number,
    // images folder, hold time in milliseconds.
    SqliteDb db;
    Engine::openDatabase(db, args.value(0), false);
    const auto out = GonoChange::changeMemberNumber(db, args.value(1).toLongLong(), args.value(2), args.value(3), [&](const QString &) {
        std::printf("inside\n");
        // Standard output into a pipe is buffered, so without this flush the word would reach the
        // parent only after the hold, too late for it to act during the open write.
        std::fflush(stdout);
        QThread::msleep(args.value(4).toULong());
    });
    // The exit code is 0 for both outcomes, so the parent has to look at the printed word to learn
    // whether the number was refused.
    std::printf(out.taken ? "taken\n" : "changed\n");
    return 0;
}

// Runs this same executable as a child and collects what it prints. The child starts in the
// constructor; a test may then wait for a word with says(), and calls finished() for the outcome.
struct OtherDesk
{
    QProcess process;
    // Everything read so far. Reading drains the process's buffer and a word may arrive in pieces,
    // so the output is accumulated and searched as a whole.
    QByteArray said;

    OtherDesk(const QString &file, qint64 member, const QString &newGono, int holdMs)
    {
        // Setting a process environment replaces the inherited one, so the system's is copied
        // first and the child keeps the paths it needs to run.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("GONOEDIT_OTHER_DESK", "1");
        process.setProcessEnvironment(env);
        process.start(QCoreApplication::applicationFilePath(),
                      {file, QString::number(member), newGono, ImagesPath, QString::number(holdMs)});
    }
    // Until the other desk says the word (or has ended).
    bool says(const QByteArray &word)
    {
        // The ten seconds apply to each wait, not to the whole loop. It stops when the word is
        // there, or when no more output comes because of a timeout or the child's end.
        while (!said.contains(word) && process.waitForReadyRead(10000))
            said += process.readAllStandardOutput();
        return said.contains(word);
    }
    bool finished()
    {
        const bool ok = process.waitForFinished(10000) && process.exitCode() == 0;
        // The final word is printed just before the child exits, so the remaining output must be
        // collected after the wait; callers test said only after calling this.
        said += process.readAllStandardOutput();
        return ok;
    }
};

// Member 00012 with two rows in every history table and a locker in each locker table;
// member 00013 with one history row each. 00012 is current and being edited.
void seed(const QString &imgpath)
{
    QDir().mkpath(ImagesPath);
    SqliteDb &db = Dm->Database;
    // An empty imgpath is stored as NULL, not as an empty string, so the tests cover a member
    // without a photo as the database would hold it.
    db.exec("INSERT INTO Gomast (Gono, Name, Gubun, imgpath) VALUES ('00012', '홍길동', '일반회원', ?), "
            "('00013', '김영희', '일반회원', NULL)", {imgpath.isEmpty() ? QVariant() : QVariant(imgpath)});
    for (const char *t : kHistory)
        db.exec(QString("INSERT INTO %1 (Gono, Name) VALUES ('00012', '홍길동'), ('00012', '홍길동'), ('00013', '김영희')").arg(t));
    db.exec("INSERT INTO Raca (RacaNo, Gono, Name) VALUES (1, '00012', '홍길동'), (2, '00013', '김영희')");
    db.exec("INSERT INTO Raca1 (RacaNo, Gono, Name) VALUES (7, '00012', '홍길동')");
    // The rows were inserted by plain SQL, past the open tables, so these are reloaded before the
    // cursor can find the new member.
    for (Table *t : Dm->tables())
        t->refresh();
    QVERIFY(Dm->DbGomast->locate("Gono", "00012"));
    // Edit mode applies to the current row, so this has to come after the locate.
    Dm->DbGomast->edit();
}

} // namespace

// Qt Test runs a slot once for each row of its matching _data slot. Tests that use the database
// start their own DataFixture inside the slot, so each row begins from newly seeded data.
class TestGonoEdit : public QObject
{
    Q_OBJECT
private slots:
    void numberMovesEverywhere()
    {
        DataFixture f;
        QVERIFY(f.start());
        seed("00012.jpg");
        writeFile(ImagesPath + "00012.jpg", "photo");
        // This value is only in the edit buffer when the dialog runs. The query below expects it
        // in the database, so the change has to store pending edits along with the new number.
        Dm->DbGomast->fieldByName("Memo").setAsString("typed before the change");

        TFrmGonoEdit dlg(Dm->DbGomast);
        dlg.FormActivate();
        QCOMPARE(dlg.edtOldNo->text(), QStringLiteral("00012"));
        QVERIFY(dlg.edtOldNo->isReadOnly());
        dlg.edtNewNo->setText("00099");
        dlg.btnChangeClick();

        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(f.dialogs.shown.isEmpty());
        for (const char *t : kHistory) {
            QCOMPARE(rowsOf(t, "00012"), 0);
            QCOMPARE(rowsOf(t, "00099"), 2);
            QCOMPARE(rowsOf(t, "00013"), 1);
        }
        QCOMPARE(rowsOf("Raca", "00099"), 1);
        QCOMPARE(rowsOf("Raca", "00013"), 1);
        QCOMPARE(rowsOf("Raca1", "00099"), 1);
        // The member is looked up by name because the number is what changed. Comparing the whole
        // result also proves that there is one such row, not an old and a new one.
        auto member = Dm->Database.rows("SELECT Gono, imgpath, Memo FROM Gomast WHERE Name = '홍길동'");
        QCOMPARE(member, (std::vector<QVariantList>{{"00099", "00099.jpg", "typed before the change"}}));
        // Both checks are needed: the old file gone and the new one with the same content means a
        // move, not a copy.
        QVERIFY(!QFile::exists(ImagesPath + "00012.jpg"));
        QCOMPARE(readFile(ImagesPath + "00099.jpg"), QByteArray("photo"));
        // The member stays current and in edit mode; its history follows it.
        QCOMPARE(Dm->DbGomast->state(), DataSet::dsEdit);
        QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), QStringLiteral("00099"));
        // The visit table must show the two rows under 00099; if it still followed 00012 it would
        // be empty.
        QCOMPARE(Dm->DbVisit->recordCount(), 2);
    }

    void refusedNumbersChangeNothing_data()
    {
        QTest::addColumn<QString>("newGono");
        QTest::addColumn<QString>("message");
        const QString taken = "이미 있는 번호입니다.\r\r다른 번호를 입력하세요";
        const QString form = "새번호는 영문과 숫자로 20자까지 입력하세요";
        QTest::addRow("another member's") << "00013" << taken;
        // The member's current number counts as taken too, so confirming an unchanged number is
        // refused, not treated as a successful change.
        QTest::addRow("its own") << "00012" << taken;
        // The test stores AB1, so ab1 is refused only if the comparison ignores letter case.
        QTest::addRow("another's in other letter case") << "ab1" << taken;
        QTest::addRow("empty") << "" << "새번호를 입력하세요";
        QTest::addRow("blank inside") << "000 99" << form;
        // The number becomes the photo's file name, as in 00099.jpg, so path characters must not
        // get through.
        QTest::addRow("path") << "../x" << form;
        QTest::addRow("Hangul") << "회원1" << form;
    }
    void refusedNumbersChangeNothing()
    {
        QFETCH(QString, newGono);
        QFETCH(QString, message);
        DataFixture f;
        QVERIFY(f.start());
        // Inserted before seed(), which reloads the tables and then leaves 00012 in edit mode.
        Dm->Database.exec("INSERT INTO Gomast (Gono, Name) VALUES ('AB1', '대문자')");
        seed("00012.jpg");
        writeFile(ImagesPath + "00012.jpg", "photo");
        TFrmGonoEdit dlg(Dm->DbGomast);
        dlg.FormActivate();
        dlg.edtNewNo->setText(newGono);
        dlg.btnChangeClick();
        QCOMPARE(f.dialogs.texts(), QStringList{message});
        QCOMPARE(dlg.result(), 0); // still open
        for (const char *t : kHistory)
            QCOMPARE(rowsOf(t, "00012"), 2);
        QCOMPARE(rowsOf("Raca", "00012"), 1);
        QCOMPARE(rowsOf("Gomast", "00012"), 1);
        QVERIFY(QFile::exists(ImagesPath + "00012.jpg"));
        QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), QStringLiteral("00012"));
        QCOMPARE(Dm->DbGomast->state(), DataSet::dsEdit);
    }

    void aNumberHasAtMostTwentyCharacters()
    {
        // The limit is checked on both sides of the boundary, 20 and 21 characters. The entry
        // field holds it as well: of 25 typed digits it keeps 20.
        QCOMPARE(GonoChange::checkForm(QString(20, QChar('9'))), GonoChange::Form::Ok);
        QCOMPARE(GonoChange::checkForm(QString(21, QChar('9'))), GonoChange::Form::BadForm);
        TFrmGonoEdit dlg(nullptr);
        QTest::keyClicks(dlg.edtNewNo, QString(25, QChar('9')));
        QCOMPARE(dlg.edtNewNo->text().size(), 20);
    }

    void photoMovesOnlyWithinTheImagesFolder_data()
    {
        // The columns give the stored path, whether that file exists, whether 00099.jpg already
        // exists, and the path expected afterwards.
        QTest::addColumn<QString>("imgpath");
        QTest::addColumn<bool>("photoThere");
        QTest::addColumn<bool>("targetTaken");
        QTest::addColumn<QString>("newImgpath");
        QTest::addRow("no photo") << "" << false << false << "";
        QTest::addRow("named but missing") << "00012.jpg" << false << false << "00012.jpg";
        // A file left under the new name belongs to nobody; the member keeps its own photo.
        QTest::addRow("new name taken") << "00012.jpg" << true << true << "00012.jpg";
        QTest::addRow("outside the folder") << "../Data/outside.jpg" << true << false << "../Data/outside.jpg";
    }
    void photoMovesOnlyWithinTheImagesFolder()
    {
        QFETCH(QString, imgpath);
        QFETCH(bool, photoThere);
        QFETCH(bool, targetTaken);
        QFETCH(QString, newImgpath);
        DataFixture f;
        QVERIFY(f.start());
        seed(imgpath);
        if (photoThere)
            writeFile(ImagesPath + imgpath, "mine");
        if (targetTaken)
            writeFile(ImagesPath + "00099.jpg", "stale");
        TFrmGonoEdit dlg(Dm->DbGomast);
        dlg.FormActivate();
        dlg.edtNewNo->setText("00099");
        dlg.btnChangeClick();
        // A photo that cannot be moved does not stop the number change; only the path and the
        // files stay as they were.
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(Dm->Database.scalar("SELECT ifnull(imgpath, '') FROM Gomast WHERE Gono = '00099'").toString(), newImgpath);
        if (photoThere)
            QCOMPARE(readFile(ImagesPath + imgpath), QByteArray("mine"));
        if (targetTaken)
            QCOMPARE(readFile(ImagesPath + "00099.jpg"), QByteArray("stale"));
    }

    // The trigger makes any update of Gono in Raca1 fail with an error. Other tables may have been
    // updated by then, so the old counts below show a rollback, and the remaining checks cover the
    // photo file and the edit buffer.
    void aFailedStepLeavesEverythingAsItWas()
    {
        DataFixture f;
        QVERIFY(f.start());
        seed("00012.jpg");
        writeFile(ImagesPath + "00012.jpg", "photo");
        // The last locker table cannot be written: the whole change is undone.
        Dm->Database.exec("CREATE TRIGGER no_move BEFORE UPDATE OF Gono ON Raca1 BEGIN SELECT RAISE(ABORT, 'locked'); END");
        TFrmGonoEdit dlg(Dm->DbGomast);
        dlg.FormActivate();
        dlg.edtNewNo->setText("00099");
        dlg.btnChangeClick();
        QCOMPARE(dlg.result(), 0);
        QCOMPARE(f.dialogs.shown.size(), 1);
        for (const char *t : kHistory)
            QCOMPARE(rowsOf(t, "00012"), 2);
        QCOMPARE(rowsOf("Raca", "00012"), 1);
        QCOMPARE(rowsOf("Gomast", "00099"), 0);
        QVERIFY(QFile::exists(ImagesPath + "00012.jpg"));
        QCOMPARE(Dm->DbGomast->state(), DataSet::dsEdit);
        QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), QStringLiteral("00012"));
        QCOMPARE(Dm->DbGomast->fieldByName("imgpath").asString(), QStringLiteral("00012.jpg"));
    }

    // The rule changes the member it is given, whichever row the member screen's cursor stands
    // on, and refuses a number another member carries; the cursor is left as it was.
    void ruleTakesTheMemberItIsGiven_data()
    {
        QTest::addColumn<QString>("newGono");
        QTest::addColumn<bool>("taken");
        QTest::addRow("a free number") << "00099" << false;
        QTest::addRow("the screen's member's") << "00013" << true;
    }
    void ruleTakesTheMemberItIsGiven()
    {
        QFETCH(QString, newGono);
        QFETCH(bool, taken);
        DataFixture f;
        QVERIFY(f.start());
        seed("");
        // seed() leaves 00012 in edit mode. Cancelling and moving to 00013 puts the cursor on a
        // different member from the one given to the rule.
        Dm->DbGomast->cancel();
        QVERIFY(Dm->DbGomast->locate("Gono", "00013"));
        const auto out = GonoChange::changeMemberNumber(Dm->Database, storedRow("00012"), newGono, ImagesPath);
        QCOMPARE(out.taken, taken);
        // The number the member should carry afterwards: 00012 if refused, 00099 if changed.
        const QString now = taken ? "00012" : "00099";
        for (const char *t : kHistory) {
            QCOMPARE(rowsOf(t, now), 2);
            // In the refused case a count of 3 would mean that the two members' histories had been
            // merged.
            QCOMPARE(rowsOf(t, "00013"), 1);
        }
        QCOMPARE(rowsOf("Raca", now), 1);
        QCOMPARE(rowsOf("Raca1", now), 1);
        QCOMPARE(columnValues("SELECT Gono FROM Gomast ORDER BY Name"), (QStringList{"00013", now})); // 김영희, 홍길동
        QCOMPARE(Dm->DbGomast->state(), DataSet::dsBrowse);
        QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), QStringLiteral("00013"));
    }

    // Another desk renumbered the member after this desk's entry dialog read it: the history
    // follows the number as stored, not the one the dialog read, and none is left behind.
    void anotherDeskRenumberedTheMemberMeanwhile()
    {
        DataFixture f;
        QVERIFY(f.start());
        seed("");
        // With no hold time the other process finishes its change before the dialog opens, while
        // this desk's table still has the number it loaded earlier.
        OtherDesk other(Engine::databaseFile(f.home.dataFolder()), storedRow("00012"), "00020", 0);
        QVERIFY2(other.finished() && other.said.contains("changed"), other.said.constData());
        QCOMPARE(rowsOf("Visit", "00020"), 2);

        TFrmGonoEdit dlg(Dm->DbGomast);
        dlg.FormActivate();
        QCOMPARE(dlg.edtOldNo->text(), QStringLiteral("00012")); // as the dialog read it
        dlg.edtNewNo->setText("00099");
        dlg.btnChangeClick();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        for (const char *t : kHistory) {
            QCOMPARE(rowsOf(t, "00099"), 2);
            // Counts cannot be negative, so a sum of 0 proves that neither the first number nor
            // the intermediate one has rows left.
            QCOMPARE(rowsOf(t, "00020") + rowsOf(t, "00012"), 0);
        }
        QCOMPARE(rowsOf("Raca1", "00099"), 1);
        QCOMPARE(columnValues("SELECT Gono FROM Gomast ORDER BY Gono"), (QStringList{"00013", "00099"}));
    }

    // Two desks give two members one new number at once: the one that writes second is told the
    // number is taken, and nothing of its member moves.
    void twoDesksGiveOneNumberAtOnce()
    {
        DataFixture f;
        QVERIFY(f.start());
        seed("");
        OtherDesk other(Engine::databaseFile(f.home.dataFolder()), storedRow("00013"), "00099", 500);
        // The click must come while the other desk holds its write open. Without this wait, this
        // desk could write first and the outcome would depend on timing.
        QVERIFY2(other.says("inside"), other.said.constData());

        TFrmGonoEdit dlg(Dm->DbGomast);
        dlg.FormActivate();
        dlg.edtNewNo->setText("00099");
        dlg.btnChangeClick();
        QVERIFY2(other.finished() && other.said.contains("changed"), other.said.constData());
        QCOMPARE(f.dialogs.texts(), QStringList{"이미 있는 번호입니다.\r\r다른 번호를 입력하세요"});
        QCOMPARE(dlg.result(), 0); // still open
        for (const char *t : kHistory) {
            QCOMPARE(rowsOf(t, "00012"), 2);
            // The single row is the one moved from 00013; 3 would mean that this desk's member had
            // been moved onto the same number.
            QCOMPARE(rowsOf(t, "00099"), 1);
        }
        QCOMPARE(columnValues("SELECT Gono FROM Gomast ORDER BY Gono"), (QStringList{"00012", "00099"}));
        QCOMPARE(Dm->DbGomast->state(), DataSet::dsEdit);
        QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), QStringLiteral("00012"));
    }
};

int main(int argc, char **argv)
{
    // Decided before any application object exists, so the child runs as a console program without
    // a GUI and never starts the tests.
    if (qEnvironmentVariableIsSet("GONOEDIT_OTHER_DESK")) {
        QCoreApplication app(argc, argv);
        // The first argument is the program's own path and is dropped, so the data file becomes
        // argument 0.
        return otherDeskProcess(app.arguments().mid(1));
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestGonoEdit tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_gonoedit.moc"
