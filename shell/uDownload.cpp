#include "shell/uDownload.h"
#include "common/AppPaths.h"
#include "common/Dialogs.h"
#include "common/ServerSettings.h"
#include "shell/MaintenanceDownload.h"
#include <QPushButton>

TFrmDownload::TFrmDownload(QWidget *owner)
    : TDownloadWindow({QStringLiteral("FrmDownload"), QStringLiteral("유틸리티 다운로드"), QSize(491, 350),
                       QStringLiteral("내려받기 완료."), false},
                      owner)
{
    btnDown = new QPushButton(QStringLiteral("전송 받기"), this);
    btnDown->setObjectName(QStringLiteral("btnDown"));
    btnDown->setGeometry(305, 132, 145, 46);
    setCommandButton(btnDown);
    connect(btnDown, &QPushButton::clicked, this, &TFrmDownload::btnDownClick);
}

void TFrmDownload::btnDownClick()
{
    const HttpGet::Result r = fetch(ServerSettings::join(ServerSettings::downloadBase(), QStringLiteral("/upfile/") + fileName()),
                                    AppPaths::homeFile(fileName()), MaintenanceDownload::fileOptionsFor(fileName(), true));
    if (!r.ok) {
        showFailure(r, MaintenanceDownload::genericFailureText());
        return;
    }
    Dlg::messageBox(QStringLiteral("받기가  완료 되었습니다."), QStringLiteral("Status Message"), Dlg::Ok);
}
