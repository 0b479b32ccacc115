#include "StartWindow.h"
#include "uDataRebuild.h"
#include "uDm.h"
#include <QLabel>
#include <QMenuBar>

StartWindow::StartWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("반토렐"));
    resize(1024, 700);
    QMenu *tools = menuBar()->addMenu(QStringLiteral("관리"));
    tools->addAction(QStringLiteral("자료 정리"), this, &StartWindow::openDataRebuild);
    auto *info = new QLabel(this);
    info->setAlignment(Qt::AlignCenter);
    info->setText(QStringLiteral("데이터 폴더: %1").arg(DataPath));
    setCentralWidget(info);
}

void StartWindow::bringToFront()
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    qInfo("Vantorel: brought to the front");
}

void StartWindow::openDataRebuild()
{
    TFrmDataRebuild dlg(this);
    dlg.exec();
}
