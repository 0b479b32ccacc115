#include "shell/SingleRowEdit.h"
#include "data/ChangedColumns.h"
#include "data/SqliteDb.h"
#include "data/Table.h"
#include "common/widgets/OkCancelRow.h"
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QVector<QVariant> EditSingleRow(Table *table)
{
    if (table->isEmpty())
        table->append();
    else
        table->edit();
    QVector<QVariant> opened;
    for (int i = 0; i < table->fieldCount(); ++i)
        opened << table->currentValue(i);
    return opened;
}

qint64 PostSingleRow(Table *table, const QVector<QVariant> &opened)
{
    const bool appended = table->state() == DataSet::dsInsert;
    table->post(); // the boxes' checks run here
    const qint64 mine = table->bookmark();
    if (!appended)
        return mine;
    SqliteDb &db = *table->database();
    const QVariant stored = db.scalar(
        QStringLiteral("SELECT rowid FROM %1 WHERE rowid <> ? ORDER BY rowid LIMIT 1").arg(table->quotedTable()), {mine});
    if (!stored.isValid())
        return mine;
    ChangedColumns columns;
    for (int i = 0; i < table->fieldCount(); ++i)
        if (table->fieldInfo(i).type != '+')
            columns.add(table->fieldInfo(i).name, table->currentValue(i), opened.value(i));
    columns.updateRow(*table, stored.toLongLong());
    db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table->quotedTable()), {mine});
    return stored.toLongLong();
}

QBoxLayout *SingleRowButtons(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    QBoxLayout *row = OkCancelRow(dialog, ok, cancel);
    ok->setObjectName(QStringLiteral("btnOk"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {ok, cancel}) {
        b->setAutoDefault(false); // Enter in a box moves between the boxes
        pressOnEnter(b);
    }
    return row;
}
