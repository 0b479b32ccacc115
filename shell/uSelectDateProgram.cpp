#include "shell/uSelectDateProgram.h"
#include "data/DbControls.h"
#include "common/KorFont.h"
#include "data/uDm.h"
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSelectDateProgram::TFrmSelectDateProgram(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSelectDateProgram"));
    setWindowTitle(QStringLiteral("프로그램 선택 "));
    setFont(KorFont::gulim(10));
    resize(420, 360);

    Label1 = new QLabel(QStringLiteral("현재기준 등록(유효)된 회원을 검색합니다. "), this);
    auto *group = new QGroupBox(QStringLiteral("프로그램 선택"), this);
    DBGrid1 = new DbGrid(group);
    if (Dm && Dm->DbProgram) {
        DBGrid1->setDataSet(Dm->DbProgram);
        DBGrid1->setColumns({QStringLiteral("ProgramCode"), QStringLiteral("ProgramName"), QStringLiteral("Pay")});
    }
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    auto *inGroup = new QVBoxLayout(group);
    inGroup->addWidget(DBGrid1);

    btnOk = new QPushButton(QStringLiteral("적용"), this);
    btnCancel = new QPushButton(QStringLiteral("취소"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *main = new QVBoxLayout(this);
    main->addWidget(Label1);
    main->addWidget(group, 1);
    main->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}
