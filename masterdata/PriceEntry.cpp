/*
 * Builds the three bound boxes over the table's current row, lays them out with the caller's
 * labels and hands the two editable ones to the key handling. The price box is also registered as
 * an amount box under the label it shows.
 */
#include "masterdata/PriceEntry.h"
#include "data/widgets/DbControls.h"
#include "data/Table.h"
#include "masterdata/DbReadOnlyEdit.h"
#include "masterdata/EntryKeys.h"
#include "masterdata/EntryLayout.h"
#include <QFormLayout>
#include <QPushButton>

TPriceEntryDialog::TPriceEntryDialog(Table *table, const Fields &fields, QWidget *parent)
    : TMasterEntryDialog(parent)
{
    // Created in tab order.
    codeEdit = new DbReadOnlyEdit(this);
    codeEdit->setField(table, fields.code);
    codeEdit->setFocusPolicy(Qt::NoFocus); // skipped by Tab and Enter
    nameEdit = new DbEdit(this);
    nameEdit->setField(table, fields.name);
    nameEdit->setAttribute(Qt::WA_InputMethodEnabled);
    priceEdit = new DbEdit(this);
    priceEdit->setField(table, fields.price);
    // The buttons come after the boxes, so that Tab reaches them last.
    createButtons();
    btnOk->setDefault(true);

    auto *form = new QFormLayout;
    form->addRow(fields.codeLabel, codeEdit);
    form->addRow(fields.nameLabel, nameEdit);
    form->addRow(fields.priceLabel, priceEdit);
    LayOutEntryDialog(this, form, btnOk, btnCancel);

    // The code box is not registered: it takes no focus.
    m_keys->add(nameEdit, EntryKeys::All);
    m_keys->add(priceEdit, EntryKeys::All);
    addAmountBox(priceEdit, fields.priceLabel);
    resize(300, 160);
}
