#pragma once
#include "data/DbError.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

class SqliteDb;
class DataSet;

// What a column is: storage letter as in the catalogue ('A','N','I','L','+','M'), size in
// code-page bytes for text, and how grids show it.
struct FieldInfo
{
    QString name;
    char type = 'A';
    int size = 0;
    QString label;      // display label; the name when empty
    bool visible = true;
    int width = 0;      // display width in characters, 0 = default
    QString format;     // number display format (",0.;-,0.")
    bool readOnly = false;
};

// A handle on one column of a data set's current row, in the manner of a field object:
// null reads as "" / 0 / false, empty text is written as null.
class Field
{
public:
    Field() = default;
    Field(DataSet *ds, int index) : m_ds(ds), m_index(index) {}
    bool isValid() const { return m_ds && m_index >= 0; }
    int index() const { return m_index; }
    const FieldInfo &info() const;
    QString name() const { return info().name; }

    QVariant value() const;
    bool isNull() const;
    QString asString() const;
    double asFloat() const;
    int asInteger() const;
    bool asBoolean() const;
    QString displayText() const; // formatted as grids show it

    void setValue(const QVariant &v);
    void setAsString(const QString &s) { setValue(s); }
    void setAsFloat(double d) { setValue(d); }
    void setAsInteger(qint64 i) { setValue(i); }
    void setAsBoolean(bool b) { setValue(b); }
    void clear() { setValue(QVariant()); }

private:
    DataSet *m_ds = nullptr;
    int m_index = -1;
};

// The common part of tables and queries: state, the current row, navigation and the events
// the screens hook into.
class DataSet : public QObject
{
    Q_OBJECT
public:
    enum State { dsInactive, dsBrowse, dsEdit, dsInsert };
    struct Row { qint64 rowid = 0; QVector<QVariant> values; };

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    void setDatabase(SqliteDb *db) { m_db = db; }
    SqliteDb *database() const { return m_db; }

    virtual void open() = 0;
    virtual void close();
    void setActive(bool on) { on ? open() : close(); }
    // Call after changing the labels or visibility of fields of an open data set: grids then
    // build their columns again (a hidden field gets none).
    void notifyFieldsChanged() { emit fieldsChanged(); }
    bool active() const { return m_state != dsInactive; }
    State state() const { return m_state; }
    // A row appended or changed and not yet posted.
    bool editing() const { return m_state == dsInsert || m_state == dsEdit; }

    bool eof() const { sync(); return m_eof; }
    bool bof() const { sync(); return m_bof; }
    bool isEmpty() const { sync(); return !m_hasRow && m_state != dsInsert; }
    bool hasRow() const { sync(); return m_hasRow; }

    virtual void first() = 0;
    virtual void last() = 0;
    virtual void next() = 0;
    virtual void prior() = 0;
    void moveBy(int n);
    virtual int recordCount() = 0;
    virtual int recNo() = 0; // 0-based place of the current row in the order; -1 without one
    // Rows [offset, offset+count) in the current order, for grids.
    virtual std::vector<Row> fetchRows(int offset, int count) = 0;
    // Up to count rows just after (or just before, nearest first) a row read earlier; empty when
    // the data set cannot read by key (the caller then counts from an end).
    virtual std::vector<Row> fetchRowsBeside(const Row &anchor, bool after, int count)
    {
        (void)anchor; (void)after; (void)count;
        return {};
    }
    // Moves to the row at a place in the order (a grid click); false when out of range.
    virtual bool moveToRecNo(int recNo) = 0;

    int fieldCount() const { return int(m_fields.size()); }
    const FieldInfo &fieldInfo(int i) const { return m_fields[i]; }
    FieldInfo &fieldInfo(int i) { return m_fields[i]; }
    int fieldIndex(const QString &name) const; // case-insensitive, -1 when unknown
    Field fieldByName(const QString &name);    // throws DbError for an unknown name
    Field findField(const QString &name);      // invalid handle for an unknown name
    Field field(int i) { return Field(this, i); }
    QStringList fieldNames() const;

    QVariant currentValue(int i) const;
    virtual void setFieldValue(int i, const QVariant &v);

    virtual void append();
    void insert() { append(); }
    virtual void edit();
    virtual void post();
    virtual void cancel();
    virtual void deleteRecord();
    void checkBrowseMode(); // posts a pending edit or insert
    virtual void refresh() = 0;
    bool modified() const { return m_modified; }
    // The fields a save of the pending row writes, as a post writes them: every field of a new
    // row but an empty key, the changed ones of an edited row. The bound boxes hand in what they
    // hold first. None while not editing.
    QVector<int> pendingFields();
    // A field of a row in edit state as it was read when the edit began (null otherwise).
    QVariant valueAsRead(int i) const { return m_state == dsEdit ? m_saved.value(i) : QVariant(); }

    qint64 bookmark() const { sync(); return m_hasRow ? m_rowid : 0; }
    virtual bool gotoBookmark(qint64 bm) = 0;

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Boxes bound to the data set hand in what they hold before each post: a box whose text is
    // not a value of its field throws the conversion error (and takes the focus), so nothing
    // is written. One check per owner, dropped when the owner goes.
    void setEditCheck(QObject *owner, std::function<void()> check);

    // Handlers that may stop an operation by throwing (DbAbort stops it quietly).
    std::function<void(DataSet &)> beforePost, beforeDelete, beforeInsert, beforeEdit, beforeScroll;
    std::function<void(DataSet &)> onNewRecord; // fill defaults of a new row

    static QVariant convertForField(const FieldInfo &f, const QVariant &v);
    static QString formatValue(const FieldInfo &f, const QVariant &v);

signals:
    void afterOpen();
    void afterClose();
    void afterScroll();
    void afterInsert();
    void afterEdit();
    void afterPost();
    void afterCancel();
    void afterDelete();
    void stateChanged();
    void fieldChanged(int index);
    // For data-aware controls and detail tables; held back while controls are disabled.
    // rowsChanged: the set or order of rows may differ; currentChanged: another current row.
    void rowsChanged();
    void currentChanged();
    void fieldsChanged(); // labels or visibility of fields

protected:
    // A data set whose rows follow another one may put off reading them until its current row
    // is wanted (or the program is idle again): m_stale says so, catchUp() reads them.
    void sync() const
    {
        if (m_stale)
            const_cast<DataSet *>(this)->catchUp();
    }
    virtual void catchUp() { m_stale = false; }

    void setState(State s);
    void setCurrent(const Row &row);
    void clearCurrent();
    void notifyRows();
    void notifyCurrent();
    void doAfterScroll();
    [[noreturn]] void notEditing() const;
    void runEditChecks();

    SqliteDb *m_db = nullptr;
    State m_state = dsInactive;
    std::vector<FieldInfo> m_fields;
    QVector<QVariant> m_cur;   // current row (edit buffer while editing)
    QVector<QVariant> m_saved; // the row as read, to cancel an edit
    qint64 m_rowid = 0;
    bool m_hasRow = false;
    bool m_stale = false;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
    int m_disableCount = 0;
    bool m_pendingRows = false;
    bool m_pendingCurrent = false;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_editChecks;
};
