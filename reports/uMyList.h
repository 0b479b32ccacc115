#pragma once
#include <QList>
#include <QString>
#include <QVariant>

// The analysis screen's range conditions, in the order they were added; one per column.
// Date: a text column whose stored values are dates ("yyyy-MM-dd").
enum class ColumnKind { Text, Number, Logical, Date };

class TMyCollectionItem
{
public:
    QString Name;        // display label of the column: the condition's key in the list
    QString Filter;      // the range test as statement text, with two markers
    QString FilterLabel; // as the screen lists it: ("10 <= 조건 <= 20")
    QVariant FilterLow;  // bound to the first marker
    QVariant FilterHigh; // bound to the second
    // The result column tested and how its bounds bind; the statement is built from these, after
    // the name is checked against the report's columns.
    QString FieldName;
    ColumnKind Kind = ColumnKind::Text;

    void AssignParameter(const QString &aName, const QString &aFilter, const QString &aFilterLabel,
                         const QVariant &low, const QVariant &high);
};

class TMyCollection
{
public:
    int count() const { return int(m_items.size()); }
    const TMyCollectionItem &at(int i) const { return m_items[i]; }
    TMyCollectionItem &GetItem(int i) { return m_items[i]; }
    void SetItem(int i, const TMyCollectionItem &item) { m_items[i] = item; }
    TMyCollectionItem &Add();
    TMyCollectionItem &AddParameter(const QString &aName, const QString &aFilter, const QString &aFilterLabel,
                                    const QVariant &low, const QVariant &high);
    void DeleteParameter(const QString &aName);
    int IndexOf(const QString &aName) const; // exact, case matters; -1 when absent
    void clear() { m_items.clear(); }

private:
    QList<TMyCollectionItem> m_items;
};

// "(Field >= :Low) AND (Field <= :High)" for a field and two marker names (with their colons).
QString RangeConditionText(const QString &field, const QString &lowMarker, const QString &highMarker);

// A condition on one column from the two typed bounds: numbers parsed as amounts ("1,200",
// "-5", "3.5"), logical values as true/false words or 1/0, dates in any form a date box takes
// ("2024-02-01", "20240201") as the stored "yyyy-MM-dd", text with blanks trimmed. Returns
// false (and a Korean message) when a bound is not of the column's kind; a number or date bound
// left empty is refused too, as it would match nothing.
bool MakeRangeCondition(const QString &label, const QString &field, ColumnKind kind, const QString &lowText,
                        const QString &highText, TMyCollectionItem &out, QString *message);

// Whether a text column of a result holds dates: every filled value among the first ones read
// (up to sample) is a stored date "yyyy-MM-dd", and there is at least one.
class DataSet;
bool ColumnHoldsDates(DataSet &result, int field, int sample = 1000);

// Replaces a condition on the same column (wherever it stands) or appends it.
void PutCondition(TMyCollection &list, const TMyCollectionItem &item);
