#include "shell/uDataRebuild.h"
#include "data/UserAction.h"
#include "data/DbError.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "data/ParadoxChange.h"
#include "data/uDm.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TFrmDataRebuild::TFrmDataRebuild(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("데이터 정리  실행"));
    setFont(KorFont::gulim(9));
    setFixedSize(431, 293);

    auto *picture = new QLabel(this);
    QPixmap pm(130, 200);
    pm.fill(QColor(230, 236, 244));
    {
        QPainter p(&pm);
        p.setPen(QPen(QColor(40, 90, 150), 3));
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QRect(25, 30 + i * 35, 80, 26)); // a stack of disks
    }
    picture->setPixmap(pm);

    lblStatus = new QLabel(QStringLiteral("데이터를 검사하고  정리 합니다"), this);
    lblStatus->setObjectName(QStringLiteral("Label1"));
    lblStatus->setWordWrap(true);
    Progressbar = new QProgressBar(this);
    Progressbar->setRange(0, 0);
    Progressbar->setValue(0);
    Progressbar->setRange(0, 100);
    btnOk = new QPushButton(QStringLiteral("정리"), this);
    btnCancel = new QPushButton(QStringLiteral("닫기"), this);

    auto *right = new QVBoxLayout;
    right->addStretch();
    right->addWidget(lblStatus);
    right->addWidget(Progressbar);
    right->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    right->addLayout(buttons);
    auto *main = new QHBoxLayout(this);
    main->addWidget(picture);
    main->addLayout(right, 1);

    connect(btnOk, &QPushButton::clicked, this, &TFrmDataRebuild::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmDataRebuild::btnCancelClick);
}

void TFrmDataRebuild::btnOkClick()
{
    btnOk->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = true;
    // The connection is released for the whole run, so nothing else can touch the file.
    bool reopen = Dm && Dm->isOpen();
    try {
        if (Dm)
            Dm->DataModuleClose();
        PackDataFolder(DataPath, [this](int index, int count) {
            Progressbar->setMaximum(std::max(0, count - 1));
            Progressbar->setValue(index);
            Progressbar->repaint();
        });
    } catch (const DbError &e) {
        ok = false;
        ShowDbError(QStringLiteral("자료를 정리하지 못했습니다."), e);
    }
    if (reopen && Dm) {
        try {
            Dm->DataModuleOpen();
        } catch (const DbError &e) {
            ShowDbError(QStringLiteral("자료를 다시 열지 못했습니다."), e);
        }
    }
    QApplication::restoreOverrideCursor();
    if (ok)
        lblStatus->setText(QStringLiteral("자료 정리가 완료 되었습니다."));
}
