// Log-in, the operator list and the operator dialog, on a real data folder.
#include "common/CommonUtils.h"
#include "DataFixture.h"
#include "data/widgets/DbControls.h"
#include "common/IniFile.h"
#include "data/EngineServices.h"
#include "OtherProgramLock.h"
#include "shell/Operators.h"
#include "shell/uEncode.h"
#include "masterdata/uGloval.h"
#include "shell/uLogIn.h"
#include "shell/uUserInput.h"
#include "shell/uUserList.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

// These words are compared character by character with stored rows and box texts. kMaster serves
// both as an operator name and, in operatorListRights, as the prefix that tells the error box from
// the information boxes.
const QString kMaster = QStringLiteral("마스터");
const QString kFull = QStringLiteral("제한없음");
const QString kRestricted = QStringLiteral("기능제한");
const QString kMinimal = QStringLiteral("최소권한");

// Posts the row straight through the shared DbUserList table, with no check of the name or the
// level, so a test can also store a level word that does not exist. The password is hashed first
// because log-in verifies against the hash. Dm must be up, so LogInFixture::begin() has to succeed
// before this is called.
void addOperator(const QString &name, const QString &password, const QString &level)
{
    Table *t = Dm->DbUserList;
    t->append();
    t->fieldByName("dName").setAsString(name);
    t->fieldByName("Passwd").setAsString(EncryptPassword(password));
    t->fieldByName("Level").setAsString(level);
    t->post();
}

// Reloads the rows through Dm->Database instead of asking the shared table, so the count doesn't
// depend on the row that table stands on or the state it is in.
int operatorCount() { return int(LoadOperators(Dm->Database).size()); }

// Sets the three log-in globals directly, without an operator row or a password check. The name
// need not exist in the table, which the rights tests use for a login that matches no row exactly.
void logInAs(const QString &name, const QString &level)
{
    LoginUserName = name;
    LoginUserLevel = level;
    LoggedIn = true;
}

// A data folder offline, with the automatic update switched off, and nobody logged in.
struct LogInFixture : DataFixture
{
    // Returns false when the data folder cannot be set up, so every test wraps it in QVERIFY
    // before touching Dm. The log-in globals belong to the process and survive from one test to
    // the next; without the reset here, an earlier log-in would make a later check pass or fail
    // wrongly.
    bool begin()
    {
        if (!start())
            return false;
        SetInternetProbe([] { return false; });
        SetAutoUpdate(IniFileName, 0);
        LoginUserName.clear();
        LoginUserLevel.clear();
        LoggedIn = false;
        return true;
    }
    // The probe is a process-wide hook as well, so the fixture's own lambda is taken out at the
    // end of each test. This body runs before the DataFixture base is destroyed.
    ~LogInFixture() { SetInternetProbe(nullptr); }
};

} // namespace

class TestLogIn : public QObject
{
    Q_OBJECT
private slots:
    // ---- password store
    void storedPasswordsVerify()
    {
        const QString a = EncryptPassword("5807");
        const QString b = EncryptPassword("5807");
        QVERIFY(a != b); // fresh salt each time
        QVERIFY(a.size() <= 255);
        QVERIFY(a.startsWith("pbkdf2-sha256$"));
        // Split at the dollar signs, the stored text holds the scheme, the iteration count, the
        // salt and the hash in that order, so field 1 is the count. The next test alters the same
        // four fields by index.
        QVERIFY(a.section('$', 1, 1).toInt() >= 100000);
        QVERIFY(VerifyPassword("5807", a));
        QVERIFY(VerifyPassword("5807", b));
        QVERIFY(!VerifyPassword("5808", a));
        QVERIFY(!VerifyPassword("", a));
        // To the hash functions an empty password is an ordinary value that matches itself.
        // Demanding a password for a new operator is the job of the dialog and of SaveOperator.
        QVERIFY(VerifyPassword("", EncryptPassword("")));
        QVERIFY(VerifyPassword("비밀번호", EncryptPassword("비밀번호")));
    }

    void tamperedOrForeignTextsMatchNothing_data()
    {
        QTest::addColumn<QString>("stored");
        const QString good = EncryptPassword("abc");
        const QStringList p = good.split('$');
        // Copies the four fields, replaces one and joins them again, so each altered row differs
        // from a valid text in a single field and its refusal can be put down to that field.
        auto with = [&p](int i, const QString &v) { QStringList q = p; q[i] = v; return q.join('$'); };
        QString flipped = p[3];
        // An 'A' becomes 'B' and any other character becomes 'A', so the text is sure to change.
        // The first base64 character carries six full bits of the hash; a change at the very end
        // could fall on unused bits and decode to the same bytes.
        flipped[0] = flipped[0] == 'A' ? 'B' : 'A';
        QTest::addRow("hash changed") << with(3, flipped);
        QTest::addRow("salt changed") << with(2, QString(p[2]).replace(0, 1, p[2][0] == 'A' ? "B" : "A"));
        QTest::addRow("iterations changed") << with(1, "120001");
        // The number still fits an int, so parsing alone does not refuse it. Working through
        // almost a billion rounds would stall the test, so a quick pass depends on the count being
        // turned down before hashing.
        QTest::addRow("iterations absurd") << with(1, "999999999");
        QTest::addRow("hash cut") << with(3, p[3].left(20));
        QTest::addRow("not base64") << with(3, "!!!!");
        QTest::addRow("other scheme") << with(0, "md5");
        QTest::addRow("old hex text") << "A1B2C3";
        QTest::addRow("empty") << "";
        // The stored text equals the password that is tried, and must still not match: there is no
        // fall-back to comparing plain text.
        QTest::addRow("plain password") << "abc";
    }
    void tamperedOrForeignTextsMatchNothing()
    {
        QFETCH(QString, stored);
        QVERIFY(!VerifyPassword("abc", stored));
    }

    // ---- log-in
    void firstStartCreatesTheMasterOnce_data()
    {
        QTest::addColumn<QString>("setting"); // [LOGIN] MasterPassword, "-" = not written
        QTest::addColumn<QString>("initial");
        QTest::addRow("delivered") << "-" << "5807";
        // A setting that is present but empty gives the same initial password as one that was
        // never written.
        QTest::addRow("empty setting") << "" << "5807";
        QTest::addRow("own setting") << "9911" << "9911";
    }
    void firstStartCreatesTheMasterOnce()
    {
        QFETCH(QString, setting);
        QFETCH(QString, initial);
        LogInFixture f;
        QVERIFY(f.begin());
        if (setting != "-")
            IniFile(IniFileName).writeString("LOGIN", "MasterPassword", setting);

        // The setting has to be in the ini file by now, because the dialog makes the first
        // operator from it. The table is still empty at this point, which is what triggers that.
        TFrmLogIn dlg;
        dlg.FormShow();
        QCOMPARE(dlg.dspStatus->text(), "로그인(초기암호:" + initial + ")");
        QCOMPARE(dlg.edtUser->count(), 1);
        QCOMPARE(dlg.edtUser->currentText(), kMaster);
        const OperatorRow master = LoadOperators(Dm->Database).at(0);
        QCOMPARE(master.level, kFull);
        QVERIFY(!master.passwd.contains(initial)); // never stored in clear
        dlg.edtPasswd->setText(initial);
        dlg.btnLoginClick();
        QVERIFY(LoggedIn);
        QCOMPARE(LoginUserName, kMaster);
        QCOMPARE(LoginUserLevel, kFull);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));

        // A second dialog on the same data finds the operator already there, so it must neither
        // add another nor show the initial password again.
        TFrmLogIn again;
        again.FormShow();
        QCOMPARE(operatorCount(), 1);
        QVERIFY(again.dspStatus->text().isEmpty());
    }

    // A data file that takes no writes cannot get its master operator: said, and nobody logs in.
    void unwritableOperatorTableEndsTheLogIn()
    {
        LogInFixture f;
        QVERIFY(f.begin());
        Dm->Database.exec("PRAGMA query_only = 1");
        TestSupport::ModalScript modals;
        QVERIFY(!ShowLogInDialog(nullptr));
        QVERIFY(modals.opened.isEmpty()); // the dialog itself is not shown
        QCOMPARE(f.dialogs.shown.size(), 1);
        QVERIFY(f.dialogs.lastText().startsWith(QStringLiteral("사용자 정보를 저장할 수 없어 프로그램을 종료합니다.")));
        // Korean only: the statement and the engine's words go to the log.
        QVERIFY2(!f.dialogs.lastText().contains(QRegularExpression("[A-Za-z]")), qPrintable(f.dialogs.lastText()));
        QVERIFY(!LoggedIn);
        Dm->Database.exec("PRAGMA query_only = 0");
        QCOMPARE(operatorCount(), 0);
        // The insert that failed must have been cancelled too; a table left in insert state would
        // carry the half-made row into whatever uses it next.
        QCOMPARE(Dm->DbUserList->state(), DataSet::dsBrowse);
    }

    // Another program writing while the first operator is made, another desk restoring, or a
    // restore of another desk that replaced the file this desk opened: said in Korean with the
    // offer to try again, which succeeds on the file now in place; cancelling ends the log-in.
    void busyOperatorTableOffersToTryAgain_data()
    {
        // The column "other" names the obstacle, "again" tells whether the user picks retry, and
        // "lead" is the first line of the message. A running restore and a file already replaced
        // share one text.
        QTest::addColumn<QString>("other");
        QTest::addColumn<bool>("again");
        QTest::addColumn<QString>("lead");
        const QString busy = QStringLiteral("다른 프로그램이 데이터 파일을 사용 중입니다.");
        const QString restoring = QStringLiteral("다른 자리에서 자료를 복구하고 있거나 방금 복구하였습니다.");
        QTest::addRow("writing, tried again") << "writing" << true << busy;
        QTest::addRow("writing, cancelled") << "writing" << false << busy;
        QTest::addRow("restoring, tried again") << "restoring" << true << restoring;
        QTest::addRow("file replaced, tried again") << "replaced" << true << restoring;
        QTest::addRow("file replaced, cancelled") << "replaced" << false << restoring;
    }
    void busyOperatorTableOffersToTryAgain()
    {
        QFETCH(QString, other);
        QFETCH(bool, again);
        QFETCH(QString, lead);
        LogInFixture f;
        QVERIFY(f.begin());
        const QString file = Engine::databaseFile(DataPath);
        // Optional because the "replaced" case needs no lock: there the file itself has changed
        // and nobody is holding it.
        std::optional<TestSupport::OtherProgramLock> writer;
        int restoreLock = -1; // a restore holds the data folder while it works
        if (other == "replaced") {
            // What a restore's swap leaves: another file under the same name.
            const QString staged = DataPath + QStringLiteral("/staged.sqlite");
            QVERIFY(QFile::copy(file, staged));
            // Renaming over an existing name swaps the directory entry in one step. The connection
            // that Dm opened earlier still refers to the old file, which no longer has a name, so
            // a write through it would be lost to later starts.
            QVERIFY(std::rename(QFile::encodeName(staged).constData(), QFile::encodeName(file).constData()) == 0);
        } else {
            // Taken for "restoring" as well as for "writing". Only the folder lock below differs
            // between the two, so it alone decides which message appears.
            writer.emplace(file, "write");
            QVERIFY(writer->holding());
        }
        if (other == "restoring") {
            // A directory can be opened read-only and still carry a flock. The lock lives as long
            // as the descriptor, so closing it is the release, and O_CLOEXEC keeps a program
            // started meanwhile from inheriting it.
            restoreLock = ::open(QFile::encodeName(DataPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            QVERIFY(restoreLock >= 0 && ::flock(restoreLock, LOCK_SH) == 0);
        }
        // In the retry cases this runs twice, once inside the answer and once after the dialog.
        // Exchanging the descriptor for -1 makes sure it is closed only once, since by then its
        // number could belong to another file.
        auto letGo = [&] {
            if (writer)
                writer->release();
            if (restoreLock >= 0)
                ::close(std::exchange(restoreLock, -1));
        };
        // The obstacle is removed between the message and the retry, as if the other program had
        // finished while the user was reading. On cancel it stays in place until the log-in has
        // returned.
        f.dialogs.onMessage = [&](const Dlg::Request &) {
            if (!again)
                return int(Dlg::mrCancel);
            letGo();
            return int(Dlg::mrRetry);
        };
        TestSupport::ModalScript modals;
        // False is expected after a successful retry too, because the script has no handler that
        // logs anybody in. Whether the retry worked shows in modals.opened and in the row count at
        // the end.
        QVERIFY(!ShowLogInDialog(nullptr));
        letGo();
        // One message only: the first retry must already succeed and not ask again.
        QCOMPARE(f.dialogs.shown.size(), 1);
        QVERIFY2(f.dialogs.lastText().startsWith(lead + QStringLiteral("\r\n") + file), qPrintable(f.dialogs.lastText()));
        QCOMPARE(modals.opened, again ? QStringList{"FrmLogIn"} : QStringList{});
        // The master is made in the file now in place, as any later start reads it.
        SqliteDb now;
        now.open(file, SqliteDb::OpenMode::ReadOnly);
        QCOMPARE(now.scalar(QStringLiteral("SELECT count(*) FROM UserList")).toInt(), again ? 1 : 0);
    }

    // Names match whatever their case, passwords do not. Only a wrong password empties the
    // password box; an unknown name leaves it filled, and so does a successful log-in.
    void logInCases_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("status");   // empty: logged in
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("boxEmptied");
        QTest::addRow("exact") << "Kim" << "pw1" << "" << kRestricted << false;
        QTest::addRow("other case") << "kIM" << "pw1" << "" << kRestricted << false;
        QTest::addRow("unknown level") << "Odd" << "pw3" << "" << kMinimal << false;
        QTest::addRow("wrong password") << "Kim" << "PW1" << "비밀번호가 틀립니다." << "" << true;
        QTest::addRow("unknown name") << "Lee" << "pw1" << "등록되지 않은 사용자." << "" << false;
        // "Ki" is the start of the stored "Kim", so this row fails if the name box completes the
        // entry or the lookup accepts a prefix.
        QTest::addRow("part of a name") << "Ki" << "pw1" << "등록되지 않은 사용자." << "" << false;
        QTest::addRow("hangul name") << "박영수" << "1234" << "" << kFull << false;
    }
    void logInCases()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, status);
        QFETCH(QString, level);
        QFETCH(bool, boxEmptied);
        LogInFixture f;
        QVERIFY(f.begin());
        addOperator(kMaster, "5807", kFull);
        addOperator("Kim", "pw1", kRestricted);
        addOperator("Odd", "pw3", "관리자"); // not a level word
        addOperator("박영수", "1234", kFull);

        TFrmLogIn dlg;
        // The dialog is never put on screen here, so its show handler is called by hand; it fills
        // the user list that the next line counts.
        dlg.FormShow();
        QCOMPARE(dlg.edtUser->count(), 4);
        dlg.edtUser->setEditText(name);
        dlg.edtPasswd->setText(password);
        // Enter in the password box logs in.
        QTest::keyClick(dlg.edtPasswd, Qt::Key_Return);
        QCOMPARE(dlg.dspStatus->text(), status);
        QCOMPARE(LoggedIn, status.isEmpty());
        QCOMPARE(dlg.edtPasswd->text().isEmpty(), boxEmptied);
        if (status.isEmpty()) {
            // For the "other case" row the global becomes "kIM", not the stored "Kim". Later
            // comparisons with operator rows therefore have to ignore case, as the "restricted
            // edits own" row expects.
            QCOMPARE(LoginUserName, name); // as typed
            QCOMPARE(LoginUserLevel, level);
        } else {
            QVERIFY(LoginUserName.isEmpty());
            QCOMPARE(dlg.result(), 0); // still open
        }
    }

    // Logs in through the real dialog first, so that there is something to lose, then cancels a
    // second log-in. The earlier operator must not come back after the cancel.
    void cancelledReLogInLeavesNobody()
    {
        LogInFixture f;
        QVERIFY(f.begin());
        addOperator("Kim", "pw1", kRestricted);
        TestSupport::ModalScript script;
        script.on("FrmLogIn", [](QDialog *d) {
            auto *dlg = static_cast<TFrmLogIn *>(d);
            dlg->edtUser->setEditText("Kim");
            dlg->edtPasswd->setText("pw1");
            dlg->btnLoginClick();
            return dlg->result();
        });
        QVERIFY(ShowLogInDialog(nullptr));
        QCOMPARE(LoginUserName, "Kim");

        TestSupport::ModalScript cancel;
        // Starts out true so that the check below also fails if the dialog never opens and the
        // handler never runs.
        bool loggedInWhileShown = true;
        cancel.on("FrmLogIn", [&](QDialog *d) {
            loggedInWhileShown = LoggedIn; // creation logs out
            static_cast<TFrmLogIn *>(d)->btnCancel->click();
            return d->result();
        });
        QVERIFY(!RunReLogIn(nullptr));
        QVERIFY(!loggedInWhileShown);
        QVERIFY(!LoggedIn);
        QVERIFY(LoginUserName.isEmpty());
        // With the level cleared, rights fall to the lowest level rather than to none or to those
        // of the last operator.
        QCOMPARE(EffectiveLevel(LoginUserLevel), kMinimal);
    }

    void upgradeKeepsACopyOfTheProgram()
    {
        LogInFixture f;
        QVERIFY(f.begin());
        const QString program = f.home.file("Vantorel");
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old build");
        // Closing writes the buffered bytes out; otherwise the copy could be made from an empty
        // file.
        file.close();
        TFrmLogIn dlg;
        dlg.auAutoUpgrader.ProgramPath = program;
        // The upgrade handler is called directly, so nothing is downloaded. It must copy the file
        // named by ProgramPath into a backup folder beside it, under the same file name.
        dlg.auAutoUpgraderBeginUpgrade();
        QFile copy(f.home.file("backup/Vantorel"));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("old build"));
    }

    void effectiveLevel_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("effective");
        QTest::addRow("full") << kFull << kFull;
        QTest::addRow("restricted") << kRestricted << kRestricted;
        QTest::addRow("minimal") << kMinimal << kMinimal;
        QTest::addRow("empty") << "" << kMinimal;
        QTest::addRow("unknown") << "관리자" << kMinimal;
        // A single leading space is enough to lose full rights: the level is compared exactly,
        // without trimming, and whatever is not recognised counts as the lowest level.
        QTest::addRow("padded") << " 제한없음" << kMinimal;
    }
    void effectiveLevel()
    {
        QFETCH(QString, stored);
        QFETCH(QString, effective);
        QCOMPARE(EffectiveLevel(stored), effective);
    }

    // ---- operator list
    void operatorListRights_data()
    {
        // Adding and deleting need the full level, while editing needs either the full level or
        // one's own row. An empty "box" means that the command goes on to the operator dialog, and
        // the two lock columns are checked only then.
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("command"); // add, edit, delete
        QTest::addColumn<QString>("row");     // current row's name
        QTest::addColumn<QString>("box");     // refusal text, empty when the command goes on
        QTest::addColumn<bool>("nameLocked");
        QTest::addColumn<bool>("levelLocked");
        const QString noRight = "사용할 권한이 없습니다.\r\r기능제한이 없는 관리자만 허용되는 기능입니다.";
        const QString ownOnly = "사용할 권한이 없습니다.\r\r본인의 정보만 수정이 가능합니다.";
        QTest::addRow("full adds") << kFull << kMaster << "add" << "Kim" << "" << false << false;
        QTest::addRow("restricted adds") << kRestricted << "Kim" << "add" << "Kim" << noRight << false << false;
        QTest::addRow("minimal adds") << kMinimal << "Lee" << "add" << "Kim" << noRight << false << false;
        QTest::addRow("unknown level adds") << "관리자" << "Lee" << "add" << "Kim" << noRight << false << false;
        QTest::addRow("full edits other") << kFull << kMaster << "edit" << "Kim" << "" << false << false;
        // Even with full rights the master's name and level stay fixed, so an operator with that
        // name and level always remains. Only the password is left to change.
        QTest::addRow("full edits master") << kFull << kMaster << "edit" << kMaster << "" << true << true;
        // Logged in as "kim" on the row "Kim": one's own row is found regardless of case. The name
        // may be changed, but the level is locked so that nobody can raise their own rights.
        QTest::addRow("restricted edits own") << kRestricted << "kim" << "edit" << "Kim" << "" << false << true;
        QTest::addRow("restricted edits other") << kRestricted << "Lee" << "edit" << "Kim" << ownOnly << false << false;
        QTest::addRow("minimal edits master") << kMinimal << "Lee" << "edit" << kMaster << ownOnly << false << false;
        QTest::addRow("nobody edits") << "" << "" << "edit" << "Kim" << ownOnly << false << false;
        QTest::addRow("restricted deletes") << kRestricted << "Kim" << "delete" << "Kim" << noRight << false << false;
        QTest::addRow("full deletes master") << kFull << kMaster << "delete" << kMaster
                                             << "마스터 관리자는  삭제 할 수 없습니다." << false << false;
    }
    void operatorListRights()
    {
        QFETCH(QString, level);
        QFETCH(QString, login);
        QFETCH(QString, command);
        QFETCH(QString, row);
        QFETCH(QString, box);
        QFETCH(bool, nameLocked);
        QFETCH(bool, levelLocked);
        LogInFixture f;
        QVERIFY(f.begin());
        addOperator(kMaster, "5807", kFull);
        addOperator("Kim", "pw1", kRestricted);
        addOperator("Lee", "pw2", kMinimal);
        logInAs(login, level);

        TFrmUserList list;
        // The buttons act on the current row of the shared table, so this choice of row stands for
        // the user's click in the list.
        QVERIFY(Dm->DbUserList->locate("dName", row));
        TestSupport::ModalScript script;
        bool opened = false, nameOff = false, levelOff = false;
        QString newLevel;
        // The handler only notes what the dialog offers and then rejects it, so an opened add or
        // edit must leave the three rows as they were.
        script.on("FrmUserInput", [&](QDialog *d) {
            auto *in = static_cast<TFrmUserInput *>(d);
            opened = true;
            nameOff = !in->edtName->isEnabled();
            levelOff = !in->cboLevel->isEnabled();
            newLevel = Dm->DbUserList->fieldByName("Level").asString();
            return int(QDialog::Rejected);
        });
        QPushButton *button = command == "add" ? list.btnInput : command == "edit" ? list.btnEdit : list.btnDelete;
        // If a refused delete got as far as its question after all, No keeps the row, and the test
        // then fails on the box text.
        f.dialogs.setDefaultAnswer(Dlg::mrNo);
        button->click();

        if (box.isEmpty()) {
            QVERIFY(f.dialogs.shown.isEmpty());
            QVERIFY(opened);
            QCOMPARE(nameOff, nameLocked);
            QCOMPARE(levelOff, levelLocked);
            if (command == "add")
                QCOMPARE(newLevel, kRestricted);
        } else {
            QVERIFY(!opened);
            QCOMPARE(f.dialogs.shown.size(), 1);
            QCOMPARE(f.dialogs.lastText(), box);
            // Only the refusal to delete the master begins with that word. It is shown as an
            // error, the missing-right texts as information.
            const bool error = box.startsWith(kMaster);
            QCOMPARE(f.dialogs.shown.last().req.type, error ? Dlg::Type::Error : Dlg::Type::Information);
            QCOMPARE(f.dialogs.shown.last().req.buttons, int(Dlg::Ok));
        }
        QCOMPARE(Dm->DbUserList->state(), DataSet::dsBrowse); // a closed dialog leaves nothing pending
        QCOMPARE(operatorCount(), 3);
    }

    void deleteAsksFirst()
    {
        LogInFixture f;
        QVERIFY(f.begin());
        addOperator(kMaster, "5807", kFull);
        addOperator("Kim", "pw1", kRestricted);
        logInAs(kMaster, kFull);
        TFrmUserList list;
        QVERIFY(Dm->DbUserList->locate("dName", "Kim"));

        // The answer is queued before the key press because the question is asked and answered
        // inside that call. After No the current row is still Kim, so the button further down asks
        // about the same operator.
        f.dialogs.answer(Dlg::mrNo);
        QTest::keyClick(list.DBGridEh, Qt::Key_Delete);
        QCOMPARE(f.dialogs.lastText(), "선택된 관리자가 삭제됩니다.\r\r관리자를 삭제할까요?");
        QCOMPARE(f.dialogs.shown.last().req.buttons, int(Dlg::Yes | Dlg::No));
        QCOMPARE(operatorCount(), 2);

        f.dialogs.answer(Dlg::mrYes);
        list.btnDelete->click();
        QCOMPARE(operatorCount(), 1);
        QCOMPARE(LoadOperators(Dm->Database).at(0).name, kMaster);
    }

    void emptyListIgnoresEditAndDelete()
    {
        // The log-in dialog has not run, so not even the master exists. Both commands have to end
        // quietly, without a box and without opening the operator dialog.
        LogInFixture f;
        QVERIFY(f.begin());
        logInAs(kMaster, kFull);
        TFrmUserList list;
        TestSupport::ModalScript script;
        list.btnEdit->click();
        list.btnDelete->click();
        QVERIFY(f.dialogs.shown.isEmpty());
        QVERIFY(script.opened.isEmpty());
    }

    // ---- operator dialog
    void newOperatorIsSavedAndLogsIn()
    {
        LogInFixture f;
        QVERIFY(f.begin());
        addOperator(kMaster, "5807", kFull);
        logInAs(kMaster, kFull);
        TFrmUserList list;
        TestSupport::ModalScript script;
        QStringList levels;
        // This value and the zero below are the wrong answers on purpose: if the handler never
        // ran, the checks after it would fail.
        bool typedLevel = true;
        int maxLength = 0;
        script.on("FrmUserInput", [&](QDialog *d) {
            auto *in = static_cast<TFrmUserInput *>(d);
            for (int i = 0; i < in->cboLevel->count(); ++i)
                levels << in->cboLevel->itemText(i);
            typedLevel = in->cboLevel->isEditable();
            maxLength = in->edtPw1->maxLength();
            QTest::keyClicks(in->edtName, "Park");
            in->cboLevel->setCurrentText(kMinimal);
            in->edtPw1->setText("secret");
            in->edtPw2->setText("secret");
            in->btnOK->click();
            return in->result();
        });
        QTest::keyClick(list.DBGridEh, Qt::Key_Insert);
        QVERIFY(f.dialogs.shown.isEmpty());
        QCOMPARE(levels, QStringList({kFull, kRestricted, kMinimal}));
        QVERIFY(!typedLevel);
        QCOMPARE(maxLength, 10);
        QCOMPARE(operatorCount(), 2);
        OperatorRow row;
        // The new operator is looked up in another case than typed, and the row handed back shows
        // the level chosen in the dialog instead of the preset one.
        QCOMPARE(CheckLogIn(Dm->Database, "PARK", "secret", &row), LogInResult::Ok);
        QCOMPARE(row.level, kMinimal);
        QVERIFY(row.passwd != "secret");
    }

    void operatorDialogRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pw1");
        QTest::addColumn<QString>("pw2");
        QTest::addColumn<QString>("message");
        const QString mismatch = "비밀번호가  일치 하지 않습니다.";
        // One filled and one empty box counts as a mismatch, whichever is empty. The request for a
        // password comes only when both are empty, and only for a new operator; an existing one
        // keeps the old password.
        QTest::addRow("confirmation empty") << "Park" << "a" << "" << mismatch;
        QTest::addRow("first empty") << "Park" << "" << "a" << mismatch;
        QTest::addRow("different") << "Park" << "abc" << "abd" << mismatch;
        QTest::addRow("no password") << "Park" << "" << "" << "비밀번호를 입력하세요.";
        QTest::addRow("name taken in other case") << "KIM" << "x" << "x" << "이미 등록된 사용자입니다.";
        QTest::addRow("no name") << "" << "x" << "x" << "성명을 입력하세요.";
    }
    void operatorDialogRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, pw1);
        QFETCH(QString, pw2);
        QFETCH(QString, message);
        LogInFixture f;
        QVERIFY(f.begin());
        addOperator("Kim", "pw1", kRestricted);
        // The dialog works on the row the shared table has pending, so the insert must begin
        // before the dialog is built. Cancelling later drops that row, which is why one operator
        // remains.
        Dm->DbUserList->append();
        TFrmUserInput in;
        QTest::keyClicks(in.edtName, name);
        in.edtPw1->setText(pw1);
        in.edtPw2->setText(pw2);
        in.btnOK->click();
        QCOMPARE(f.dialogs.lastText(), message);
        QCOMPARE(Dm->DbUserList->state(), DataSet::dsInsert); // stays open on the row
        in.btnCancel->click();
        QCOMPARE(Dm->DbUserList->state(), DataSet::dsBrowse);
        QCOMPARE(operatorCount(), 1);
    }

    // The operators' writes act on the operator whose Num they get, whatever row the list shows,
    // and decide from the rows as stored when they write.
    void operatorWritesTakeTheirOperator()
    {
        LogInFixture f;
        QVERIFY(f.begin());
        addOperator(kMaster, "5807", kFull);
        addOperator("Kim", "pw1", kRestricted);
        addOperator("Lee", "pw2", kMinimal);
        SqliteDb &db = Dm->Database;
        // Dereferences the result without a check, so it may be used only for names known to be
        // stored.
        auto numOf = [&db](const QString &name) { return FindOperator(db, name)->num; };
        auto names = [&db] {
            QStringList out;
            for (const OperatorRow &op : LoadOperators(db))
                out << op.name + "/" + op.level;
            return out;
        };
        QVERIFY(Dm->DbUserList->locate("dName", kMaster)); // the list stands on the master
        // Both numbers are fetched before any write, because Lee's is still needed after that row
        // has been deleted.
        const qint64 kim = numOf("Kim"), lee = numOf("Lee");

        qint64 saved = 0;
        // Kim keeps its own name here, and that is not a clash: only another operator's row makes
        // a name taken. The empty password means "unchanged", and the Num written is handed back
        // through the last argument.
        QCOMPARE(SaveOperator(db, kim, "Kim", kMinimal, QString(), &saved), SaveOperatorResult::Saved);
        QCOMPARE(saved, kim);
        QCOMPARE(CheckLogIn(db, "Kim", "pw1"), LogInResult::Ok); // no new password: the old one stays
        // Another desk gave the name away meanwhile; a new operator needs a password.
        QCOMPARE(SaveOperator(db, lee, "KIM", kMinimal, "x"), SaveOperatorResult::NameTaken);
        // Num 0 asks for a new operator. There is no old password to keep, so an empty one is
        // refused.
        QCOMPARE(SaveOperator(db, 0, "Park", kMinimal, QString()), SaveOperatorResult::NoPassword);
        QCOMPARE(SaveOperator(db, 0, "Park", kRestricted, "pw3", &saved), SaveOperatorResult::Saved);
        QCOMPARE(saved, numOf("Park"));
        QCOMPARE(CheckLogIn(db, "park", "pw3"), LogInResult::Ok);
        QCOMPARE(names(), (QStringList{kMaster + "/" + kFull, "Kim/" + kMinimal, "Lee/" + kMinimal, "Park/" + kRestricted}));

        QVERIFY(!DeleteOperator(db, numOf(kMaster))); // the master stays
        QVERIFY(DeleteOperator(db, lee));
        // The second delete finds no row and reports false without throwing. Saving to the same
        // missing Num does throw, so a deleted operator isn't quietly made again.
        QVERIFY(!DeleteOperator(db, lee));
        QVERIFY_THROWS_EXCEPTION(DbError, SaveOperator(db, lee, "Lee", kFull, "x")); // deleted elsewhere
        QCOMPARE(names(), (QStringList{kMaster + "/" + kFull, "Kim/" + kMinimal, "Park/" + kRestricted}));
        // The refused and the throwing calls must have ended their transactions too; one left open
        // would swallow later writes.
        QCOMPARE(db.transactionDepth(), 0);
    }

    void restrictedOperatorChangesOwnPassword()
    {
        LogInFixture f;
        QVERIFY(f.begin());
        addOperator(kMaster, "5807", kFull);
        addOperator("Kim", "old", kRestricted);
        logInAs("Kim", kRestricted);
        TFrmUserList list;
        QVERIFY(Dm->DbUserList->locate("dName", "Kim"));
        // Held by pointer so that it can be destroyed in the middle of the test, before a second
        // script for the same dialog is set up.
        auto script = std::make_unique<TestSupport::ModalScript>();
        bool levelOn = true;
        script->on("FrmUserInput", [&](QDialog *d) {
            auto *in = static_cast<TFrmUserInput *>(d);
            levelOn = in->cboLevel->isEnabled();
            in->edtPw1->setText("new");
            in->edtPw2->setText("new");
            in->btnOK->click();
            return in->result();
        });
        QTest::keyClick(list.DBGridEh, Qt::Key_Return);
        QVERIFY(!levelOn);
        QCOMPARE(CheckLogIn(Dm->Database, "Kim", "new"), LogInResult::Ok);
        QCOMPARE(CheckLogIn(Dm->Database, "Kim", "old"), LogInResult::WrongPassword);
        QCOMPARE(FindOperator(Dm->Database, "Kim")->level, kRestricted);
        script.reset();

        // Both boxes empty: the password stays as it is.
        TestSupport::ModalScript emptyBoxes;
        emptyBoxes.on("FrmUserInput", [](QDialog *d) {
            static_cast<TFrmUserInput *>(d)->btnOK->click();
            return d->result();
        });
        // Comparing the stored text is stricter than logging in again: each hashing draws a fresh
        // salt, so an equal text shows that the password was not written anew.
        const QString stored = FindOperator(Dm->Database, "Kim")->passwd;
        list.btnEdit->click();
        QCOMPARE(FindOperator(Dm->Database, "Kim")->passwd, stored);
    }
};

QTEST_MAIN(TestLogIn)
#include "tst_login.moc"
