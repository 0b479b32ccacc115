#include "shell/uDownload.h"
#include "common/Dialogs.h"
#include <QPushButton>

TFrmDownload::TFrmDownload(QWidget *owner)
    : TDownloadWindow({QStringLiteral("FrmDownload"), QStringLiteral("유틸리티 다운로드"), QSize(491, 350),
                       QStringLiteral("내려받기 완료."), false},
                      owner)
{
    btnDown = addCommandButton(QStringLiteral("전송 받기"), QRect(305, 132, 145, 46));
    btnDown->setObjectName(QStringLiteral("btnDown"));
    connect(btnDown, &QPushButton::clicked, this, &TFrmDownload::btnDownClick);
}

void TFrmDownload::btnDownClick()
{
    if (!fetchIntoHome(QStringLiteral("/upfile/") + fileName(), fileName(), true))
        return;
    Dlg::messageBox(QStringLiteral("받기가  완료 되었습니다."), QStringLiteral("Status Message"), Dlg::Ok);
}
