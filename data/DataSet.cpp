/*
 * Keeps one current row in memory and gives access to it through Field handles. Reads pass through
 * currentValue(), which calls sync() first; writes pass through setFieldValue(), which needs edit
 * or insert state and converts the value to the field's type. m_cur is the working row and m_saved
 * the copy that cancel() restores. The changing operations defined here, such as append() and
 * edit(), only raise an error. rowsChanged and currentChanged are held back while controls are
 * disabled and sent once at the end.
 */
#include "data/DataSet.h"
#include "common/FormatFloat.h"
#include "common/KorCodec.h"
#include "common/Money.h"
#include <cmath>

// ---- Field ----

const FieldInfo &Field::info() const
{
    // Static, so that an invalid handle can still return a reference.
    static const FieldInfo none;
    return isValid() ? m_ds->fieldInfo(m_index) : none;
}

QVariant Field::value() const { return isValid() ? m_ds->currentValue(m_index) : QVariant(); }
bool Field::isNull() const { return value().isNull(); }

QString Field::asString() const
{
    QVariant v = value();
    if (v.isNull())
        return {};
    switch (info().type) {
    case 'N':
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads as "0.3".
        return QString::number(v.toDouble(), 'g', 15);
    case 'L':
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', 15);
        return v.toString();
    }
}

double Field::asFloat() const
{
    QVariant v = value();
    if (v.isNull())
        return 0;
    // Text that is no number reads as 0 and raises no error.
    bool ok = false;
    double d = v.toDouble(&ok);
    return ok ? d : 0;
}

int Field::asInteger() const
{
    QVariant v = value();
    if (v.isNull())
        return 0;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (v.typeId() == QMetaType::Double)
        return int(std::llround(v.toDouble()));
    bool ok = false;
    qint64 i = v.toLongLong(&ok);
    // Text with a fraction fails as a whole number, so "12.6" is read as a double and rounds to
    // 13.
    if (!ok)
        i = qint64(std::llround(v.toString().trimmed().toDouble(&ok)));
    return ok ? int(i) : 0;
}

bool Field::asBoolean() const
{
    QVariant v = value();
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
    }
    return v.toLongLong() != 0;
}

QString Field::displayText() const { return isValid() ? DataSet::formatValue(info(), value()) : QString(); }

// Reading an invalid handle gives null, but writing to one throws, so a misspelt field name cannot
// lose a value silently.
void Field::setValue(const QVariant &v)
{
    if (!isValid())
        throw DbError(QStringLiteral("Field not found"));
    m_ds->setFieldValue(m_index, v);
}

// ---- DataSet ----

DataSet::DataSet(QObject *parent) : QObject(parent) {}
DataSet::~DataSet() = default;

int DataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < int(m_fields.size()); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Field DataSet::fieldByName(const QString &name)
{
    int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return Field(this, i);
}

// An unknown name gives a handle with index -1 instead of the error that fieldByName() throws.
Field DataSet::findField(const QString &name) { return Field(this, fieldIndex(name)); }

QStringList DataSet::fieldNames() const
{
    QStringList out;
    for (const auto &f : m_fields)
        out << f.name;
    return out;
}

QVariant DataSet::currentValue(int i) const
{
    sync();
    if (i < 0 || i >= m_cur.size())
        return {};
    return m_cur[i];
}

// Blank input becomes null for every type, so an empty string is never kept. Text that is not a
// number throws, with the field's label in the message or its name when it has none.
QVariant DataSet::convertForField(const FieldInfo &f, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (f.type) {
    case 'N': {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return {};
            // Digits, separators, a sign and a decimal point only: no exponents, inf or nan.
            const std::optional<double> d = Money::parse(s, true);
            if (!d)
                throw DbError(Money::notANumberMessage(v.toString(), f.label.isEmpty() ? f.name : f.label));
            return *d;
        }
        return v.toDouble();
    }
    case 'I':
    case '+': {
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            if (s.isEmpty())
                return {};
            const std::optional<qint64> i = Money::parseWhole(s);
            // parseWhole() delivers 64 bits, so the 32-bit range is checked here: 2147483648 is
            // refused.
            if (!i || *i < INT32_MIN || *i > INT32_MAX)
                throw DbError(Money::notANumberMessage(v.toString(), f.label.isEmpty() ? f.name : f.label, true));
            return *i;
        }
        if (v.typeId() == QMetaType::Double)
            return qint64(std::llround(v.toDouble()));
        return v.toLongLong();
    }
    case 'L':
        if (v.typeId() == QMetaType::QString) {
            QString s = v.toString().trimmed();
            if (s.isEmpty())
                return {};
            return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
        }
        return v.toBool();
    default: {
        QString s = v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 15) : v.toString();
        if (s.isEmpty())
            return {};
        // As a fixed-size text field keeps only its size; a character takes at most two bytes
        // of the code page, so shorter text is left as it is without encoding it.
        if (f.type == 'A' && f.size > 0 && s.size() * 2 > f.size)
            s = KorCodec::truncate(s, f.size);
        return s;
    }
    }
}

QString DataSet::formatValue(const FieldInfo &f, const QVariant &v)
{
    if (v.isNull())
        return {};
    if (f.type == 'L')
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    bool numeric = f.type == 'N' || f.type == 'I' || f.type == '+' || v.typeId() == QMetaType::Double
                   || v.typeId() == QMetaType::LongLong;
    // A number held in a text or memo field skips the number format and is shown as plain text.
    if (numeric && f.type != 'A' && f.type != 'M') {
        if (!f.format.isEmpty())
            return FormatFloat(f.format, v.toDouble());
        return QString::number(v.toDouble(), 'g', 15);
    }
    return v.toString();
}

void DataSet::notEditing() const
{
    throw DbError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
}

void DataSet::setFieldValue(int i, const QVariant &v)
{
    if (!editing())
        notEditing();
    if (i < 0 || i >= m_cur.size())
        throw DbError(QStringLiteral("Field index out of range"));
    const FieldInfo &f = m_fields[i];
    // Autoincrement fields are refused in insert state as well.
    if (f.type == '+' || f.readOnly)
        throw DbError(QStringLiteral("'%1' 항목은 고칠 수 없습니다.").arg(f.label.isEmpty() ? f.name : f.label));
    QVariant nv = convertForField(f, v);
    // The null state is compared besides the value, so a change between null and a real value
    // still counts. An equal value sets no modified flag and sends no signal.
    if (nv == m_cur[i] && nv.isNull() == m_cur[i].isNull())
        return;
    m_cur[i] = nv;
    m_modified = true;
    emit fieldChanged(i);
}

void DataSet::close()
{
    if (m_state == dsInactive)
        return;
    if (editing())
        cancel();
    // Clearing comes before the signals below, so their listeners already find no current row.
    clearCurrent();
    m_state = dsInactive;
    emit stateChanged();
    emit afterClose();
    notifyRows();
}

void DataSet::moveBy(int n)
{
    sync();
    // Stops at either end of the data, even when steps are left.
    for (; n > 0 && !m_eof; --n)
        next();
    for (; n < 0 && !m_bof; ++n)
        prior();
}

void DataSet::append() { throw DbError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(objectName())); }
void DataSet::edit() { append(); }
void DataSet::post() { if (editing()) append(); }
void DataSet::cancel()
{
    if (!editing())
        return;
    bool wasInsert = m_state == dsInsert;
    m_cur = m_saved;
    m_modified = false;
    // An insert started without a row has nothing saved, so cancelling it leaves no current row.
    if (wasInsert && m_saved.isEmpty())
        m_hasRow = false;
    setState(dsBrowse);
    emit afterCancel();
    notifyCurrent();
}
void DataSet::deleteRecord() { append(); }

void DataSet::setEditCheck(QObject *owner, std::function<void()> check)
{
    // Each owner has one check; setting it again replaces the earlier one.
    for (auto &c : m_editChecks)
        if (c.first == owner) {
            c.second = std::move(check);
            return;
        }
    m_editChecks.emplace_back(owner, std::move(check));
}

void DataSet::runEditChecks()
{
    std::erase_if(m_editChecks, [](const auto &c) { return c.first.isNull(); });
    const auto checks = m_editChecks; // a check may show a box, and boxes may come and go meanwhile
    // The owner is tested again because an earlier check in this loop may have destroyed it.
    for (const auto &c : checks)
        if (c.first)
            c.second();
}

QVector<int> DataSet::pendingFields()
{
    QVector<int> out;
    sync();
    if (!editing())
        return out;
    // Runs before the comparison, so values the checks write into the row are counted too.
    runEditChecks();
    for (int i = 0; i < int(m_fields.size()); ++i) {
        const bool key = m_fields[i].type == '+';
        // An insert returns every field except a key that is still null. An edit leaves out the
        // key and returns only fields that differ from m_saved in value or null state.
        if (m_state == dsInsert ? key && m_cur[i].isNull()
                                : key || (m_cur[i] == m_saved.value(i) && m_cur[i].isNull() == m_saved.value(i).isNull()))
            continue;
        out << i;
    }
    return out;
}

void DataSet::checkBrowseMode()
{
    if (editing())
        post();
}

void DataSet::disableControls() { ++m_disableCount; }

void DataSet::enableControls()
{
    // Calls nest: after two disableControls() only the second enableControls() sends what is
    // pending. A surplus call does nothing.
    if (m_disableCount > 0 && --m_disableCount == 0) {
        if (m_pendingRows)
            emit rowsChanged();
        if (m_pendingRows || m_pendingCurrent)
            emit currentChanged();
        m_pendingRows = m_pendingCurrent = false;
    }
}

void DataSet::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

// Does not touch m_eof and m_bof; the caller has to set them.
void DataSet::setCurrent(const Row &row)
{
    m_cur = row.values;
    m_rowid = row.rowid;
    m_hasRow = true;
}

void DataSet::clearCurrent()
{
    // The row keeps one null per field, so field indexes stay in range without a record.
    m_cur = QVector<QVariant>(int(m_fields.size()));
    m_rowid = 0;
    m_hasRow = false;
    m_eof = m_bof = true;
}

void DataSet::notifyRows()
{
    if (m_disableCount > 0) {
        m_pendingRows = true;
        return;
    }
    emit rowsChanged();
    emit currentChanged();
}

void DataSet::notifyCurrent()
{
    if (m_disableCount > 0) {
        m_pendingCurrent = true;
        return;
    }
    emit currentChanged();
}

void DataSet::doAfterScroll()
{
    // Sent even while controls are disabled; only currentChanged waits.
    emit afterScroll();
    notifyCurrent();
}
