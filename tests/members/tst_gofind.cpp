// The member search: kinds, the number look-up, the cleaned text, choosing, colours, the kept kind.
#include "DataFixture.h"
#include "Grids.h"
#include "data/DataSetModel.h"
#include "data/widgets/DbControls.h"
#include "common/IniFile.h"
#include "members/MemberRowColor.h"
#include "members/MemberSearch.h"
#include "members/uGoFind.h"
#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The four rows are picked so that the search kinds tell them apart. 00042 and 00044 share 555 in
// the home telephone, 00042 and 00043 share a syllable of the name at different places, and 00044
// has a double quote in its English name and no mobile. A changed value here shifts the expected
// lists of several tests.
void addMembers()
{
    addMember({{"Gono", "00042"}, {"Name", "김철수"}, {"NameEng", "Kim Chulsoo"}, {"Tel1", "02-555-1234"},
               {"HandPhone", "010-1111-2222"}, {"Gubun", "일반회원"}});
    // The end date is one day before 2026-12-17, so listRowsAreColoured expects this row in red.
    addMember({{"Gono", "00043"}, {"Name", "박김영"}, {"NameEng", "Park"}, {"Tel1", "031-777-0000"},
               {"HandPhone", "010-3333-4444"}, {"Gubun", "기간회원"}, {"StartDate", "2026-12-01"}, {"EndDate", "2026-12-16"}});
    addMember({{"Gono", "00044"}, {"Name", "이영희"}, {"NameEng", "O\"Hara"}, {"Tel1", "02-555-9999"},
               {"Gubun", "쿠폰회원"}, {"Jancount", 0}, {"ExpireDate", "2027-12-31"}});
    // Six digits, one more than the five that short numbers are padded to, and no home telephone,
    // which keeps this member out of the list when listRowsAreColoured searches for "0".
    addMember({{"Gono", "123456"}, {"Name", "최긴번호"}, {"Gubun", "쿠폰회원"}, {"Jancount", 2}});
}

// Enter runs the search and then empties the box, whereas btnFindClick leaves the cleaned text in
// it. Tests that look at the box afterwards depend on which way they took.
void typeAndEnter(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

class TestGoFind : public QObject
{
    Q_OBJECT
private slots:
    // The kind is the index of the choice in the dialog. The expected numbers are compared with
    // the whole Gono column, so a surplus row or another order fails too. Kind 4, the number, has
    // its own test because it goes straight to a member instead of filling the list.
    void textKinds_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::addRow("home phone, any part") << 0 << "555" << QStringList{"00042", "00044"};
        QTest::addRow("mobile") << 1 << "3333" << QStringList{"00043"};
        QTest::addRow("name anywhere") << 2 << "김" << QStringList{"00042", "00043"};
        // Typed in small letters against a stored "Park", so this row also holds the search to
        // ignoring case.
        QTest::addRow("English name") << 3 << "park" << QStringList{"00043"};
        QTest::addRow("double quote is plain text") << 3 << "O\"H" << QStringList{"00044"};
        QTest::addRow("apostrophe and blanks dropped") << 2 << "  영'희 " << QStringList{"00044"};
        QTest::addRow("nothing found") << 2 << "없는사람" << QStringList{};
    }

    // The search goes through the button so that the cleaned text is still in the box to be
    // compared. No message may appear, even in the row that finds nobody: an empty list is the
    // answer there.
    void textKinds()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        DataFixture f;
        QVERIFY(f.start());
        addMembers();
        TFrmGoFind dlg;
        dlg.setItemIndex(kind);
        dlg.edtFindName->setText(text);
        dlg.btnFindClick();
        // Compares with cleanText itself, so it proves that the dialog uses that function. What
        // the cleaning yields is pinned with literal text in
        // cleanedTextIsShownUntilEnterEmptiesIt.
        QCOMPARE(dlg.edtFindName->text(), MemberSearch::cleanText(text));
        QCOMPARE(gridColumn(*dlg.DBGrid, "Gono"), found);
        QVERIFY(f.dialogs.shown.isEmpty());
        QCOMPARE(dlg.DBGrid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("회원번호"));
        // Widths in characters: a telephone column is wider than the number column.
        DataSetModel *m = dlg.DBGrid->dataModel();
        // Columns are looked up by field name, so the check holds when the column order changes.
        QVERIFY(dlg.DBGrid->columnWidth(m->columnOfField("Tel1")) > dlg.DBGrid->columnWidth(m->columnOfField("Gono")));
    }

    void cleanedTextIsShownUntilEnterEmptiesIt()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMembers();
        TFrmGoFind dlg;
        dlg.setItemIndex(2);
        dlg.edtFindName->setText(" 김'철 ");
        dlg.btnFindClick();
        QCOMPARE(dlg.edtFindName->text(), QStringLiteral("김철"));
        QCOMPARE(gridColumn(*dlg.DBGrid, "Gono"), QStringList{"00042"});
        // This syllable is in the names of 00043 and 00044 but not of 00042, so the list must
        // change from the one before.
        typeAndEnter(dlg.edtFindName, "영");
        QCOMPARE(dlg.edtFindName->text(), QString());
        QCOMPARE(gridColumn(*dlg.DBGrid, "Gono"), (QStringList{"00043", "00044"}));
        // An empty text does nothing: the list stays.
        dlg.btnFindClick();
        QCOMPARE(gridColumn(*dlg.DBGrid, "Gono").size(), 2);
    }

    // An empty member marks a refused number, and numberKind then expects the message. Two
    // refusals are kept apart: text that is no number, and a proper number that nobody has.
    void numberKind_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("member"); // empty: not found
        QTest::addColumn<QString>("message");
        QTest::addRow("padded to ReadEnd") << "42" << "00042" << "";
        // Seven digits typed, five expected: the leading zeros go before the padding is added, so
        // 0000043 becomes 43 and then 00043.
        QTest::addRow("leading zeros typed") << "0000043" << "00043" << "";
        QTest::addRow("longer than ReadEnd") << "123456" << "123456" << "";
        // Thirty digits do not fit a 64-bit integer. They must still count as a number that is
        // unknown, not as a mistyped one.
        QTest::addRow("longer than any integer") << "123456789012345678901234567890" << "" << "해당 회원번호가 없습니다.";
        QTest::addRow("unknown") << "77" << "" << "해당 회원번호가 없습니다.";
        QTest::addRow("no number") << "4x2" << "" << "회원번호를 잘못 입력하였습니다.";
        QTest::addRow("negative") << "-42" << "" << "회원번호를 잘못 입력하였습니다.";
    }

    // The member table starts on another member and another index, so both outcomes show: a
    // refused number leaves the table on its member, a found one moves it and switches the index
    // to IGono. The dialog's result is Rejected from the start, so a refusal means that it was not
    // accepted.
    void numberKind()
    {
        QFETCH(QString, typed);
        QFETCH(QString, member);
        QFETCH(QString, message);
        DataFixture f;
        QVERIFY(f.start());
        addMembers();
        Dm->DbGomast->setIndexName("IName");
        QVERIFY(Dm->DbGomast->locate("Name", "이영희"));
        TFrmGoFind dlg;
        dlg.setItemIndex(MemberSearch::Number);
        dlg.edtFindName->setText(typed);
        dlg.btnFindClick();
        if (member.isEmpty()) {
            QCOMPARE(f.dialogs.lastText(), message);
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
            QCOMPARE(Dm->DbGomast->fieldByName("Name").asString(), QStringLiteral("이영희"));
        } else {
            QVERIFY(f.dialogs.shown.isEmpty());
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), member);
            QCOMPARE(Dm->DbGomast->indexName(), QStringLiteral("IGono"));
        }
    }

    // ReadEnd is the width to pad to. A width of 0 adds nothing, "000" keeps its meaning as zero
    // and fills all five places, a plus sign is dropped, and a width of 25 is cut to 20, which
    // gives nineteen zeros and the 1.
    void paddedNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("readEnd");
        QTest::addColumn<QString>("number");
        QTest::addRow("ReadEnd 5") << "42" << 5 << "00042";
        QTest::addRow("ReadEnd 0") << "42" << 0 << "42";
        QTest::addRow("zero") << "000" << 5 << "00000";
        QTest::addRow("plus sign") << "+7" << 3 << "007";
        QTest::addRow("mask at most 20") << "1" << 25 << "00000000000000000001";
    }

    // The return value says whether the text was a number, and the result comes back in the last
    // argument. All rows here are accepted; numberKind has the refused ones.
    void paddedNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, readEnd);
        QFETCH(QString, number);
        QString out;
        QVERIFY(MemberSearch::paddedNumber(text, readEnd, out));
        QCOMPARE(out, number);
    }

    // Walks the keyboard path: Enter in the box searches and moves to the list, Enter in the list
    // chooses. The search finds 00042 and 00043, so row 1 is the second of them and a dialog that
    // took the first row would fail.
    void choosingPositionsTheMemberTable()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMembers();
        Dm->DbGomast->setIndexName("IName");
        TFrmGoFind dlg;
        dlg.setItemIndex(2);
        typeAndEnter(dlg.edtFindName, "김");
        // The dialog is not shown here, so the grid may not have the real keyboard focus.
        // focusWidget() names the child that gets it once the window is active.
        QVERIFY(dlg.DBGrid->hasFocus() || dlg.focusWidget() == dlg.DBGrid);
        dlg.DBGrid->selectRow(1);
        QTest::keyClick(dlg.DBGrid, Qt::Key_Return);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(Dm->DbGomast->fieldByName("Gono").asString(), QStringLiteral("00043"));
        QCOMPARE(Dm->DbGomast->indexName(), QStringLiteral("IGono"));
        QVERIFY(!Dm->QrAnalyze->active());
    }

    // No search has run, so there is no row to choose, and the button must neither accept the
    // dialog nor bring it up.
    void choosingWithoutListDoesNothing()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMembers();
        TFrmGoFind dlg;
        dlg.btnSelectClick();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(dlg.isVisible(), false);
    }

    void rowColours_data()
    {
        QTest::addColumn<QString>("gubun");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<double>("left");
        QTest::addColumn<int>("kind");
        using K = MemberRowColor::Kind;
        QTest::addRow("ordinary always blue") << "일반회원" << "" << "" << 0.0 << int(K::Blue);
        // The end date is the very day rowColours passes in, so the last day still belongs to the
        // period, as the first day does in the next row.
        QTest::addRow("inside the period") << "기간회원" << "2026-12-01" << "2026-12-17" << 0.0 << int(K::Normal);
        QTest::addRow("period starts today") << "기간회원" << "2026-12-17" << "2027-01-01" << 0.0 << int(K::Normal);
        QTest::addRow("period ended yesterday") << "기간회원" << "2026-11-01" << "2026-12-16" << 0.0 << int(K::Red);
        QTest::addRow("period begins tomorrow") << "기간회원" << "2026-12-18" << "2027-01-01" << 0.0 << int(K::Red);
        // Five visits left do not help a period member, whose colour hangs on the dates.
        QTest::addRow("period dates empty") << "기간회원" << "" << "" << 5.0 << int(K::Red);
        QTest::addRow("start empty") << "기간회원" << "" << "2027-01-01" << 0.0 << int(K::Red);
        QTest::addRow("coupon with visits") << "쿠폰회원" << "" << "" << 1.0 << int(K::Normal);
        // The reverse for a coupon member: dates that cover the day do not help when no visits are
        // left.
        QTest::addRow("coupon without visits") << "쿠폰회원" << "2026-01-01" << "2027-12-31" << 0.0 << int(K::Red);
        QTest::addRow("coupon below zero") << "쿠폰회원" << "" << "" << -2.0 << int(K::Red);
        QTest::addRow("other kind") << "VIP" << "" << "" << 0.0 << int(K::Normal);
    }

    // The day is an argument of kindOf, fixed here at 2026-12-17, so the outcome does not hang on
    // the clock.
    void rowColours()
    {
        QFETCH(QString, gubun);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(double, left);
        QFETCH(int, kind);
        QCOMPARE(int(MemberRowColor::kindOf(gubun, start, end, left, "2026-12-17")), kind);
    }

    void listRowsAreColoured()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMembers();
        TFrmGoFind dlg;
        dlg.setItemIndex(0);
        // A "0" is in the three home telephones on file, which brings one member of each kind into
        // the list.
        dlg.edtFindName->setText("0");
        dlg.btnFindClick();
        QCOMPARE(gridColumn(*dlg.DBGrid, "Gono"), (QStringList{"00042", "00043", "00044"}));
        QCOMPARE(dlg.rowColors()->kindOfRow(0), MemberRowColor::Kind::Blue);
        QCOMPARE(dlg.rowColors()->kindOfRow(1), MemberRowColor::Kind::Red);  // period ended yesterday
        QCOMPARE(dlg.rowColors()->kindOfRow(2), MemberRowColor::Kind::Red);  // coupon without visits
    }

    // The chosen kind goes through the ini file from one dialog to the next, and leaving by Cancel
    // is enough to store it. The inner blocks end a dialog before the next step, so the second one
    // can know the kind just from the file.
    void searchKindIsKept()
    {
        DataFixture f;
        QVERIFY(f.start());
        {
            TFrmGoFind dlg;
            dlg.FormShow();
            QCOMPARE(dlg.itemIndex(), 0); // no ini file yet
            dlg.setItemIndex(MemberSearch::Number);
            dlg.btnCancelClick();
        }
        QCOMPARE(IniFile(IniFileName).readString("GoFind", "0"), QStringLiteral("4"));
        {
            TFrmGoFind dlg;
            dlg.FormShow();
            QCOMPARE(dlg.itemIndex(), 4);
            QTest::keyClick(dlg.edtFindName, Qt::Key_Escape);
            QCOMPARE(dlg.result(), int(QDialog::Rejected));
        }
        // Text that is no number and a number past the last kind both fall back to kind 0.
        // FormShow reads the file anew, which is why the same dialog serves for both values.
        IniFile(IniFileName).writeString("GoFind", "0", "zwei");
        TFrmGoFind dlg;
        dlg.FormShow();
        QCOMPARE(dlg.itemIndex(), 0);
        IniFile(IniFileName).writeString("GoFind", "0", "9");
        dlg.FormShow();
        QCOMPARE(dlg.itemIndex(), 0);
    }
};

QTEST_MAIN(TestGoFind)
#include "tst_gofind.moc"
