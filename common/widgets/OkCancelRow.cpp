#include "common/widgets/OkCancelRow.h"
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout *OkCancelRow(QWidget *parent, QPushButton *&ok, QPushButton *&cancel)
{
    ok = new QPushButton(QStringLiteral("적용"), parent);
    cancel = new QPushButton(QStringLiteral("취소"), parent);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
