#include "shell/uSelecetVisitDelete.h"
#include "common/widgets/DateBox.h"
#include "common/KorFont.h"
#include "common/widgets/OkCancelRow.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSelecetVisitDelete::TFrmSelecetVisitDelete(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSelecetVisitDelete"));
    setWindowTitle(QStringLiteral("자료 삭제 "));
    setFont(KorFont::gulim(10));

    auto *group = new QGroupBox(QStringLiteral("기간 선택"), this);
    StartDate = new DateBox(group, true);
    EndDate = new DateBox(group, true);
    auto *row = new QHBoxLayout(group);
    row->addWidget(StartDate);
    row->addWidget(new QLabel(QStringLiteral("~"), group));
    row->addWidget(EndDate);

    auto *buttons = OkCancelRow(this, btnOk, btnCancel);
    btnOk->setDefault(true);
    auto *main = new QVBoxLayout(this);
    main->addWidget(group);
    main->addLayout(buttons);

    // "적용" only with two real dates: an empty box would make the period mean nothing.
    auto both = [this] { btnOk->setEnabled(!StartDate->isEmpty() && !EndDate->isEmpty()); };
    connect(StartDate, &QLineEdit::textChanged, this, both);
    connect(EndDate, &QLineEdit::textChanged, this, both);
    both();
    // A text that is no date is said, not read as some other period.
    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (StartDate->checkTyped() && EndDate->checkTyped())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}
