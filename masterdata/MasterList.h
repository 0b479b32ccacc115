#pragma once
#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class DbGrid;
class QHBoxLayout;
class QLabel;
class QPushButton;
class Table;

// What a master-data list (programmes, look-up lists, goods, tickets, trainers, account codes,
// zip codes) needs to know about its table. The commands below and the list widgets are the
// same for all of them.
struct MasterListDef
{
    Table *table = nullptr;
    QString codeField;             // given by the program to a new row; empty: no code
    bool codeOrder = false;        // the next code comes from the highest code (the list turns to code order)
    QStringList columns;           // grid columns; empty: the table's visible fields
    QString deleteQuestion;        // asked (Yes/No) before a delete
    bool askOnEmpty = false;       // true: delete asks even on an empty list (the table refuses it then)
    std::function<void(Table &)> initRow; // presets of a new row, after its code
    // Shows the entry on the current row, which is in insert or edit state: true posts it,
    // false cancels it. Set by each screen.
    std::function<bool(bool adding)> runEntry;
};

// The add, change and delete commands of a master list, without widgets. Engine errors are
// shown in an error box and leave no row half typed.
namespace MasterList {
bool addRow(const MasterListDef &def);    // true when a new row was posted
bool changeRow(const MasterListDef &def); // nothing on an empty list
bool deleteRow(const MasterListDef &def); // true when a row was deleted
}

// Buttons and grid of one master list. The grid's keys Insert, Enter and Delete run the
// buttons' commands (only while the button is enabled); Esc asks the screen to close.
class MasterListPanel : public QWidget
{
    Q_OBJECT
public:
    struct Texts
    {
        QString title;   // shown above the buttons when not empty
        QString add = QStringLiteral("추가");
        QString change = QStringLiteral("수정");
        QString remove = QStringLiteral("삭제");
        QString addHint, changeHint, removeHint;
    };

    MasterListPanel(const MasterListDef &def, const Texts &texts, QWidget *parent = nullptr);

    MasterListDef &def() { return m_def; }
    QHBoxLayout *buttonRow() const { return m_buttonRow; }
    // Another grid key for the screen (goods: Space finds); replaces the key's default.
    void setKeyAction(int key, std::function<void()> action) { m_keyActions[key] = std::move(action); }

    QLabel *lblTitle = nullptr;
    QPushButton *btnAdd = nullptr;
    QPushButton *btnEdit = nullptr;
    QPushButton *btnDelete = nullptr;
    DbGrid *grid = nullptr;

public slots:
    void addRow();
    void changeRow();
    void deleteRow();
    // Runs the grid's key as the list does; false when the key is not one of the list's.
    bool gridKey(int key);

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void buildLayout(const Texts &texts);
    void focusGrid();

    MasterListDef m_def;
    QHBoxLayout *m_buttonRow = nullptr;
    QHash<int, std::function<void()>> m_keyActions;
};

// A master-data screen of one list: the panel and a close button. Screens derive from it, fill
// the definition in their constructor and call setup().
class TMasterListForm : public QDialog
{
    Q_OBJECT
public:
    explicit TMasterListForm(QWidget *parent = nullptr);

    MasterListPanel *panel = nullptr;
    QPushButton *btnClose = nullptr;

protected:
    void setup(const QString &formName, const QString &caption, const MasterListDef &def,
               const MasterListPanel::Texts &texts, const QString &closeHint);
};
