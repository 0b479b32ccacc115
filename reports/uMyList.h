#pragma once
#include <QList>
#include <QString>
#include <QVariant>

// The analysis screen's range conditions, in the order they were added; one per column.
// Date: a text column whose stored values are dates ("yyyy-MM-dd"); Time and TimeSeconds: one
// whose values are times of day ("HH:mm", "HH:mm:ss").
enum class ColumnKind { Text, Number, Logical, Date, Time, TimeSeconds };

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
// ("2024-02-01", "20240201") as the stored "yyyy-MM-dd", times ("9:30", "0930") in the column's
// stored form, text with blanks trimmed. Returns false (and a Korean message) when a bound is
// not of the column's kind; a number, date or time bound left empty is refused too, as it would
// match nothing.
bool MakeRangeCondition(const QString &label, const QString &field, ColumnKind kind, const QString &lowText,
                        const QString &highText, TMyCollectionItem &out, QString *message);

// What is told of a bound typed into the range dialog: "" when it is one of the kind's.
QString RangeBoundRefusal(ColumnKind kind, const QString &typed);

// How a text column of a result compares, judged on its first filled values (up to sample):
// Date when most of them are in the stored date form and one at least is a real date (a lunar
// birthday "1979-02-30" is kept as entered and still sorts as a date), Time likewise for times
// of day, Text otherwise. odd is a filled value of a Date or Time column that is not in its
// form: such values compare as text, which the user is told.
class DataSet;
struct TextColumn
{
    ColumnKind kind = ColumnKind::Text;
    QString odd;
};
TextColumn KindOfTextColumn(DataSet &result, int field, int sample = 1000);
// What the user is told of such a value when a condition on the column is applied; "" for none.
QString OddValuesNote(const QString &label, const TextColumn &column);

// Replaces a condition on the same column (wherever it stands) or appends it.
void PutCondition(TMyCollection &list, const TMyCollectionItem &item);
