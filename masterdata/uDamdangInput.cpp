/*
 * Edits the trainer row through bound boxes, except for the birth date, which is loaded by hand
 * and compared with its first text to tell whether the user changed it. Choosing solar or lunar
 * calculates this year's birthday and writes it straight to the row. accept() holds the dialog
 * open while the birth date cannot be read as a date; after acceptance the caller asks
 * birthDayChanged() and birthDayText() for what to store.
 */
#include "masterdata/uDamdangInput.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/SolarLunar.h"
#include "common/ThisYearBirthday.h"
#include "data/widgets/DbControls.h"
#include "data/uDm.h"
#include "common/widgets/DateEdit.h"
#include "masterdata/EntryKeys.h"
#include "masterdata/EntryLayout.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

TFrmDamdangInput::TFrmDamdangInput(QWidget *parent) : TMasterEntryDialog(parent)
{
    setObjectName(QStringLiteral("FrmDamdangInput"));
    setWindowTitle(QStringLiteral("트레이너 [추가/수정]"));
    SolarLunar1 = new TSolarLunar(this);
    SolarLunar1->SetIntercalaryMoon(false);
    // The layout creates the birth date box, so it must come before the box is filled.
    buildLayout();
    edtBirthDay->setText(Dm->DbDamdang->fieldByName(QStringLiteral("BirthDay")).asString());
    // Read back from the box rather than from the field: if the box shows the value in another
    // form, that alone must not count as a change.
    m_shownBirthDay = edtBirthDay->text();
}

bool TFrmDamdangInput::birthDayChanged() const
{
    // Compares texts, not dates: the same date typed in another form counts as a change.
    return edtBirthDay->text() != m_shownBirthDay;
}

void TFrmDamdangInput::buildLayout()
{
    Table *t = Dm->DbDamdang;
    auto edit = [this, t](const QString &field, const char *name) {
        auto *e = new DbEdit(this);
        e->setField(t, field);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    // Created in tab order.
    edtName = edit(QStringLiteral("DamdangName"), "DBEdit1");
    edtName->setAttribute(Qt::WA_InputMethodEnabled);
    edtResidentNo = edit(QStringLiteral("Juno"), "DBEdit2");
    // Disabled, so the number can be seen but not typed, and Tab passes over it.
    edtResidentNo->setEnabled(false);
    edtBirthDay = new TDateEdit(this);
    edtBirthDay->setObjectName(QStringLiteral("edtBirthDay"));
    // Created between the birth date and this year's birthday, because the creation order is the
    // tab order.
    cboSolarLunar = new DbComboBox(this);
    cboSolarLunar->setObjectName(QStringLiteral("DBComboBox1"));
    cboSolarLunar->addItems({QStringLiteral("양"), QStringLiteral("음")});
    cboSolarLunar->setField(t, QStringLiteral("Em"));
    edtThisYearBirthday = edit(QStringLiteral("yBirthDay"), "DBEdit3");
    edtThisYearBirthday->setFocusPolicy(Qt::ClickFocus); // editable, but Tab and Enter pass it by
    edtTel1 = edit(QStringLiteral("Tel1"), "DBEdit4");
    edtTel2 = edit(QStringLiteral("Tel2"), "DBEdit5");
    edtMobile = edit(QStringLiteral("Tel3"), "DBEdit6");
    createButtons();

    auto *birth = new QHBoxLayout;
    birth->addWidget(edtBirthDay, 1);
    birth->addWidget(cboSolarLunar);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("담당성명"), edtName);
    form->addRow(QStringLiteral("주민번호"), edtResidentNo);
    form->addRow(QStringLiteral("생년월일"), birth);
    form->addRow(QStringLiteral("금년생일"), edtThisYearBirthday);
    form->addRow(QStringLiteral("전화번호"), edtTel1);
    form->addRow(QStringLiteral("전화번호"), edtTel2);
    form->addRow(QStringLiteral("이동전화"), edtMobile);
    LayOutEntryDialog(this, form, btnOk, btnCancel);

    // The resident number is left out, being disabled. The combo box is added separately with a
    // narrower set of keys.
    for (QWidget *w : {static_cast<QWidget *>(edtName), static_cast<QWidget *>(edtBirthDay),
                       static_cast<QWidget *>(edtThisYearBirthday), static_cast<QWidget *>(edtTel1),
                       static_cast<QWidget *>(edtTel2), static_cast<QWidget *>(edtMobile)})
        m_keys->add(w, EntryKeys::All);
    m_keys->add(cboSolarLunar, EntryKeys::EnterNext);
    // Only the operator's choice counts, also choosing the same word again.
    connect(cboSolarLunar, &QComboBox::activated, this, &TFrmDamdangInput::cboSolarLunarChange);
    resize(340, 300);
}

void TFrmDamdangInput::cboSolarLunarChange()
{
    // A date typed short ("1980-3-5") counts as the date it is.
    const QString typed = birthDayText().isEmpty() ? edtBirthDay->text() : birthDayText();
    // The text goes in with the chosen calendar word and the current year, so the result holds for
    // this year only.
    const ThisYearBirthday b = CalcThisYearBirthday(typed, cboSolarLunar->currentText(),
                                                    Clock::today().year(), *SolarLunar1);
    // When no birthday can be worked out, the field keeps what it had, including anything typed
    // there by hand.
    if (b.valid && b.dateKnown)
        Dm->DbDamdang->fieldByName(QStringLiteral("yBirthDay")).setAsString(b.yBirthDay);
}

QString TFrmDamdangInput::birthDayText() const
{
    // Parsing and writing again brings a short date to the stored form: "1980-3-5" becomes
    // "1980-03-05".
    return Dates::toText(Dates::parse(edtBirthDay->text()));
}

// An empty box, or one with only blanks, is accepted: a trainer may have no birth date.
void TFrmDamdangInput::accept()
{
    // The list stores the birth date as it reads: a wrong one would be kept as typed.
    if (!edtBirthDay->text().trimmed().isEmpty() && !Dates::parse(edtBirthDay->text()).isValid()) {
        Dlg::messageDlg(QStringLiteral("생년월일을 정확히 입력하세요"), Dlg::Type::Information, Dlg::Ok);
        edtBirthDay->setFocus();
        // Returning without the base accept() keeps the dialog open, with the typed text still in
        // the box.
        return;
    }
    TMasterEntryDialog::accept();
}
