#include "DbReadOnlyEdit.h"
#include "DbControls.h"

DbReadOnlyEdit::DbReadOnlyEdit(QWidget *parent) : QLineEdit(parent), m_link(new FieldLink(this))
{
    setReadOnly(true);
    connect(m_link, &FieldLink::refreshNeeded, this, &DbReadOnlyEdit::refresh);
}

void DbReadOnlyEdit::setField(DataSet *ds, const QString &fieldName)
{
    m_link->setField(ds, fieldName);
    refresh();
}

void DbReadOnlyEdit::refresh()
{
    Field f = m_link->field();
    QString t = f.isValid() ? f.displayText() : QString();
    if (t != text())
        setText(t);
}
