#include "data/widgets/DbControls.h"
#include "data/DataSetModel.h"
#include "common/Dialogs.h"
#include "data/UserAction.h"
#include "common/IniFile.h"
#include "common/KorCodec.h"
#include "common/Money.h"
#include "common/widgets/SelectOnEntry.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QTabWidget>
#include <QValidator>

// ---- FieldLink ----

void FieldLink::setField(DataSet *ds, const QString &fieldName)
{
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    m_fieldName = fieldName;
    if (ds) {
        connect(ds, &DataSet::currentChanged, this, &FieldLink::refreshNeeded);
        connect(ds, &DataSet::stateChanged, this, &FieldLink::refreshNeeded);
        connect(ds, &DataSet::afterCancel, this, &FieldLink::refreshNeeded);
        connect(ds, &DataSet::afterInsert, this, &FieldLink::refreshNeeded);
        connect(ds, &DataSet::fieldChanged, this, [this](int index) {
            if (!m_writing && m_ds && m_ds->fieldIndex(m_fieldName) == index)
                emit refreshNeeded();
        });
    }
    emit refreshNeeded();
}

Field FieldLink::field() const
{
    if (!m_ds || !m_ds->active())
        return {};
    return Field(m_ds, m_ds->fieldIndex(m_fieldName));
}

bool FieldLink::canModify() const
{
    Field f = field();
    return f.isValid() && !f.info().readOnly && f.info().type != '+';
}

bool FieldLink::write(const QVariant &value)
{
    if (!canModify())
        return false;
    if (m_ds->state() == DataSet::dsBrowse)
        m_ds->edit();
    m_writing = true;
    try {
        field().setValue(value);
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    return true;
}

// ---- byte limit ----

namespace {
class ByteLimitValidator : public QValidator
{
public:
    ByteLimitValidator(int maxBytes, QObject *parent) : QValidator(parent), m_max(maxBytes) {}
    State validate(QString &input, int &) const override
    {
        return KorCodec::byteLength(input) <= m_max ? Acceptable : Invalid;
    }

private:
    int m_max;
};
} // namespace

void setByteLimit(QLineEdit *edit, int maxBytes)
{
    if (maxBytes > 0) {
        edit->setValidator(new ByteLimitValidator(maxBytes, edit));
        edit->setMaxLength(maxBytes);
    } else {
        edit->setValidator(nullptr);
    }
}

// ---- amount boxes ----

namespace {
class LoneZeroReplacer : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto *edit = qobject_cast<QLineEdit *>(o);
        const QString typed = static_cast<QKeyEvent *>(e)->text();
        const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
        if (edit && printable && !edit->isReadOnly() && edit->text() == QLatin1String("0"))
            edit->selectAll(); // the key then types over the zero
        return false;
    }
};
} // namespace

void replaceLoneZeroWhenTyping(QLineEdit *edit)
{
    edit->installEventFilter(new LoneZeroReplacer(edit));
}

QString shownValue(const Field &f)
{
    if (!f.isValid())
        return {};
    const QString formatted = f.displayText();
    const char type = f.info().type;
    if ((type != 'N' && type != 'I') || f.isNull())
        return formatted;
    const double v = f.asFloat();
    if (f.info().format.isEmpty())
        return Money::boxText(v); // never a float's own form ("9.999999989e+18", "30000")
    const auto shown = Money::parse(formatted, true);
    return shown && *shown == v ? formatted : Money::boxText(v);
}

QString typedValue(const Field &f)
{
    if (!f.isValid())
        return {};
    const char type = f.info().type;
    if ((type != 'N' && type != 'I') || f.isNull())
        return f.asString();
    return shownValue(f).remove(QLatin1Char(','));
}

namespace {
// While a box writes what the user chose, the data set entering edit mode must not show the
// old value in the box again: the box already shows the new one.
template <class F>
void writeGuardedImpl(bool &loading, F &&write)
{
    loading = true;
    try {
        write();
    } catch (const DbError &e) {
        // Nothing may escape a slot: the value stays unwritten and the user is told why.
        loading = false;
        ShowDbError(QStringLiteral("입력한 내용을 받지 못했습니다."), e);
        return;
    }
    loading = false;
}
} // namespace

// ---- DbEdit ----

DbEdit::DbEdit(QWidget *parent) : QLineEdit(parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::refreshNeeded, this, &DbEdit::refresh);
    connect(this, &QLineEdit::textEdited, this, &DbEdit::userEdited);
}

void DbEdit::setField(DataSet *ds, const QString &fieldName)
{
    m_link->setField(ds, fieldName);
    Field f = m_link->field();
    if (f.isValid() && (f.info().type == 'A'))
        setByteLimit(this, f.info().size);
    if (f.isValid() && (f.info().type == 'N' || f.info().type == 'I')) {
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (!m_zeroReplaced) {
            replaceLoneZeroWhenTyping(this);
            selectWholeOnEntry(this);
            m_zeroReplaced = true;
        }
    }
    disconnect(m_cancelled);
    if (ds) {
        ds->setEditCheck(m_link, [this] { checkTyped(); });
        m_cancelled = connect(ds, &DataSet::afterCancel, this, [this] {
            m_mistyped = false; // what was typed is given up with the row's changes
            refresh();
        });
    }
    refresh();
}

void DbEdit::refresh()
{
    if (m_loading)
        return;
    // The data set going into edit mode keeps a mistyped text; another row or another value of
    // the field replaces it.
    if (m_mistyped) {
        Field f = m_link->field();
        if (!f.isValid() || m_link->dataSet()->bookmark() != m_mistypedRow || f.value() != m_mistypedValue)
            m_mistyped = false;
    }
    showFocused();
}

void DbEdit::showFocused()
{
    setReadOnly(m_alwaysReadOnly || !m_link->canModify());
    if (m_mistyped)
        return; // the text stays for the user to mend; a post is refused meanwhile
    Field f = m_link->field();
    QString text;
    if (f.isValid()) {
        bool number = f.info().type == 'N' || f.info().type == 'I';
        if (number && m_formatted)
            text = hasFocus() ? typedValue(f) : shownValue(f);
        else
            text = f.asString();
    }
    if (text != this->text()) {
        m_loading = true;
        setTextKeepingWholeSelection(this, text); // a box just entered stays selected
        m_loading = false;
    }
}

void DbEdit::userEdited(const QString &text)
{
    if (m_loading)
        return;
    Field f = m_link->field();
    if (f.isValid() && (f.info().type == 'N' || f.info().type == 'I')) {
        try {
            DataSet::convertForField(f.info(), text);
        } catch (const DbError &) {
            // Not a number (or not yet): nothing is written, and no post passes while it stays.
            m_mistyped = true;
            m_mistypedRow = m_link->dataSet()->bookmark();
            m_mistypedValue = f.value();
            return;
        }
    }
    m_mistyped = false;
    m_loading = true;
    try {
        m_link->write(text);
    } catch (const DbError &e) {
        // Nothing may escape a slot: the value stays unwritten and the user is told why.
        m_loading = false;
        ShowDbError(QStringLiteral("입력한 내용을 받지 못했습니다."), e);
        return;
    }
    m_loading = false;
}

void DbEdit::checkTyped()
{
    Field f = m_link->field();
    if (!m_mistyped || !f.isValid())
        return;
    // The box comes into view (its tab page) and keeps the focus while the user is told.
    for (QWidget *w = this; w && w->parentWidget(); w = w->parentWidget())
        if (auto *pages = qobject_cast<QStackedWidget *>(w->parentWidget())) {
            if (auto *tabs = qobject_cast<QTabWidget *>(pages->parentWidget()))
                tabs->setCurrentWidget(w);
            else
                pages->setCurrentWidget(w);
        }
    setFocus();
    DataSet::convertForField(f.info(), text()); // throws the conversion error
    m_mistyped = false; // cannot happen: the text converts after all
}

void DbEdit::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    showFocused(); // amounts lose their separators while being typed in, and stay selected
}

void DbEdit::focusOutEvent(QFocusEvent *e)
{
    QLineEdit::focusOutEvent(e);
    showFocused();
}

// ---- DbComboBox ----

DbComboBox::DbComboBox(QWidget *parent) : QComboBox(parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::refreshNeeded, this, &DbComboBox::refresh);
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString &t) {
        if (!m_loading)
            writeGuardedImpl(m_loading, [&] { m_link->write(t); });
    });
}

void DbComboBox::setField(DataSet *ds, const QString &fieldName)
{
    m_link->setField(ds, fieldName);
    Field f = m_link->field();
    if (isEditable() && lineEdit() && f.isValid() && f.info().type == 'A')
        setByteLimit(lineEdit(), f.info().size);
    refresh();
}

void DbComboBox::refresh()
{
    if (m_loading)
        return;
    Field f = m_link->field();
    QString t = f.isValid() ? f.asString() : QString();
    m_loading = true;
    int i = findText(t);
    if (i >= 0)
        setCurrentIndex(i);
    else if (isEditable())
        setEditText(t);
    else
        setCurrentIndex(-1);
    m_loading = false;
}

// ---- DbMemo ----

DbMemo::DbMemo(QWidget *parent) : QPlainTextEdit(parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::refreshNeeded, this, &DbMemo::refresh);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            writeGuardedImpl(m_loading, [&] { m_link->write(toPlainText()); });
    });
}

void DbMemo::setField(DataSet *ds, const QString &fieldName)
{
    m_link->setField(ds, fieldName);
    refresh();
}

void DbMemo::refresh()
{
    if (m_loading)
        return;
    Field f = m_link->field();
    QString t = f.isValid() ? f.asString() : QString();
    if (t == toPlainText())
        return;
    m_loading = true;
    setPlainText(t);
    m_loading = false;
}

// ---- DbCheckBox ----

DbCheckBox::DbCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::refreshNeeded, this, &DbCheckBox::refresh);
    connect(this, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading)
            writeGuardedImpl(m_loading, [&] { m_link->write(on); });
    });
}

void DbCheckBox::setField(DataSet *ds, const QString &fieldName)
{
    m_link->setField(ds, fieldName);
    refresh();
}

void DbCheckBox::refresh()
{
    if (m_loading)
        return;
    Field f = m_link->field();
    m_loading = true;
    setChecked(f.isValid() && f.asBoolean());
    m_loading = false;
}

// ---- DbText ----

DbText::DbText(QWidget *parent) : QLabel(parent), m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::refreshNeeded, this, &DbText::refresh);
}

void DbText::setField(DataSet *ds, const QString &fieldName)
{
    m_link->setField(ds, fieldName);
    refresh();
}

void DbText::refresh()
{
    setText(shownValue(m_link->field()));
}

// ---- DbGrid ----

DbGrid::DbGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(true);
    connect(this, &QTableView::doubleClicked, this, &DbGrid::rowActivated);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (m_applyingWidths || !m_model || !m_ds)
            return;
        int f = m_model->fieldAt(logical);
        if (f >= 0)
            m_keptWidths.insert(m_ds->fieldInfo(f).name.toLower(), size);
    });
}

void DbGrid::setDataSet(DataSet *ds)
{
    if (m_ds)
        disconnect(m_ds, nullptr, this, nullptr);
    m_ds = ds;
    m_keptWidths.clear();
    delete m_model;
    m_model = new DataSetModel(ds, this);
    setModel(m_model);
    connect(ds, &DataSet::currentChanged, this, [this] { syncFromDataSet(); });
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_placeBeforeReset = {horizontalScrollBar()->value(), verticalScrollBar()->value()};
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        applyWidths();
        if (!m_model->keepingView()) {
            syncFromDataSet();
            return;
        }
        // Another desk's write: the rows are read again where the user has scrolled to.
        updateGeometries();
        syncFromDataSet(false);
        horizontalScrollBar()->setValue(m_placeBeforeReset.x());
        verticalScrollBar()->setValue(m_placeBeforeReset.y());
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &cur) {
        if (m_syncing || !m_ds || !cur.isValid() || cur.row() == m_syncedRow)
            return;
        // The grid already holds the row: go to it by its bookmark, no counting or skipping.
        qint64 bm = m_model->rowIdAt(cur.row());
        m_movingTo = cur.row();
        try {
            bool moved = bm && m_ds->gotoBookmark(bm);
            m_movingTo = -1;
            if (!moved)
                m_ds->moveToRecNo(cur.row());
            m_syncedRow = cur.row();
        } catch (const DbError &e) {
            // Another program holds the file: the grid goes back to the row the data set is on.
            m_movingTo = -1;
            m_syncedRow = -1;
            ReportReadFailure(e);
            QTimer::singleShot(0, this, [this] { syncFromDataSet(); });
        }
    });
    applyWidths();
    syncFromDataSet();
}

void DbGrid::setColumns(const QStringList &fieldNames)
{
    if (!m_model)
        return;
    m_model->setColumns(fieldNames);
}

void DbGrid::applyWidths()
{
    if (!m_model || !m_ds)
        return;
    // A column shows its title and the texts of its first rows whole. Without rows, it is as wide
    // as its field's characters written in digits, the widest of the usual characters (a date,
    // a code, an amount); Hangul takes two of the field's bytes and about two digits' width.
    const QFontMetrics cells = fontMetrics();
    const QFontMetrics titles = horizontalHeader()->fontMetrics();
    const int cellPad = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 8;
    const int titlePad = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this) + 12;
    const int measuredRows = std::min(m_model->rowCount(), 40);
    const int widestMeasured = 40 * cells.horizontalAdvance(QLatin1Char('0')); // a memo does not take the screen
    m_applyingWidths = true;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        int f = m_model->fieldAt(c);
        auto kept = m_keptWidths.constFind(m_ds->fieldInfo(f).name.toLower());
        if (kept != m_keptWidths.constEnd()) {
            setColumnWidth(c, *kept);
            continue;
        }
        const FieldInfo &fi = m_ds->fieldInfo(f);
        int chars = fi.width;
        if (chars <= 0)
            chars = fi.type == 'A' ? std::clamp(fi.size, 6, 20) : 10;
        int w = cells.horizontalAdvance(QString(chars, QLatin1Char('0'))) + cellPad;
        int measured = titles.horizontalAdvance(m_model->headerData(c, Qt::Horizontal).toString()) + titlePad;
        for (int r = 0; r < measuredRows; ++r)
            measured = std::max(measured, cells.horizontalAdvance(m_model->index(r, c).data().toString()) + cellPad);
        w = std::max(w, std::min(measured, std::max(w, widestMeasured)));
        setColumnWidth(c, w);
    }
    m_applyingWidths = false;
}

void DbGrid::syncFromDataSet(bool showRow)
{
    if (!m_ds || !m_model || !selectionModel())
        return;
    if (m_movingTo >= 0) { // the grid moved the data set itself: it knows the row
        m_syncedRow = m_movingTo;
        return;
    }
    m_syncing = true;
    int row = -1;
    try {
        row = m_ds->active() && m_ds->hasRow() ? m_model->currentRow() : -1;
    } catch (const DbError &e) {
        ReportReadFailure(e); // rows following another cursor could not be read: none is selected
    }
    m_syncedRow = row;
    if (row >= 0) {
        int col = std::max(0, currentIndex().column());
        QModelIndex idx = m_model->index(row, col);
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (showRow)
            scrollTo(idx);
    } else {
        selectionModel()->clearSelection();
    }
    m_syncing = false;
}

QString DbGrid::selectedFieldName() const
{
    if (!m_model || !m_ds)
        return {};
    int f = m_model->fieldAt(currentIndex().column());
    return f >= 0 ? m_ds->fieldInfo(f).name : QString();
}

void DbGrid::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        QTableView::keyPressEvent(e);
        return;
    default:
        e->ignore(); // the screen's own keys
    }
}

void DbGrid::saveLayout(IniFile &ini, const QString &section) const
{
    if (!m_model || !m_ds)
        return;
    QStringList order, widths;
    for (int v = 0; v < m_model->columnCount(); ++v) {
        int logical = horizontalHeader()->logicalIndex(v);
        order << m_ds->fieldInfo(m_model->fieldAt(logical)).name;
        widths << QString::number(columnWidth(logical));
    }
    ini.writeString(section, QStringLiteral("Columns"), order.join(QLatin1Char(';')));
    ini.writeString(section, QStringLiteral("Widths"), widths.join(QLatin1Char(';')));
}

void DbGrid::restoreLayout(const IniFile &ini, const QString &section)
{
    if (!m_model || !m_ds)
        return;
    QStringList order = ini.readString(section, QStringLiteral("Columns")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList widths = ini.readString(section, QStringLiteral("Widths")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Names the grid has no column for (a field the report hides, one gone from the result) are
    // passed over; the columns found take the places from the left in the saved order.
    int place = 0;
    for (int i = 0; i < order.size(); ++i) {
        int logical = m_model->columnOfField(order[i]);
        if (logical < 0)
            continue;
        horizontalHeader()->moveSection(horizontalHeader()->visualIndex(logical), place++);
        if (i < widths.size() && widths[i].toInt() > 0)
            setColumnWidth(logical, widths[i].toInt());
    }
}
