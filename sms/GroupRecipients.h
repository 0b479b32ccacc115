#pragma once
#include <QWidget>

class QAction;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The group window's recipients: the grid (its header in row 0, so data rows start at 1; 11
// columns for the desk's list and typed rows, 5 for spreadsheet and text files), the bar under
// it, the buttons beside it with the two notes on the file formats, and the grid's pop-up menu.
// The window wires the buttons and the menu and fills the grid through the row helpers here.
class GroupRecipients : public QWidget
{
    Q_OBJECT
public:
    explicit GroupRecipients(QWidget *parent);

    QTableWidget *grid() const { return AdvGrid; }
    QProgressBar *progressBar() const { return ProgressBar; }
    QPushButton *addButton() const { return btnAdd; }       // 명단 추가
    QPushButton *deleteButton() const { return btnDelete; } // 명단 삭제
    QPushButton *excelButton() const { return btnOpenExcel; }
    QPushButton *textButton() const { return btnOPenText; }
    QMenu *menu() const { return PopupMenu; }
    QAction *selectAllAction() const { return MenuSelAll; }
    QAction *selectNoneAction() const { return MenuSelNone; }
    QAction *invertAction() const { return MenuSelRevese; }
    QAction *saveAction() const { return MenuSave; }

    QString cell(int row, int col) const;
    void setCell(int row, int col, const QString &text);
    bool isChecked(int row) const;
    void setChecked(int row, bool on);
    void writeCaptions();
    void setLayout11(); // the 11 columns, emptied, with their captions
    void setLayout5();
    void fillNewRow(int row); // number, checked, name and number empty, "준비"
    // A fresh cell of a data row, made whole before it goes into the grid (one change signal).
    void newCell(int row, int col, const QString &text);
    void newCheck(int row);
    // Rows are added a piece at a time: adding a hundred thousand at once holds the window.
    void growTo(int row);

private:
    QTableWidget *AdvGrid;
    QProgressBar *ProgressBar;
    QPushButton *btnAdd, *btnDelete, *btnOpenExcel, *btnOPenText;
    QMenu *PopupMenu;
    QAction *MenuSelAll, *MenuSelNone, *MenuSelRevese, *MenuSave;
};

// The state of a row that is loaded or added and not sent yet.
QString ReadyText();
