/*
 * Lets the user choose one of three cash-book reports and a period, then previews it. The print
 * button checks both dates and gives PreviewReport a callback; the callback calls makeReport,
 * which loads the rows and lays them out while progress is shown. The radio buttons are the only
 * record of the choice, read by both makeReport and caption.
 */
#include "cashbook/uAccountPrint.h"
#include "common/widgets/OkCancelRow.h"
#include "data/UserAction.h"
#include "cashbook/uAccountReport1.h"
#include "cashbook/uAccountReport2.h"
#include "cashbook/uAccountReport3.h"
#include "common/widgets/BandReport.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "data/DbError.h"
#include "data/uDm.h"
#include "common/widgets/DateEdit.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmAccountPrint::TFrmAccountPrint(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmAccountPrint"));
    setWindowTitle(QStringLiteral("인쇄"));
    setFont(KorFont::gulim(9));
    auto *kinds = new QGroupBox(QStringLiteral("[출력물 선택]"), this);
    auto *kbox = new QVBoxLayout(kinds);
    // Radio buttons exclude one another only among the same parent's children, so all three belong
    // to this group box.
    rbCashBook = new QRadioButton(QStringLiteral("현금 출납부"), kinds);
    rbTotals = new QRadioButton(QStringLiteral("계정별 합계"), kinds);
    rbLedger = new QRadioButton(QStringLiteral("계정별 원장"), kinds);
    rbCashBook->setChecked(true);
    for (QRadioButton *r : {rbCashBook, rbTotals, rbLedger})
        kbox->addWidget(r);

    auto *period = new QGroupBox(QStringLiteral("[기간 설정]"), this);
    auto *pbox = new QGridLayout(period);
    sDate = new TDateEdit(period);
    eDate = new TDateEdit(period);
    pbox->addWidget(sDate, 0, 0);
    pbox->addWidget(new QLabel(QStringLiteral("에서"), period), 0, 1);
    pbox->addWidget(eDate, 1, 0);
    pbox->addWidget(new QLabel(QStringLiteral("까지"), period), 1, 1);

    btnPrint = new QPushButton(QStringLiteral("인쇄"), this);
    btnPrint->setObjectName(QStringLiteral("SpeedButton1"));
    btnClose = new QPushButton(QStringLiteral("닫기"), this);
    btnClose->setObjectName(QStringLiteral("SpeedButton2"));
    for (QPushButton *b : {btnPrint, btnClose}) {
        b->setAutoDefault(false);
        pressOnEnter(b);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnClose);
    auto *box = new QVBoxLayout(this);
    box->addWidget(kinds);
    box->addWidget(period);
    box->addLayout(buttons);
    connect(btnPrint, &QPushButton::clicked, this, &TFrmAccountPrint::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmAccountPrint::btnCloseClick);
}

// Tests the buttons in the same order as makeReport, with the cash book as the fallback in both. A
// new report needs a branch in each, or the preview gets the wrong title.
QString TFrmAccountPrint::caption() const
{
    return rbTotals->isChecked() ? QStringLiteral("계정별 합계")
           : rbLedger->isChecked() ? QStringLiteral("계정별 원장")
                                   : QStringLiteral("현금출납부");
}

std::optional<BandReport> TFrmAccountPrint::makeReport(const PrintProgress &progress) const
{
    // The period as stored ("yyyy-MM-dd"), whichever form of a date was typed.
    const QString s = Dates::toText(Dates::parse(sDate->text())), e = Dates::toText(Dates::parse(eDate->text()));
    // Generic because the three report classes are used only through loadRows and report. The
    // object passed in is a temporary that dies at the end of the return statement, so the
    // BandReport must not refer back to it.
    auto made = [&progress](auto &&r) -> std::optional<BandReport> {
        if (!r.loadRows(progress))
            return std::nullopt;
        return r.report(progress); // its rows counted again as they are laid out
    };
    if (rbTotals->isChecked())
        return made(TFrmAccountReport2(Dm->Database, s, e));
    if (rbLedger->isChecked())
        return made(TFrmAccountReport3(Dm->Database, s, e));
    return made(TFrmAccountReport1(Dm->Database, s, e));
}

void TFrmAccountPrint::btnPrintClick()
{
    // makeReport parses the dates without checking them, so unusable text has to be stopped here.
    if (!IsDateText(sDate->text()) || !IsDateText(eDate->text())) {
        Dlg::showMessage(QStringLiteral("기간을 설정하세요..."));
        return;
    }
    // The progress box comes at once: the entries are read while it shows.
    bool failed = false;
    // The callback sets the local flag by reference, so it has to run before PreviewReport
    // returns.
    PreviewReport(
        [this, &failed](const PrintProgress &progress) -> std::optional<BandReport> {
            // A database error is caught inside the callback, so it does not pass through
            // PreviewReport. It returns the same empty result as a stopped run, and only the flag
            // tells the two apart.
            try {
                return makeReport(progress);
            } catch (const DbError &e) {
                ShowDbError(QStringLiteral("출력할 자료를 읽지 못했습니다."), e);
                failed = true;
                return std::nullopt;
            }
        },
        caption(), this);
    if (failed)
        return; // the dialog stays open
    // Reached after a preview and also when the user stopped the loading, so both close the
    // dialog; only a database error keeps it open for another try.
    accept();
}
