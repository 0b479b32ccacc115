#pragma once
#include "data/DataSet.h"
#include <QCheckBox>
#include <QHash>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPoint>
#include <QPointer>
#include <QTableView>

class DataSetModel;
class IniFile;

// Data-aware controls: each shows one field of a data set's current row and, when the user
// changes it, puts the data set into edit mode and writes the field, as the desk's bound edit
// boxes always did. Text boxes refuse typing past the field's size in code-page bytes.

// The link between one control and one field; the controls below own one each.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    explicit FieldLink(QObject *parent = nullptr) : QObject(parent) {}
    void setField(DataSet *ds, const QString &fieldName);
    DataSet *dataSet() const { return m_ds; }
    QString fieldName() const { return m_fieldName; }
    Field field() const;
    bool canModify() const;
    // Writes a value typed by the user: enters edit mode when browsing (an empty data set gets
    // a new row). Returns false when the field cannot be written.
    bool write(const QVariant &value);

signals:
    void refreshNeeded(); // the current row, the state or the field changed: show it again

private:
    QPointer<DataSet> m_ds;
    QString m_fieldName;
    bool m_writing = false;
};

class DbEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DbEdit(QWidget *parent = nullptr);
    void setField(DataSet *ds, const QString &fieldName);
    FieldLink *link() const { return m_link; }
    // Amount boxes show their display format and drop the separators while being typed in.
    void setShowFormatted(bool on) { m_formatted = on; refresh(); }
    // Keeps the box read-only whatever the field allows: a box a screen shows but never lets
    // anyone type into, or one the operator's rights close.
    void setAlwaysReadOnly(bool on) { m_alwaysReadOnly = on; refresh(); }

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void refresh();     // the field changed: show it (typed text that was no number is dropped)
    void showFocused(); // the focus came or went: amounts change their look unless mistyped
    void userEdited(const QString &text);
    void checkTyped();  // before a post: a text that is no number stops it
    FieldLink *m_link;
    bool m_mistyped = false; // the text is not a value of the number field, which kept its old value
    qint64 m_mistypedRow = 0;   // the row and the field's value when it was mistyped
    QVariant m_mistypedValue;
    QMetaObject::Connection m_cancelled;
    bool m_formatted = true;
    bool m_loading = false;
    bool m_alwaysReadOnly = false;
    bool m_zeroReplaced = false;
};

class DbComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DbComboBox(QWidget *parent = nullptr);
    void setField(DataSet *ds, const QString &fieldName);
    FieldLink *link() const { return m_link; }

private:
    void refresh();
    FieldLink *m_link;
    bool m_loading = false;
};

class DbMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit DbMemo(QWidget *parent = nullptr);
    void setField(DataSet *ds, const QString &fieldName);
    FieldLink *link() const { return m_link; }

private:
    void refresh();
    FieldLink *m_link;
    bool m_loading = false;
};

class DbCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit DbCheckBox(const QString &text, QWidget *parent = nullptr);
    void setField(DataSet *ds, const QString &fieldName);
    FieldLink *link() const { return m_link; }

private:
    void refresh();
    FieldLink *m_link;
    bool m_loading = false;
};

// Shows a field's display text, read-only.
class DbText : public QLabel
{
    Q_OBJECT
public:
    explicit DbText(QWidget *parent = nullptr);
    void setField(DataSet *ds, const QString &fieldName);

private:
    void refresh();
    FieldLink *m_link;
};

// A read-only grid with whole-row selection over a data set; the selected row is the data set's
// current row both ways. It handles only moving keys itself: every other key (function keys,
// Enter, Space, digits, Insert, Delete) goes on to the screen that holds it.
class DbGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DbGrid(QWidget *parent = nullptr);
    void setDataSet(DataSet *ds);
    DataSet *dataSet() const { return m_ds; }
    DataSetModel *dataModel() const { return m_model; }
    void setColumns(const QStringList &fieldNames);
    QString selectedFieldName() const; // field of the current column

    // Column order and widths kept in an ini section.
    void saveLayout(IniFile &ini, const QString &section) const;
    void restoreLayout(const IniFile &ini, const QString &section);

signals:
    void rowActivated(); // double click

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    // Selects the data set's current row, scrolled into view unless showRow is false.
    void syncFromDataSet(bool showRow = true);
    void applyWidths();
    QPointer<DataSet> m_ds;
    DataSetModel *m_model = nullptr;
    bool m_syncing = false;
    int m_syncedRow = -1; // the data set's row as the grid last showed it
    int m_movingTo = -1;  // set while the grid itself moves the data set
    // Widths given by the user or a restored layout, by field name: the rows changing (a reset
    // of the model) must not put the columns back to their default widths.
    QHash<QString, int> m_keptWidths;
    bool m_applyingWidths = false;
    QPoint m_placeBeforeReset; // the scroll bars' values when the rows were last read again
};

// Limits a line edit to a number of code-page bytes.
void setByteLimit(QLineEdit *edit, int maxBytes);

// An amount box that holds only "0" is replaced by what the user types into it, rather than
// the typing going after the zero ("0500000"). Bound number boxes do this by themselves.
void replaceLoneZeroWhenTyping(QLineEdit *edit);

// A field's value as a box shows it: the field's display format, unless that would show another
// number than the one stored (decimals the format drops): then separators and the decimals.
QString shownValue(const Field &f);
// The same value as a box shows it while it is typed in: no separators, never an exponent.
QString typedValue(const Field &f);
