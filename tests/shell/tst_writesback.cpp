// Dialogs that open a stored row and write it back, while another desk (a second program on the
// same data folder) writes the row meanwhile: what the other desk stored stays unless this
// desk's user changed it too, and a new row's code taken meanwhile is told.
#include "DataFixture.h"
#include "RealModal.h"
#include "TestSupport.h"
#include "cashbook/uGaejung.h"
#include "cashbook/uGaejungInput.h"
#include "common/CommonUtils.h"
#include "common/AppState.h"
#include "data/widgets/DbControls.h"
#include "masterdata/MasterList.h"
#include "masterdata/PriceEntry.h"
#include "masterdata/uDamdang.h"
#include "masterdata/uDamdangInput.h"
#include "masterdata/uProgram.h"
#include "masterdata/uProgramInPut.h"
#include "masterdata/uProgramInit.h"
#include "masterdata/uSangPum.h"
#include "masterdata/uTicket.h"
#include "masterdata/uZipcode.h"
#include "masterdata/uZipcodeInput.h"
#include "shell/Operators.h"
#include "shell/uEncode.h"
#include "shell/uSetup.h"
#include "shell/uUser.h"
#include "shell/uUserInput.h"
#include "shell/uUserList.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <functional>
#include <memory>

using TestSupport::retype;

namespace {

// Another desk runs the statement; it is committed when this returns.
void otherDeskRuns(const DataFixture &f, const QString &statement)
{
    // The file is put in place before the process starts, because its path goes to the peer as an
    // argument.
    const QString stop = f.home.file(QStringLiteral("commit-at-once"));
    QVERIFY(TestSupport::putFile(stop, "now"));
    QProcess desk;
    // A separate process writes, not a second connection of this one. The statement travels as one
    // item of the argument list, so its spaces and quotes need no shell quoting.
    desk.start(TestSupport::builtProgram(QStringLiteral("tests/shell/shell_desk_peer")), {"change", stop, statement});
    // This blocks the test's own thread for up to 60 seconds, so the open dialog handles no events
    // while the other desk writes. A peer that cannot start or takes longer ends here with false.
    QVERIFY2(desk.waitForFinished(60000), qPrintable(desk.errorString()));
    // The word "committed" on standard output is the proof that the write took place; without it
    // the peer's output becomes the failure message.
    const QByteArray said = desk.readAllStandardOutput();
    QVERIFY2(said.contains("committed"), said.constData());
}

void addOperator(const QString &name, const QString &password, const QString &level)
{
    Dm->Database.exec("INSERT INTO UserList (dName, Passwd, Level) VALUES (?, ?, ?)",
                      {name, EncryptPassword(password), level});
}

// Name, level and whether the password logs in, of the operator that is not the master.
QString theOperator(const QString &password)
{
    // The operator is found by not being the master, so the case that renames kim still finds him.
    // The password is tried under the name stored now, which gives texts such as "kim/최소권한/logs
    // in". With no other operator the result is empty.
    for (const OperatorRow &op : LoadOperators(Dm->Database))
        if (op.name != MasterOperatorName())
            return op.name + "/" + op.level + "/"
                + (CheckLogIn(Dm->Database, op.name, password) == LogInResult::Ok ? "logs in" : "refused");
    return {};
}

// The master and kim, and who is logged in.
void masterAndKim(const QString &loginName, const QString &loginLevel)
{
    // One case copies the master's stored Passwd to kim and then expects kim to log in with the
    // password given here, so the two must stay the same.
    addOperator(MasterOperatorName(), "5807", Level::unrestricted());
    addOperator("kim", "old", Level::restricted());
    // The login state is set directly, without a login dialog. It decides whether a case runs as
    // kim himself or as the master.
    LoginUserName = loginName;
    LoginUserLevel = loginLevel;
    LoggedIn = true;
    // The rows went in through the database and not through this cursor, so it has to read them
    // again before changeOperator can locate kim.
    Dm->DbUserList->refresh();
}

// Opens kim's entry as a user would, with the edit button of the operator list. A failed check in
// here leaves only this function; the missing entry then shows up in the calling test.
void changeOperator()
{
    TFrmUserList list;
    QVERIFY(Dm->DbUserList->locate("dName", "kim"));
    list.btnEdit->click();
}

// The cast is unchecked. It holds because the test compares the dialog's object name with the
// case's before it calls the change step.
void typePassword(QDialog *d, const QString &pw)
{
    auto *in = static_cast<TFrmUserInput *>(d);
    in->edtPw1->setText(pw);
    in->edtPw2->setText(pw);
}

// Finds the OK button by trying the dialog types in turn, as they share no common base with such a
// button here. A dialog of another type gets no click, so a new kind of entry needs its own
// branch.
void clickOk(QDialog *d)
{
    if (auto *in = qobject_cast<TFrmUserInput *>(d))
        in->btnOK->click();
    else if (auto *entry = qobject_cast<TMasterEntryDialog *>(d))
        entry->btnOk->click();
    else if (auto *setup = qobject_cast<TFrmSetup *>(d))
        setup->btnOk->click();
    else if (auto *user = qobject_cast<TFrmUser *>(d))
        user->btnOk->click();
}

// Joining with || gives NULL as soon as one part is NULL, and that becomes an empty text here. A
// column left blank therefore fails the comparison as a whole instead of showing up as a gap.
QString text(const QString &sql) { return Dm->Database.scalar(sql).toString(); }

// A row put into the table with SQL, then shown by its cursor.
void seed(Table *t, const QString &insert)
{
    Dm->Database.exec(insert);
    // SQL run directly does not move the cursor or reload its rows, so both are done here. The
    // statement may also be an UPDATE or a DELETE; after a DELETE of everything there is no row to
    // stand on.
    t->refresh();
    t->first();
}

// The settings row as the statement leaves it, on a desk whose update switch was answered.
void seedSettings(const QString &update)
{
    SetAutoUpdate(IniFileName, 0);
    // The settings cases pass an UPDATE, so they rely on a Setup row being there once the fixture
    // has started.
    seed(Dm->DbSetUp, update);
}

// One dialog that writes back a stored row: how the test gets the row and opens the dialog from its
// screen, what the other desk writes meanwhile, what the user changes, and what is stored then.
struct WriteBack
{
    // Runs after the fixture has started and before the dialog opens. It gets the fixture so that
    // a case can also prepare the answer to an input prompt.
    std::function<void(DataFixture &)> arrange;
    // Must return only after the entry has closed, as the test checks the outcome right after it.
    // A screen written as a temporary, such as TFrmProgram().panel->changeRow(), lives until that
    // whole expression ends and so outlasts its entry.
    std::function<void()> open;
    QString dialog; // empty: the entry is an input prompt
    // Run while the entry is open and before the user's change, so the entry still shows the older
    // values.
    QString otherDesk;
    // Left empty for an input prompt, whose answer is prepared in arrange. Calling an empty
    // std::function throws, so only the branch for dialogs may call it.
    std::function<void(QDialog *)> change;
    std::function<QString(DataFixture &)> stored;
    QString expected; // "<home>" stands for the home folder
};

const std::vector<std::pair<const char *, WriteBack>> &writeBacks()
{
    // In most cases the other desk and the user change different columns, and the expected text
    // shows both changes. A dialog that wrote back every value it had loaded would undo the other
    // desk's column and fail.
    static const std::vector<std::pair<const char *, WriteBack>> cases = {
        {"operator: own password while the master lowers the level",
         {[](DataFixture &) { masterAndKim("kim", Level::restricted()); }, changeOperator, "FrmUserInput",
          "UPDATE UserList SET Level = '최소권한' WHERE dName = 'kim'", [](QDialog *d) { typePassword(d, "new"); },
          [](DataFixture &) { return theOperator("new"); }, "kim/최소권한/logs in"}},
        {"operator: own password while the master renames him",
         {[](DataFixture &) { masterAndKim("kim", Level::restricted()); }, changeOperator, "FrmUserInput",
          "UPDATE UserList SET dName = '김민수' WHERE dName = 'kim'", [](QDialog *d) { typePassword(d, "new"); },
          [](DataFixture &) { return theOperator("new"); }, "김민수/기능제한/logs in"}},
        {"operator: the master's level while he changes his password",
         {[](DataFixture &) { masterAndKim(MasterOperatorName(), Level::unrestricted()); }, changeOperator,
          "FrmUserInput",
          "UPDATE UserList SET Passwd = (SELECT Passwd FROM UserList WHERE dName = '마스터') WHERE dName = 'kim'",
          [](QDialog *d) { static_cast<TFrmUserInput *>(d)->cboLevel->setCurrentText(Level::minimal()); },
          [](DataFixture &) { return theOperator("5807"); }, "kim/최소권한/logs in"}},
        {"settings: a backup folder stored meanwhile",
         {[](DataFixture &) {
              // The folder starts as NULL, which the dialog fills with a default when nobody else
              // has stored one. Here another desk stores one meanwhile, and that one must stay
              // although the box was blank on opening.
              seedSettings("UPDATE Setup SET BackupPath = NULL, BackupDate = '2026-12-01', BirthChk = 3");
          },
          [] { OpenSetup(nullptr); }, "FrmSetup", "UPDATE Setup SET BackupPath = '/srv/백업'",
          [](QDialog *d) { retype(static_cast<TFrmSetup *>(d)->edBirthChk, "7"); },
          [](DataFixture &) {
              // The cast makes the number read "7" whether the column holds it as an integer or as
              // a real.
              return text("SELECT BackupPath || '|' || CAST(BirthChk AS INTEGER) || '|' || BackupDate FROM Setup");
          },
          "/srv/백업|7|2026-12-01"}},
        {"settings: a last backup date stored meanwhile",
         {[](DataFixture &) {
              // The mirror of the case before: the folder is set and the date is the blank that
              // another desk fills.
              seedSettings("UPDATE Setup SET BackupPath = '/home/desk/백업', BackupDate = NULL, BirthChk = 3");
          },
          [] { OpenSetup(nullptr); }, "FrmSetup", "UPDATE Setup SET BackupDate = '2026-12-10'",
          [](QDialog *d) { retype(static_cast<TFrmSetup *>(d)->edBirthChk, "7"); },
          [](DataFixture &) {
              return text("SELECT BackupPath || '|' || CAST(BirthChk AS INTEGER) || '|' || BackupDate FROM Setup");
          },
          "/home/desk/백업|7|2026-12-10"}},
        {"settings: blanks nobody filled meanwhile",
         {[](DataFixture &) { seedSettings("UPDATE Setup SET BackupPath = NULL, BackupDate = NULL, BirthChk = 3"); },
          [] { OpenSetup(nullptr); }, "FrmSetup", "UPDATE Setup SET CashRate = 2",
          [](QDialog *d) { retype(static_cast<TFrmSetup *>(d)->edBirthChk, "7"); },
          [](DataFixture &) {
              // The counterpart of the two cases above: the other desk touches only CashRate, so
              // both blanks must receive the dialog's defaults.
              return text("SELECT BackupPath || '|' || CAST(BirthChk AS INTEGER) || '|' || BackupDate || '|' || "
                          "CAST(CashRate AS INTEGER) FROM Setup");
          },
          "<home>/Backup|7|2026-12-17|2"}},
        {"business details",
         {[](DataFixture &) { seed(Dm->DbUser, "INSERT INTO User (Sangho, Tel) VALUES ('테스트짐', '02-111-2222')"); },
          [] {
              TFrmUser dlg;
              Dlg::execModal(&dlg);
          },
          "FrmUser", "UPDATE User SET Tel = '02-333-4444'",
          [](QDialog *d) { retype(static_cast<TFrmUser *>(d)->edSangho, "새이름짐"); },
          [](DataFixture &) { return text("SELECT Sangho || '|' || Tel FROM User"); }, "새이름짐|02-333-4444"}},
        {"business details on an empty table another desk filled meanwhile",
         {[](DataFixture &) { seed(Dm->DbUser, "DELETE FROM User"); }, [] {
              // The dialog opens with no row to show. The count in the result must be 1: the
              // user's name has to go into the row that appeared meanwhile and not into a second
              // one, and that row keeps its telephone number.
              TFrmUser dlg;
              Dlg::execModal(&dlg);
          },
          "FrmUser", "INSERT INTO User (Sangho, Tel) VALUES ('다른짐', '02-333-4444')",
          [](QDialog *d) { retype(static_cast<TFrmUser *>(d)->edSangho, "새이름짐"); },
          [](DataFixture &) { return text("SELECT count(*) || '|' || max(Sangho) || '|' || max(Tel) FROM User"); },
          "1|새이름짐|02-333-4444"}},
        {"programme",
         {[](DataFixture &) {
              seed(Dm->DbProgram, "INSERT INTO Program (ProgramCode, ProgramName, Pay) VALUES ('0001', '헬스', 50000)");
          },
          [] { TFrmProgram().panel->changeRow(); }, "FrmProgramInPut", "UPDATE Program SET Pay = 60000",
          [](QDialog *d) { retype(static_cast<TFrmProgramInPut *>(d)->edtProgramName, "요가"); },
          [](DataFixture &) { return text("SELECT ProgramName || '|' || CAST(Pay AS INTEGER) FROM Program"); },
          "요가|60000"}},
        {"programme look-up list, confirmed as shown",
         {[](DataFixture &f) {
              seed(Dm->DbGubun, "INSERT INTO Gubun (GubunCode, Gubun) VALUES ('0001', '헬스')");
              // The answer equals the stored text, so the user changes nothing and the other
              // desk's new name must survive the confirmation.
              f.dialogs.answerInput("헬스");
          },
          [] { TFrmProgramInit().panels[0]->changeRow(); }, {}, "UPDATE Gubun SET Gubun = '필라테스'", {},
          [](DataFixture &) { return text("SELECT GubunCode || '|' || Gubun FROM Gubun"); }, "0001|필라테스"}},
        {"goods",
         {[](DataFixture &) {
              seed(Dm->DbSangMast, "INSERT INTO SangMast (SangCode, SangPumName, Pay) VALUES ('0001', '생수', 1000)");
          },
          [] { TFrmSangPum().panel->changeRow(); }, "FrmSangpumInput", "UPDATE SangMast SET Pay = 1500",
          [](QDialog *d) { retype(static_cast<TPriceEntryDialog *>(d)->nameEdit, "이온음료"); },
          [](DataFixture &) { return text("SELECT SangPumName || '|' || CAST(Pay AS INTEGER) FROM SangMast"); },
          "이온음료|1500"}},
        {"day ticket",
         {[](DataFixture &) {
              seed(Dm->DbTicket, "INSERT INTO Program2 (ProgramCode, ProgramName, Pay) VALUES ('0001', '일일권', 10000)");
          },
          [] { TFrmTicket().panel->changeRow(); }, "FrmTicketInput", "UPDATE Program2 SET Pay = 12000",
          [](QDialog *d) { retype(static_cast<TPriceEntryDialog *>(d)->nameEdit, "주말권"); },
          [](DataFixture &) { return text("SELECT ProgramName || '|' || CAST(Pay AS INTEGER) FROM Program2"); },
          "주말권|12000"}},
        // The birth date box is not bound: it shows "1980-1-1" as stored, and stores dates whole.
        {"trainer",
         {[](DataFixture &) {
              // The stored date is not in whole form, so the text the box would store differs from
              // it even when nobody touched the box. That difference must not count as the user's
              // change, or it would replace the other desk's date.
              seed(Dm->DbDamdang, "INSERT INTO DamDang (DamdangNo, DamdangName, BirthDay, Tel1) "
                                  "VALUES ('0001', '김코치', '1980-1-1', '010-1111-2222')");
          },
          [] { TFrmDamdang().panel->changeRow(); }, "FrmDamdangInput", "UPDATE DamDang SET BirthDay = '1981-02-03'",
          [](QDialog *d) { retype(static_cast<TFrmDamdangInput *>(d)->edtTel1, "010-9999-8888"); },
          [](DataFixture &) { return text("SELECT BirthDay || '|' || Tel1 FROM DamDang"); },
          "1981-02-03|010-9999-8888"}},
        {"account code",
         {[](DataFixture &) {
              seed(Dm->DbGaejung, "INSERT INTO GAEJUNG (GaejungCode, GaejungName, InorOut) VALUES ('0001', '회비', '수입')");
          },
          [] { TFrmGaejung().panel->changeRow(); }, "FrmGaejungInput", "UPDATE GAEJUNG SET InorOut = '지출'",
          [](QDialog *d) { retype(static_cast<TFrmGaejungInput *>(d)->edtName, "회비수입"); },
          [](DataFixture &) { return text("SELECT GaejungName || '|' || InorOut FROM GAEJUNG"); }, "회비수입|지출"}},
        {"zip code",
         {[](DataFixture &) {
              // The other desk changes the zip code itself while the entry is open. A write that
              // looked for the row by its old code would find nothing, yet the new Dong has to be
              // stored.
              Dm->Database.exec("INSERT INTO Zipcode (Zipcode, Sido, Dong) VALUES ('06236', '서울', '역삼동')");
          },
          [] { TFrmZipcode().panel->changeRow(); }, "FrmZipcodeInput", "UPDATE Zipcode SET Zipcode = '06237'",
          [](QDialog *d) { retype(static_cast<TFrmZipcodeInput *>(d)->edtDong, "삼성동"); },
          [](DataFixture &) { return text("SELECT Zipcode || '|' || Dong FROM Zipcode"); }, "06237|삼성동"}},
    };
    return cases;
}

// One master list whose new rows get a code: how the test opens its screen's add command and
// types the new row's name.
struct NewCode
{
    // These are placed in the SQL text with arg(), since table and column names cannot be bound as
    // values.
    QString table, codeField, nameField;
    std::function<void()> add;
    QString dialog; // empty: the entry is an input prompt
    // Left empty for an input prompt, and called only in the branch for dialogs.
    std::function<QLineEdit *(QDialog *)> nameBox;
};

const std::vector<std::pair<const char *, NewCode>> &newCodes()
{
    static const std::vector<std::pair<const char *, NewCode>> cases = {
        {"goods",
         {"SangMast", "SangCode", "SangPumName", [] { TFrmSangPum().panel->addRow(); }, "FrmSangpumInput",
          [](QDialog *d) -> QLineEdit * { return static_cast<TPriceEntryDialog *>(d)->nameEdit; }}},
        {"day tickets",
         {"Program2", "ProgramCode", "ProgramName", [] { TFrmTicket().panel->addRow(); }, "FrmTicketInput",
          [](QDialog *d) -> QLineEdit * { return static_cast<TPriceEntryDialog *>(d)->nameEdit; }}},
        {"programmes",
         {"Program", "ProgramCode", "ProgramName", [] { TFrmProgram().panel->addRow(); }, "FrmProgramInPut",
          [](QDialog *d) -> QLineEdit * { return static_cast<TFrmProgramInPut *>(d)->edtProgramName; }}},
        {"trainers",
         {"DamDang", "DamdangNo", "DamdangName", [] { TFrmDamdang().panel->addRow(); }, "FrmDamdangInput",
          [](QDialog *d) -> QLineEdit * { return static_cast<TFrmDamdangInput *>(d)->edtName; }}},
        {"account codes",
         {"GAEJUNG", "GaejungCode", "GaejungName", [] { TFrmGaejung().panel->addRow(); }, "FrmGaejungInput",
          [](QDialog *d) -> QLineEdit * { return static_cast<TFrmGaejungInput *>(d)->edtName; }}},
        {"programme look-up list", {"Gubun", "GubunCode", "Gubun", [] { TFrmProgramInit().panels[0]->addRow(); }, {}, {}}},
    };
    return cases;
}

} // namespace

// Both tests run once per table entry above. Each opens a real entry, lets the other desk write
// while it is open, confirms it, and then compares the stored rows and the messages shown.
class TestWritesBack : public QObject
{
    Q_OBJECT

private slots:
    void otherDesksFieldsStay_data()
    {
        // Only the index goes through the test data; the cases hold std::function members, and the
        // test fetches them again from the same static list.
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(writeBacks().size()); ++i)
            QTest::addRow("%s", writeBacks()[i].first) << i;
    }
    void otherDesksFieldsStay()
    {
        QFETCH(int, row);
        const WriteBack &c = writeBacks()[row].second;
        DataFixture f;
        QVERIFY(f.start());
        c.arrange(f);
        // A failed check inside arrange returns from that helper alone, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;
        // Declared outside the branch so that the watcher is still held while open() runs and can
        // be asked afterwards.
        std::shared_ptr<TestSupport::WhenShown<QDialog>> entry;
        if (c.dialog.isEmpty()) {
            f.dialogs.onInput = [&](const QString &) { otherDeskRuns(f, c.otherDesk); };
        } else {
            // Set up before open(), because open() does not come back until the modal entry has
            // been dealt with.
            entry = TestSupport::whenShown<QDialog>([&](QDialog *d) {
                // Comes first, because the change step casts the dialog without a check; on a
                // mismatch the lambda returns before any cast.
                QCOMPARE(d->objectName(), c.dialog);
                otherDeskRuns(f, c.otherDesk);
                c.change(d);
                clickOk(d);
                QCOMPARE(d->result(), int(QDialog::Accepted));
            });
        }
        c.open();
        // Without this, a screen that opened no entry at all could go unnoticed, since the checks
        // in the lambda would never run.
        if (entry)
            QVERIFY(entry->done);
        QCOMPARE(f.dialogs.texts().join("|"), QString()); // nothing refused, nothing failed
        // The replacement works on a copy, as the cases are shared and constant.
        QCOMPARE(c.stored(f), QString(c.expected).replace("<home>", f.home.path()));
    }

    // Another desk stores the code the new row shows while its entry is open: the row is stored
    // under the next free code and the user is told, as a new member's number is.
    void newCodeTakenMeanwhileIsTold_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(newCodes().size()); ++i)
            QTest::addRow("%s", newCodes()[i].first) << i;
    }
    void newCodeTakenMeanwhileIsTold()
    {
        QFETCH(int, row);
        const NewCode &c = newCodes()[row].second;
        DataFixture f;
        QVERIFY(f.start());
        // With 0004 as the highest code, the new entry shows 0005. The other desk then takes 0005,
        // so the new row has to end up as 0006.
        Dm->Database.exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('0004', '처음')").arg(c.table, c.codeField, c.nameField));
        // All the lists are read again, whichever one the case uses, so that the insert above is
        // known when the next code is worked out.
        for (Table *t : {Dm->DbSangMast, Dm->DbTicket, Dm->DbProgram, Dm->DbDamdang, Dm->DbGaejung, Dm->DbGubun})
            t->refresh();
        const QString taken = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES ('0005', '다른 곳')").arg(c.table, c.codeField, c.nameField);
        std::shared_ptr<TestSupport::WhenShown<QDialog>> entry;
        if (c.dialog.isEmpty()) {
            f.dialogs.answerInput("새것");
            f.dialogs.onInput = [&](const QString &) { otherDeskRuns(f, taken); };
        } else {
            // The name is typed only after the other desk has stored its row, so the clash comes
            // to light when the entry is confirmed.
            entry = TestSupport::whenShown<QDialog>([&](QDialog *d) {
                QCOMPARE(d->objectName(), c.dialog);
                otherDeskRuns(f, taken);
                retype(c.nameBox(d), "새것");
                clickOk(d);
            });
        }
        c.add();
        if (entry)
            QVERIFY(entry->done);
        // The whole table is compared in code order: the other desk's 0005 must keep its name, and
        // the new row must appear once, under 0006.
        QCOMPARE(Dm->Database.rows(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1").arg(c.codeField, c.nameField, c.table)),
                 (std::vector<QVariantList>{{"0004", "처음"}, {"0005", "다른 곳"}, {"0006", "새것"}}));
        // Exactly one message is expected, naming both the code that was taken and the one used
        // instead.
        QCOMPARE(f.dialogs.texts(),
                 QStringList{"코드 0005은(는) 다른 곳에서 먼저 등록되었습니다.\r\r코드 0006(으)로 등록했습니다."});
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included below.
QTEST_MAIN(TestWritesBack)
#include "tst_writesback.moc"
