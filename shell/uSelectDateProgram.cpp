#include "shell/uSelectDateProgram.h"
#include "data/widgets/DbControls.h"
#include "common/KorFont.h"
#include "common/widgets/OkCancelRow.h"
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

    lblInfo = new QLabel(QStringLiteral("현재기준 등록(유효)된 회원을 검색합니다. "), this);
    lblInfo->setObjectName(QStringLiteral("Label1"));
    auto *group = new QGroupBox(QStringLiteral("프로그램 선택"), this);
    gridPrograms = new DbGrid(group);
    gridPrograms->setObjectName(QStringLiteral("DBGrid1"));
    if (Dm && Dm->DbProgram) {
        gridPrograms->setDataSet(Dm->DbProgram);
        gridPrograms->setColumns({QStringLiteral("ProgramCode"), QStringLiteral("ProgramName"), QStringLiteral("Pay")});
    }
    gridPrograms->horizontalHeader()->setStretchLastSection(true);
    auto *inGroup = new QVBoxLayout(group);
    inGroup->addWidget(gridPrograms);

    auto *buttons = OkCancelRow(this, btnOk, btnCancel);
    auto *main = new QVBoxLayout(this);
    main->addWidget(lblInfo);
    main->addWidget(group, 1);
    main->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}
