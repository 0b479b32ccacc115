#pragma once
#include "common/PrintProgress.h"
#include <QDialog>
#include <optional>

class BandReport;
class QPushButton;
class QRadioButton;
class TDateEdit;

// "인쇄": picks one of the three cash-book reports and a period, and previews it.
class TFrmAccountPrint : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmAccountPrint(QWidget *parent = nullptr);

    QRadioButton *rbCashBook = nullptr; // "현금 출납부", chosen at first
    QRadioButton *rbTotals = nullptr;   // "계정별 합계"
    QRadioButton *rbLedger = nullptr;   // "계정별 원장"
    TDateEdit *sDate = nullptr;         // "에서"
    TDateEdit *eDate = nullptr;         // "까지"
    QPushButton *btnPrint = nullptr; // "인쇄"
    QPushButton *btnClose = nullptr; // "닫기"

    // The chosen report over the dialog's period, its query run telling progress; nothing when
    // progress stopped it.
    std::optional<BandReport> makeReport(const PrintProgress &progress = {}) const;
    QString caption() const; // the chosen report's, naming its preview and print job

public slots:
    void btnPrintClick();
    void btnCloseClick() { reject(); }
};
