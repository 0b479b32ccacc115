#include "shell/uHelpDown.h"
#include "common/Dialogs.h"
#include <QPushButton>

TFrmHelpDown::TFrmHelpDown(QWidget *owner)
    : TDownloadWindow({QStringLiteral("FrmHelpDown"), QStringLiteral("도움말 다운로드"), QSize(489, 355),
                       QStringLiteral("Transfer Complete."), true},
                      owner)
{
    btnDown = addCommandButton(QStringLiteral("내려받기"), QRect(337, 144, 113, 46));
    btnDown->setObjectName(QStringLiteral("btnDown"));
    connect(btnDown, &QPushButton::clicked, this, &TFrmHelpDown::btnDownClick);
}

void TFrmHelpDown::btnDownClick()
{
    if (!fetchIntoHome(QStringLiteral("/help/") + fileName(), fileName(), false))
        return;
    Dlg::messageBox(QStringLiteral("받기가  완료 되었습니다."), QStringLiteral("Status Message"), Dlg::Ok);
    accept();
}
