#pragma once
#include "common/PrintProgress.h"
#include "common/ReportRequest.h"
#include "reports/uMyList.h"
#include <QDialog>
#include <memory>

class DbGrid;
class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPagedPaintDevice;
class QPushButton;
class TablePrinter;
class DataSetTable;
struct FieldInfo;

// The print of a report: the grid's rows as shown and the printer with the screen's settings.
struct AnalysisPrint
{
    std::unique_ptr<DataSetTable> table;
    std::unique_ptr<TablePrinter> printer;
    AnalysisPrint();
    AnalysisPrint(AnalysisPrint &&) noexcept;
    ~AnalysisPrint();
};

// The result of a report in a read-only grid, with range conditions, order, hidden columns,
// print, save, bulk SMS, mailing labels and the member entry from a row of report 101.
class TFrmAnalyze : public QDialog
{
    Q_OBJECT
public:
    // FormCreate: the screen of the report the menu asked for, with its own conditions (empty) and
    // no order.
    TFrmAnalyze(QWidget *owner, const ReportRequest &request);
    ~TFrmAnalyze() override;

    QLabel *dspsdate, *dspedate, *dspCnt;
    QPushButton *btnSms, *btnSave, *btnPrint, *btnQuit;
    DbGrid *DBGrid;
    QListWidget *lstFilters, *lstSort;
    QMenu *popupMenu;
    QAction *menuFillter, *menuDisFillter, *menuUpSort, *menuDownSort, *menuFieldHide, *menuFieldView, *MenuSMS,
        *menuPrnLabel;

    void FormActivate();
    void menuFillterClick();
    void menuDisFillterClick();
    void menuUpSortClick() { sortBy(true); }
    void menuDownSortClick() { sortBy(false); }
    void menuFieldHideClick();
    void menuFieldViewClick();
    void btnprintClick();
    void btnSaveClick();
    void MenuSMSClick();
    void menuPrnLabelClick();
    void btnQuitClick() { close(); }

    void LoadGridLayout();
    void SaveGridLayout();
    void ShowFilterList();

    // The whole result as the grid shows it (visible columns in their order).
    std::unique_ptr<DataSetTable> gridTable() const;
    // What the print holds; empty without a result.
    AnalysisPrint preparePrint() const;
    // Prints the result on a paged device (the preview's printer, or a PDF in tests).
    bool printTo(QPagedPaintDevice *device, const PrintProgress &progress = {});
    QString printTitle() const;

    // The report shown, with the order chosen; its conditions are filters().
    const ReportRequest &request() const { return m_request; }
    TMyCollection &filters() { return m_filters; }
    // Runs the report of the moment into the grid's query; an engine error is shown and leaves
    // no result open.
    void runReport();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sortBy(bool ascending);
    void rerun(); // runReport, then LoadGridLayout
    ReportRequest dated() const; // the request as it runs now
    void memberEntryFromRow();
    bool resultOpen() const;
    const FieldInfo *selectedField() const; // the grid's current column; nullptr without a result
    QString layoutSection() const;
    ReportRequest m_request;
    TMyCollection m_filters;
    bool m_activated = false;
    bool m_closed = false;
};

// Opens the screen as the report menu does: the report of the request run without conditions or
// order, the caption set, shown modally.
void ShowAnalyze(QWidget *owner, const ReportRequest &request, const QString &caption);
