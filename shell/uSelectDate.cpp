#include "shell/uSelectDate.h"
#include "common/Clock.h"
#include "common/widgets/DateBox.h"
#include "common/KorFont.h"
#include "common/widgets/OkCancelRow.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSelectDate::TFrmSelectDate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSelectDate"));
    setWindowTitle(QStringLiteral("기간설정"));
    setFont(KorFont::gulim(10));

    auto *group = new QGroupBox(QStringLiteral("기간 선택"), this);
    sDate = new DateBox(group);
    eDate = new DateBox(group);
    auto *grid = new QGridLayout(group);
    grid->addWidget(sDate, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("부터"), group), 0, 1);
    grid->addWidget(eDate, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("까지"), group), 1, 1);

    auto *buttons = OkCancelRow(this, btnOk, btnCancel);
    btnOk->setDefault(true);
    auto *main = new QVBoxLayout(this);
    main->addWidget(group);
    main->addLayout(buttons);

    // The end of the period is asked first.
    setTabOrder(eDate, sDate);
    setTabOrder(sDate, btnOk);
    setTabOrder(btnOk, btnCancel);
    eDate->setFocus();

    connect(btnOk, &QPushButton::clicked, this, [this] {
        if (eDate->checkTyped() && sDate->checkTyped())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormActivate();
}

void TFrmSelectDate::FormActivate()
{
    const QDate today = Clock::today();
    const QDate first(today.year(), today.month(), 1);
    sDate->setDate(first);
    eDate->setDate(first.addDays(first.daysInMonth() - 1));
}
