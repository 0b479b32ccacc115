#include "shell/uHelpDown.h"
#include "common/AppPaths.h"
#include "common/Dialogs.h"
#include "common/ServerSettings.h"
#include "shell/MaintenanceDownload.h"
#include <QPushButton>

TFrmHelpDown::TFrmHelpDown(QWidget *owner)
    : TDownloadWindow({QStringLiteral("FrmHelpDown"), QStringLiteral("도움말 다운로드"), QSize(489, 355),
                       QStringLiteral("Transfer Complete."), true},
                      owner)
{
    btnDown = new QPushButton(QStringLiteral("내려받기"), this);
    btnDown->setObjectName(QStringLiteral("btnDown"));
    btnDown->setGeometry(337, 144, 113, 46);
    setCommandButton(btnDown);
    connect(btnDown, &QPushButton::clicked, this, &TFrmHelpDown::btnDownClick);
}

void TFrmHelpDown::btnDownClick()
{
    const HttpGet::Result r = fetch(ServerSettings::join(ServerSettings::downloadBase(), QStringLiteral("/help/") + fileName()),
                                    AppPaths::homeFile(fileName()), MaintenanceDownload::fileOptionsFor(fileName(), false));
    if (!r.ok) {
        showFailure(r, MaintenanceDownload::genericFailureText());
        return;
    }
    Dlg::messageBox(QStringLiteral("받기가  완료 되었습니다."), QStringLiteral("Status Message"), Dlg::Ok);
    accept();
}
