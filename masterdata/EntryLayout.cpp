#include "masterdata/EntryLayout.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

void LayOutEntryDialog(QWidget *dialog, QLayout *fields, QPushButton *ok, QPushButton *cancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *box = new QVBoxLayout(dialog);
    box->addLayout(fields);
    box->addStretch(1);
    box->addLayout(buttons);
}
