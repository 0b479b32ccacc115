// The settings dialog, the business details and the about box: what is refused before the
// settings row is stored, the update switch written at every close, and where links may lead.
#include "common/CommonUtils.h"
#include "DataFixture.h"
#include "common/IniFile.h"
#include "common/widgets/mUrlLabel.h"
#include "data/widgets/DbControls.h"
#include "shell/SetupRules.h"
#include "shell/uAbout.h"
#include "shell/uSetup.h"
#include "shell/uUser.h"
#include "TestSupport.h"
#include <QCheckBox>
#include <QPushButton>

using TestSupport::bringUp;

namespace {

// The default of -1 differs from both switch values, 0 and 1, so a missing entry cannot pass for
// either.
int autoUpdate() { return IniFile(IniFileName).readInteger(QStringLiteral("UPDATE"), QStringLiteral("AUTO"), -1); }

// Enters edit mode only from browse, so several calls in a row collect their changes in one edit.
// Nothing is stored here: the caller has to post, cancel or let a dialog do it.
void setField(Table *t, const char *field, const QVariant &v)
{
    if (t->state() == DataSet::dsBrowse)
        t->edit();
    t->fieldByName(QLatin1String(field)).setValue(v);
}

} // namespace

// The rules for settings and links are tested as plain values from data tables, without a
// database. The settings and business dialogs run on a started fixture and are driven through
// their buttons, after which the stored row or the ini file is read back.
class TestSetup : public QObject
{
    Q_OBJECT

private slots:
    void refusals_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("port2");
        QTest::addColumn<double>("readStart");
        QTest::addColumn<double>("readEnd");
        QTest::addColumn<double>("backupChk");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("refusal"); // a word of the message, "" when accepted
        // Equal ports are refused here, while the next row has both at NONE, so the rule is about
        // sharing a real port and not about equal text alone.
        QTest::addRow("reader and caller-ID on COM3") << "COM3" << "COM3" << 1.0 << 5.0 << 0.0 << 0.0 << "포트가 중복설정";
        QTest::addRow("both NONE") << "NONE" << "NONE" << 1.0 << 5.0 << 0.0 << 0.0 << "";
        QTest::addRow("different ports") << "COM1" << "COM2" << 1.0 << 5.0 << 3.0 << 2.5 << "";
        QTest::addRow("start 0") << "NONE" << "NONE" << 0.0 << 5.0 << 0.0 << 0.0 << "시작";
        QTest::addRow("length 20") << "NONE" << "NONE" << 1.0 << 20.0 << 0.0 << 0.0 << "";
        // The lengths 21, 0 and 2.5 all meet the same refusal, so a length must be a whole number
        // above 0 and below 21.
        QTest::addRow("length 21") << "NONE" << "NONE" << 1.0 << 21.0 << 0.0 << 0.0 << "자리수";
        QTest::addRow("length 0") << "NONE" << "NONE" << 1.0 << 0.0 << 0.0 << 0.0 << "자리수";
        QTest::addRow("length 2.5") << "NONE" << "NONE" << 1.0 << 2.5 << 0.0 << 0.0 << "자리수";
        QTest::addRow("days below 0") << "NONE" << "NONE" << 1.0 << 5.0 << -1.0 << 0.0 << "백업 주기";
        QTest::addRow("rate 100") << "NONE" << "NONE" << 1.0 << 5.0 << 0.0 << 100.0 << "";
        QTest::addRow("rate 101") << "NONE" << "NONE" << 1.0 << 5.0 << 0.0 << 101.0 << "적립율";
    }

    void refusals()
    {
        QFETCH(QString, port);
        QFETCH(QString, port2);
        QFETCH(double, readStart);
        QFETCH(double, readEnd);
        QFETCH(double, backupChk);
        QFETCH(double, rate);
        QFETCH(QString, refusal);
        SetupRules::Values v;
        v.port = port;
        v.port2 = port2;
        v.readStart = readStart;
        v.readEnd = readEnd;
        v.backupChk = backupChk;
        v.creditRate = rate;
        const QString got = SetupRules::refusal(v);
        // An empty word is contained in any text, so the check below proves nothing for accepted
        // rows; this comparison decides those. For refused rows the word then shows that the
        // expected rule spoke.
        QCOMPARE(got.isEmpty(), refusal.isEmpty());
        QVERIFY2(got.contains(refusal), qPrintable(got));
    }

    void settingsDialog()
    {
        DataFixture f;
        QVERIFY(f.start());
        Table *setup = Dm->DbSetUp;
        // Both fields are cleared in one edit and posted, so the dialog starts from a stored row
        // with neither a backup date nor a folder.
        setField(setup, "BackupDate", QVariant());
        setField(setup, "BackupPath", QVariant());
        setup->post();
        IniFile(IniFileName).writeInteger(QStringLiteral("UPDATE"), QStringLiteral("AUTO"), 1);

        {
            // Opening fills an empty backup folder but not the date; cancelling still writes the switch.
            TFrmSetup w;
            // Called directly because the dialog is not shown in this test.
            w.FormActivate();
            QVERIFY(w.cbAutoUpdate->isChecked());
            QCOMPARE(setup->fieldByName(QStringLiteral("BackupPath")).asString(), f.home.file(QStringLiteral("Backup")));
            QVERIFY(setup->fieldByName(QStringLiteral("BackupDate")).asString().isEmpty());
            w.cbAutoUpdate->setChecked(false);
            w.btnCancel->click();
            QCOMPARE(w.result(), int(QDialog::Rejected));
            QCOMPARE(autoUpdate(), 0);
        }
        // Discards any edit the first dialog has left on the shared table, so the second one
        // starts from the stored row.
        setup->cancel();
        {
            TFrmSetup w;
            w.cbAutoUpdate->setChecked(true);
            // The ports are set on the table and not through the dialog's boxes; the OK button has
            // to judge what the record holds.
            setField(setup, "Port", QStringLiteral("COM3"));
            setField(setup, "Port2", QStringLiteral("COM3"));
            w.btnOk->click();
            QCOMPARE(f.dialogs.lastText(), QStringLiteral("포트가 중복설정되었습니다.\r\r포트설정을 다시 하세요"));
            // A refusal must leave the record in edit, with the entered values kept, so that the
            // user can correct one port and press OK again.
            QVERIFY(setup->state() == DataSet::dsEdit);
            setField(setup, "Port2", QStringLiteral("NONE"));
            w.btnOk->click();
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QCOMPARE(autoUpdate(), 1);
        }
        QCOMPARE(setup->state(), DataSet::dsBrowse);
        // Three columns are checked as one string: 2026-12-17, COM3 and NONE. The date was cleared
        // above and still empty after the first dialog opened, so it came in with the second. A
        // NULL in any column would make the whole result NULL.
        QCOMPARE(Dm->Database.scalar(QStringLiteral("SELECT BackupDate || Port || Port2 FROM Setup")).toString(),
                 QStringLiteral("2026-12-17COM3NONE"));
    }

    // 백업경로 shows the whole path: in the box, or (where it is longer than a box can be) its
    // end in the box and the whole of it as the box's tip.
    void backupPathShowsWhole_data()
    {
        QTest::addColumn<int>("length");
        QTest::addRow("short") << 12;
        QTest::addRow("a home folder's") << 60;
        QTest::addRow("deep") << 110;
        QTest::addRow("longer than the screen") << 250;
    }
    void backupPathShowsWhole()
    {
        QFETCH(int, length);
        DataFixture f;
        QVERIFY(f.start());
        QString path = QStringLiteral("/home/desk/백업/");
        // Grows the path 7 characters at a time, then trims it to the exact length. For 60, the
        // 14-character start grows to 56, the last folder makes it 62, and the cut leaves 60. For
        // 12 the loop does not run and the start itself is cut.
        while (path.size() < length - 7)
            path += QStringLiteral("centre/");
        path = (path + QStringLiteral("Backup")).left(length);
        setField(Dm->DbSetUp, "BackupPath", path);
        Dm->DbSetUp->post();

        TFrmSetup w;
        // The dialog has to be on screen here, since the widths compared below are only meaningful
        // after layout.
        QVERIFY(bringUp(&w));
        DbEdit *box = w.edBackupPath;
        QCOMPARE(box->text(), path);
        QCOMPARE(box->toolTip(), path);
        // Takes 8 px off the inside of the box as the space that text cannot use.
        const int room = box->contentsRect().width() - 8;
        const int needed = box->fontMetrics().horizontalAdvance(path);
        // A path that fits needs no further check. Otherwise, on a screen with 1500 px available,
        // the box must be at least 998 px wide: two thirds, less 2 px for rounding.
        if (needed > room) {
            // Only a path longer than two thirds of the screen: the box takes that, its end shows.
            QVERIFY2(box->width() >= w.screen()->availableGeometry().width() * 2 / 3 - 2,
                     qPrintable(QStringLiteral("%1 > %2").arg(needed).arg(room)));
            // A line edit scrolls to keep its cursor in view, so a cursor after the last character
            // means that the end of the path is what shows.
            QCOMPARE(box->cursorPosition(), path.size());
        }
        w.btnCancel->click();
    }

    void businessDetails()
    {
        DataFixture f;
        QVERIFY(f.start());
        {
            TFrmUser w;
            // Selecting the old name first makes the typed text replace it instead of being added
            // to it.
            w.edSangho->selectAll();
            TestSupport::typeText(w.edSangho, QStringLiteral("테스트짐"));
            w.btnOk->click();
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        {
            // The second dialog opens only after the first is destroyed, and its typed name must
            // be lost on cancel. The query below therefore still expects the first name.
            TFrmUser w;
            w.edSangho->selectAll();
            TestSupport::typeText(w.edSangho, QStringLiteral("다른이름"));
            w.btnCancel->click();
        }
        QCOMPARE(Dm->DbUser->state(), DataSet::dsBrowse);
        QCOMPARE(Dm->Database.scalar(QStringLiteral("SELECT Sangho FROM User")).toString(), QStringLiteral("테스트짐"));
    }

    void aboutBoxShowsTheSeller()
    {
        // The seller's details are shared data that the box reads, so they are filled in before
        // FormActivate is called.
        SalerInfo.FSangho = QStringLiteral("판매점");
        SalerInfo.FTel = QStringLiteral("02-123-4567");
        SalerInfo.FHomepage = QStringLiteral("http://www.example.com");
        SalerInfo.FEmail = QStringLiteral("desk@example.com");
        TFrmAbout w;
        w.FormActivate();
        QCOMPARE(w.dspSaler->text(), QStringLiteral("판매점"));
        QCOMPARE(w.DspSalerUrl->URL(), QStringLiteral("http://www.example.com"));
        QCOMPARE(w.DspSalerEmail->text(), QStringLiteral("desk@example.com"));
        // The label shows the bare address, while its link carries the mail scheme in front. The
        // next check makes sure that this mixed-case form is accepted as a link.
        QCOMPARE(w.DspSalerEmail->URL(), QStringLiteral("Mailto:desk@example.com"));
        QVERIFY(TmUrlLabel::openableUrl(w.DspSalerEmail->URL()).isValid());
    }

    void linkTargets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("opens");
        // The first two rows show that the case of the scheme does not matter, and the bare host
        // that a web address may come without one.
        QTest::addRow("mailto as written") << "Mailto:desk@example.com" << true;
        QTest::addRow("upper-case scheme") << "HTTPS://example.com/a" << true;
        QTest::addRow("http") << "http://example.com" << true;
        QTest::addRow("bare host") << "www.example.com" << true;
        // A mail scheme with no address behind it is no target. The rows after it cover local
        // files, scripts, other schemes and blanks, which must not open either.
        QTest::addRow("empty mail") << "Mailto:" << false;
        QTest::addRow("file") << "file:///etc/passwd" << false;
        QTest::addRow("local path") << "/usr/bin/xterm" << false;
        QTest::addRow("script") << "javascript:alert(1)" << false;
        QTest::addRow("other scheme") << "smb://host/share" << false;
        QTest::addRow("blank") << "   " << false;
    }

    void linkTargets()
    {
        QFETCH(QString, target);
        QFETCH(bool, opens);
        // Only the validity of the returned address is compared, so the test opens no browser or
        // mail program.
        QCOMPARE(TmUrlLabel::openableUrl(target).isValid(), opens);
    }
};

QTEST_MAIN(TestSetup)
#include "tst_setup.moc"
