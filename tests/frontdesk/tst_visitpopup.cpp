// The two check-in pop-ups as the member screen opens them: window, lines, the record made
// once, the voice prompt, the settings and the ways the pop-up closes.
#include "DataFixture.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "common/Sound.h"
#include "frontdesk/uVisit.h"
#include "frontdesk/uVisit2.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

// Takes the place of the real player for as long as it lives: the constructor installs it and the
// destructor takes it out again. It is declared after the fixture in each test and so goes first.
// Two at once would not work, as the first to go would clear the other.
struct RecordingPlayer : Sound::Player
{
    QStringList played;
    RecordingPlayer() { Sound::setPlayer(this); }
    ~RecordingPlayer() override { Sound::setPlayer(nullptr); }
    void play(const QString &path) override { played << path; }
};

// A member standing as the current row of the member table.
void addMember(const QString &gubun, const QVariantMap &values)
{
    ::addMember(values, {{"Gubun", gubun}, {"Sex", "남"}});
}

// A member who may come in on the test day, 2026-12-17: the period ends on the 20th, which gives
// the 3 days left on the pop-up, and the registered weekdays 월화수목금, Monday to Friday, include that
// Thursday. Values in extra replace the defaults of the same name.
void periodMember(const QVariantMap &extra = {})
{
    QVariantMap v{{"StartDate", "2026-12-01"}, {"EndDate", "2026-12-20"}, {"Incount", 2}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        v[it.key()] = it.value();
    addMember("기간회원", v);
    Dm->Database.exec("INSERT INTO Registry (Gono, StartDate, EndDate, Week) VALUES ('00001', '2026-12-01', '2026-12-31', '월화수목금')");
}

// The desk keeps this choice in the settings row's PrinterUse field.
void allowSeveralVisits(bool on) { setSetup({{"PrinterUse", on}}); }

// Four bytes are enough for a prompt file, because the recording player notes the path and never
// opens it. A failed QVERIFY in here leaves this helper, not the test that called it, though the
// test is still marked as failed.
void writePrompts(const QStringList &names)
{
    QDir().mkpath(AppPaths::soundFolder());
    for (const QString &n : names) {
        QFile file(AppPaths::soundFolder() + "/" + n);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("RIFF");
    }
}

// The labels are told apart by their palette, so a colour set in some other way would not be seen
// here.
QColor colourOf(QLabel *l) { return l->palette().color(QPalette::WindowText); }

} // namespace

class TestVisitPopup : public QObject
{
    Q_OBJECT
private slots:
    void periodPopupDecidesOnceAndRecords()
    {
        DataFixture f;
        QVERIFY(f.start());
        RecordingPlayer sound;
        // Both prompts are there, so NO6.wav is played because of the decision and not for want of
        // another file.
        writePrompts({"OK.wav", "NO6.wav"});
        IniFile(IniFileName).writeBool("SOUND", "0", true);
        allowSeveralVisits(true); // a second decision would record a second visit
        periodMember({{"RacaNo", "12"}, {"Cloth", "대여"}});
        // The locker ran out on the 16th, one day before the test day. The visit is still allowed,
        // but the third line turns red and the prompt is NO6.wav instead of OK.wav.
        Dm->Database.exec("INSERT INTO Raca (RacaNo, Gono, eDate, Status) VALUES (12, '00001', '2026-12-16', 1)");

        TestSupport::ModalScript script;
        // The checks sit in a lambda without a return value because QCOMPARE leaves with a bare
        // return; the script's handler has to return an int.
        auto check = [&](TFrmVisit *v) {
            v->FormActivate();
            v->FormActivate(); // switched away and back: no second decision
            QCOMPARE(countRows("Visit"), 1);
            QCOMPARE(v->lblFirstLine->text(), QStringLiteral("홍길동 회원님 3일 남았습니다."));
            QCOMPARE(v->lblSecondLine->text(), QStringLiteral("라카 번호  : 12"));
            QCOMPARE(v->lblThirdLine->text(), QStringLiteral("라카 기간 만료 [2026-12-16]"));
            QCOMPARE(colourOf(v->lblThirdLine), QColor(Qt::red));
            QCOMPARE(colourOf(v->lblSecondLine), QColor(Qt::white));
            QCOMPARE(v->lblCloth->text(), QStringLiteral("대여"));
            QCOMPARE(v->focusWidget(), v->edtKeyCatcher);
        };
        script.on("FrmVisit", [&](QDialog *d) {
            check(qobject_cast<TFrmVisit *>(d));
            return int(QDialog::Accepted);
        });
        RunPeriodCheckIn(nullptr, "00001");
        QCOMPARE(script.opened, QStringList{"FrmVisit"});
        // Comparing the whole list also shows that the second activation played nothing.
        QCOMPARE(sound.played, QStringList{AppPaths::soundFolder() + "/NO6.wav"});
        // The count goes from 2 to 3. It is read once by SQL and once more below from DbGomast, so
        // both the stored row and the open table must have moved on.
        QCOMPARE(Dm->Database.scalar("SELECT Incount FROM Gomast").toDouble(), 3.0);
        QCOMPARE(Dm->DbGomast->fieldByName("LastDate").asString(), QStringLiteral("2026-12-17"));
        // The data module shows the new state: the member's counters and its visit row.
        QCOMPARE(Dm->DbGomast->fieldByName("Incount").asFloat(), 3.0);
        QCOMPARE(Dm->DbVisit->recordCount(), 1);
        QCOMPARE(Dm->DbVisit->fieldByName("InDate").asString(), QStringLiteral("2026-12-17"));
    }

    void refusalWritesNothingAndPlaysItsPrompt()
    {
        DataFixture f;
        QVERIFY(f.start());
        RecordingPlayer sound;
        writePrompts({"NO2.wav", "NO4.wav"});
        IniFile(IniFileName).writeBool("SOUND", "0", true);
        // The fixture's clock stands at 10:00, before the allowed hours of 11:00 to 12:00, so the
        // member is refused though the period and the weekday are right.
        periodMember({{"StartTime", "11:00"}, {"EndTime", "12:00"}});
        TestSupport::ModalScript script;
        auto check = [&](TFrmVisit *v) {
            v->FormActivate();
            QCOMPARE(v->lblFirstLine->text(), QStringLiteral("홍길동 회원님"));
            QCOMPARE(v->lblSecondLine->text(), QStringLiteral("이용할 수 없는 시간입니다. "));
            QCOMPARE(colourOf(v->lblSecondLine), QColor(Qt::red));
            QCOMPARE(v->lblThirdLine->text(), QString());
            // A member with no Cloth value shows a single dot here.
            QCOMPARE(v->lblCloth->text(), QStringLiteral("."));
        };
        script.on("FrmVisit", [&](QDialog *d) {
            check(qobject_cast<TFrmVisit *>(d));
            return int(QDialog::Accepted);
        });
        RunPeriodCheckIn(nullptr, "00001");
        // A refusal adds no visit row, and the count below stays at the 2 that periodMember set.
        QCOMPARE(countRows("Visit"), 0);
        QCOMPARE(Dm->Database.scalar("SELECT Incount FROM Gomast").toDouble(), 2.0);
        QCOMPARE(sound.played, QStringList{AppPaths::soundFolder() + "/NO4.wav"});
    }

    // Three check-ins: switched off with the file there, switched on without it, then switched on
    // with it. Only the last may play.
    void promptOnlyWhenSwitchedOnAndPresent()
    {
        DataFixture f;
        QVERIFY(f.start());
        RecordingPlayer sound;
        // Without this the second and third check-ins on the same day would be refused, and OK.wav
        // would not be their prompt.
        allowSeveralVisits(true);
        periodMember();
        TestSupport::ModalScript script;
        script.on("FrmVisit", [](QDialog *d) {
            qobject_cast<TFrmVisit *>(d)->FormActivate();
            return int(QDialog::Accepted);
        });
        writePrompts({"OK.wav"});
        RunPeriodCheckIn(nullptr, "00001"); // switched off (the default)
        IniFile(IniFileName).writeBool("SOUND", "0", true);
        QFile::remove(AppPaths::soundFolder() + "/OK.wav");
        RunPeriodCheckIn(nullptr, "00001"); // switched on, file missing
        QVERIFY(sound.played.isEmpty());
        QVERIFY(f.dialogs.shown.isEmpty()); // and no message about it
        writePrompts({"OK.wav"});
        RunPeriodCheckIn(nullptr, "00001");
        QCOMPARE(sound.played, QStringList{AppPaths::soundFolder() + "/OK.wav"});
        // Each of the three check-ins was recorded, so the first two were silent because of the
        // setting and the missing file, not because they were refused.
        QCOMPARE(countRows("Visit"), 3);
    }

    // One window serves every check-in: each showing is decided afresh (nothing red stays from
    // the one before), reads the settings as they are now and saves what was changed in it.
    void popupIsReusedFreshEachTime()
    {
        DataFixture f;
        QVERIFY(f.start());
        periodMember({{"StartTime", "11:00"}, {"EndTime", "12:00"}});
        QList<QDialog *> shown;
        QStringList seen;
        TestSupport::ModalScript script;
        script.on("FrmVisit", [&](QDialog *d) {
            auto *v = qobject_cast<TFrmVisit *>(d);
            shown << d;
            // Taken before FormActivate is called here, so it shows the state the window opens in:
            // seconds, second line, and 1 if that line is red. The line is already filled, as the
            // check-in decides before the window shows.
            seen << QString::number(v->edtCloseSec->value()) + "|" + v->lblSecondLine->text() + "|"
                        + QString::number(colourOf(v->lblSecondLine) == QColor(Qt::red));
            v->FormActivate();
            // Set in both showings. After the first, the settings file has to hold 7.
            v->edtCloseSec->setValue(7);
            return int(QDialog::Accepted);
        });
        RunPeriodCheckIn(nullptr, "00001"); // refused: outside the hours, red line
        QCOMPARE(IniFile(IniFileName).readInteger("VISIT", "0", 0), 7);
        // The file now says 4 while the reused window still holds 7. The second showing must open
        // with 4, so it reads the file again.
        IniFile(IniFileName).writeInteger("VISIT", "0", 4);
        // 11:30 lies within 11:00 to 12:00, so the same member who was refused at 10:00 is now let
        // in.
        f.clock.set(QDateTime(QDate(2026, 12, 17), QTime(11, 30)));
        RunPeriodCheckIn(nullptr, "00001");
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0], shown[1]);
        // The first showing has the default of 2 seconds and a red refusal; the second has 4
        // seconds, an empty second line and no red.
        QCOMPARE(seen, (QStringList{"2|이용할 수 없는 시간입니다. |1", "4||0"}));
        QCOMPARE(qobject_cast<TFrmVisit *>(shown[1])->lblFirstLine->text(), QStringLiteral("홍길동 회원님 3일 남았습니다."));
        QCOMPARE(colourOf(qobject_cast<TFrmVisit *>(shown[1])->lblSecondLine), QColor(Qt::white));
        // The refused first showing left no row; the one visit is from the second.
        QCOMPARE(countRows("Visit"), 1);
    }

    void couponPopupCountsDown()
    {
        DataFixture f;
        QVERIFY(f.start());
        // One use is left. The first check-in takes it, so Jancount goes from 1 to 0 and Incount
        // from 0 to 1.
        addMember("쿠폰회원", {{"Jancount", 1}, {"Incount", 0}});
        QStringList third;
        TestSupport::ModalScript script;
        script.on("FrmVisit2", [&](QDialog *d) {
            auto *v = qobject_cast<TFrmVisit2 *>(d);
            v->FormActivate();
            third << v->lblFirstLine->text() + "|" + v->lblThirdLine->text();
            return int(QDialog::Accepted);
        });
        RunCouponCheckIn(nullptr, "00001");
        // The next day, so that the second check-in is decided by the used-up coupon and not by
        // the earlier visit on the same day.
        f.clock.setDate(QDate(2026, 12, 18));
        RunCouponCheckIn(nullptr, "00001");
        // Both showings say 0 left, but only the first greets with 환영합니다: there the 0 is what
        // remains after the visit, in the second it is the reason for the refusal.
        QCOMPARE(third, (QStringList{"홍길동 회원님 환영합니다.|잔여횟수는 0 회 입니다.",
                                     "홍길동 회원님|잔여횟수는 0 회 입니다."}));
        const auto row = Dm->Database.rows("SELECT Incount, Jancount, LastDate FROM Gomast").front();
        // LastDate is still the 17th, so the refused check-in on the 18th did not touch the
        // member.
        QCOMPARE(row, (QVariantList{1.0, 0.0, "2026-12-17"}));
        QCOMPARE(countRows("Visit"), 1);
    }

    // The seconds shown are typed over however the box is entered, and kept.
    void closeSecondsTypedOver_data()
    {
        // The Entry value travels through the test table as an int and is cast back in the test.
        QTest::addColumn<int>("way");
        using TestSupport::Entry;
        for (Entry way : {Entry::ClickStart, Entry::ClickEnd, Entry::Call})
            QTest::addRow("%s", TestSupport::entryName(way)) << int(way);
    }
    void closeSecondsTypedOver()
    {
        QFETCH(int, way);
        DataFixture f;
        QVERIFY(f.start());
        periodMember();
        IniFile(IniFileName).writeInteger("VISIT", "0", 5);
        {
            TFrmVisit v;
            v.setMemberNumber("00001");
            v.FormActivate(); // decided before it shows, as a check-in shows it
            v.show();
            QApplication::setActiveWindow(&v);
            // Keyboard focus needs an active window, so the test waits for it before looking at
            // where the focus is.
            QVERIFY(QTest::qWaitForWindowActive(&v));
            QVERIFY(v.edtKeyCatcher->hasFocus());
            QVERIFY(TestSupport::enterBox(v.edtCloseSec, v.edtKeyCatcher, TestSupport::Entry(way)));
            // The box shows 5. If entering it did not select the old value, the typed 9 would give
            // 59 or 95.
            QTest::keyClicks(v.edtCloseSec, "9");
            QCOMPARE(v.edtCloseSec->value(), 9);
        }
        // Read after the block has destroyed the pop-up, by which time the seconds have been
        // saved. The fallback of 99 tells a missing key from the saved 9.
        QCOMPARE(IniFile(IniFileName).readInteger("VISIT", "0", 99), 9);
    }

    void windowShapeAndSettings()
    {
        DataFixture f;
        QVERIFY(f.start());
        periodMember();
        // Both settings are written before the pop-up is built, because the constructor already
        // loads them: the box and the check mark are compared below without any activation.
        IniFile(IniFileName).writeBool("SOUND", "0", true);
        IniFile(IniFileName).writeInteger("VISIT", "0", 5);
        {
            TFrmVisit v;
            QCOMPARE(v.windowTitle(), QStringLiteral("방문 체크"));
            QVERIFY(v.windowFlags() & Qt::FramelessWindowHint);
            QVERIFY(v.isModal());
            // The white ground around the cloud is cut away.
            QVERIFY(!v.mask().contains(QPoint(0, 0)));
            QVERIFY(!v.mask().contains(QPoint(v.width() - 1, v.height() - 1)));
            QVERIFY(v.mask().contains(v.rect().center()));
            QVERIFY(v.mask().contains(v.lblFirstLine->geometry().topLeft()));
            QVERIFY(v.mask().contains(v.CheckSound->geometry().center()));
            // The key catcher lies wholly above the window's top edge. It has to stay a real,
            // focusable box, since Enter reaches the pop-up through it.
            QVERIFY(v.edtKeyCatcher->geometry().bottom() < 0); // out of sight, holding the focus
            QVERIFY(v.mask().contains(v.lblThirdLine->geometry().topLeft()));
            QVERIFY(v.lblFirstLine->geometry().bottom() < v.lblThirdLine->geometry().top()); // name line first
            QCOMPARE(v.CheckSound->text(), QStringLiteral("음성 알림  닫기"));
            QCOMPARE(v.closeTimer->interval(), 1000);
            QVERIFY(!v.closeTimer->isActive()); // it runs while the pop-up shows
            QVERIFY(v.CheckSound->isChecked());
            QCOMPARE(v.edtCloseSec->value(), 5);
            v.CheckSound->setChecked(false);
            // The box must take a negative number as it is; a lower limit of 0 would turn -3 into
            // 0 and the saved value would differ.
            v.edtCloseSec->setValue(-3);
        }
        IniFile ini(IniFileName);
        // An unticked box is stored as the text 0. Both values are read once the block has
        // destroyed the pop-up.
        QCOMPARE(ini.readString("SOUND", "0"), QStringLiteral("0"));
        QCOMPARE(ini.readInteger("VISIT", "0", 99), -3);
        // Both pop-ups share the two keys.
        TFrmVisit2 v2;
        QCOMPARE(v2.windowTitle(), QStringLiteral("쿠폰 회원 방문체크"));
        QVERIFY(v2.mask().contains(v2.lblFirstLine->geometry().topLeft()));
        // The coupon pop-up opens with what the period pop-up saved: no sound and -3 seconds.
        QVERIFY(!v2.CheckSound->isChecked());
        QCOMPARE(v2.edtCloseSec->value(), -3);
    }

    void closesAfterItsSeconds_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<int>("closesAfter"); // ticks one second apart
        QTest::addRow("default 2") << 2 << 2;
        // With 0 or less the pop-up still shows until the first tick; it neither closes at once
        // nor stays open for good.
        QTest::addRow("0 at the first tick") << 0 << 1;
        QTest::addRow("negative at the first tick") << -1 << 1;
    }
    void closesAfterItsSeconds()
    {
        QFETCH(int, seconds);
        QFETCH(int, closesAfter);
        DataFixture f;
        QVERIFY(f.start());
        periodMember();
        TFrmVisit v;
        v.setMemberNumber("00001");
        v.edtCloseSec->setValue(seconds);
        // finished is emitted when the dialog closes, so the spy's size tells how often that
        // happened.
        QSignalSpy closed(&v, &QDialog::finished);
        v.closeTimerTick(); // before the decision the seconds do not run
        QCOMPARE(closed.size(), 0);
        v.FormActivate();
        for (int tick = 1; tick <= closesAfter; ++tick) {
            // The test clock moves one second with each tick made by hand, so no real time passes.
            f.clock.advanceSecs(1);
            v.closeTimerTick();
            // With 2 seconds the first tick must leave the pop-up open and the second must close
            // it, once.
            QCOMPARE(closed.size(), tick == closesAfter ? 1 : 0);
        }
        QVERIFY(!v.closeTimer->isActive());
    }

    void enterAndDoubleClickClose()
    {
        DataFixture f;
        QVERIFY(f.start());
        periodMember();
        {
            TFrmVisit v;
            v.setMemberNumber("00001");
            v.FormActivate();
            QSignalSpy closed(&v, &QDialog::finished);
            // An ordinary key goes to the same box as Enter and must not close the pop-up.
            QTest::keyClick(v.edtKeyCatcher, Qt::Key_A);
            QCOMPARE(closed.size(), 0);
            QTest::keyClick(v.edtKeyCatcher, Qt::Key_Return);
            QCOMPARE(closed.size(), 1);
        }
        // The coupon pop-up is given the period member as well; what counts here is that a double
        // click on its picture closes it.
        TFrmVisit2 v;
        v.setMemberNumber("00001");
        v.FormActivate();
        QSignalSpy closed(&v, &QDialog::finished);
        QTest::mouseDClick(v.Image, Qt::LeftButton);
        QCOMPARE(closed.size(), 1);
    }

    void realModalRunRecordsAndCloses()
    {
        // Without a script the pop-up really runs modally: it shows the check-in recorded and its
        // own timer ends it at the first tick.
        DataFixture f;
        QVERIFY(f.start());
        // With 0 seconds the pop-up's own timer ends the modal run at its first tick. Were the
        // timer not started, the check-in call would not return and the test would hang.
        IniFile(IniFileName).writeInteger("VISIT", "0", 0);
        addMember("쿠폰회원", {{"Jancount", 3}});
        QWidget owner;
        owner.show();
        RunCouponCheckIn(&owner, "00001");
        QCOMPARE(countRows("Visit"), 1);
        // One of the 3 uses is taken, leaving 2, so the visit was recorded in the real run as
        // well.
        QCOMPARE(Dm->Database.scalar("SELECT Jancount FROM Gomast").toDouble(), 2.0);
    }

    void databaseFailureShowsNoWelcome()
    {
        DataFixture f;
        QVERIFY(f.start());
        RecordingPlayer sound;
        // The prompt is there and switched on, so the silence checked below comes from the failed
        // record.
        writePrompts({"OK.wav"});
        IniFile(IniFileName).writeBool("SOUND", "0", true);
        periodMember();
        // The trigger makes an update of the member row fail, which is how a check-in counts the
        // visit. Being temporary, it belongs to this connection alone.
        Dm->Database.exec("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON main.Gomast BEGIN SELECT RAISE(ABORT, 'database is locked'); END");
        TFrmVisit v;
        v.setMemberNumber("00001");
        v.FormActivate();
        // Dropped before the checks, because a failing QCOMPARE leaves the test at once and would
        // skip the clean-up.
        Dm->Database.exec("DROP TRIGGER temp.refuse");
        // The desk's sentence and the reason in Korean; the engine's own text goes to the log.
        QCOMPARE(f.dialogs.lastText(), QStringLiteral("입장을 기록하지 못했습니다.\r\n이미 있는 값이거나 저장할 수 없는 값입니다."));
        QCOMPARE(f.dialogs.shown.last().req.type, Dlg::Type::Error);
        QVERIFY(v.lblFirstLine->text().isEmpty());
        QVERIFY(sound.played.isEmpty());
        // The visit row and the member's count belong together: when the count cannot be saved, no
        // visit may be left behind.
        QCOMPARE(countRows("Visit"), 0);
    }
};

QTEST_MAIN(TestVisitPopup)
#include "tst_visitpopup.moc"
