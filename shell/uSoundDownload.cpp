#include "shell/uSoundDownload.h"
#include "common/AppPaths.h"
#include "common/CommonUtils.h"
#include "common/Dialogs.h"
#include "common/ServerSettings.h"
#include "shell/MaintenanceDownload.h"
#include <QPushButton>

TFrmSoundDownload::TFrmSoundDownload(QWidget *owner)
    : TDownloadWindow({QStringLiteral("FrmSoundDownload"), QStringLiteral("음성 알림 파일 다운로드"), QSize(492, 361),
                       QStringLiteral("Transfer Complete."), true},
                      owner)
{
    setFixedSize(492, 361);
    btnDown = addCommandButton(QStringLiteral("내려받기"), QRect(337, 144, 113, 46));
    btnDown->setObjectName(QStringLiteral("btnDown"));
    connect(btnDown, &QPushButton::clicked, this, &TFrmSoundDownload::btnDownClick);
}

void TFrmSoundDownload::btnDownClick()
{
    setBusy(true);
    const HttpGet::Result r = MaintenanceDownload::replaceVoicePrompts(
        AppPaths::soundFolder(), GetTempFolder(), [this](const QString &name, const QString &target) {
            return fetch(ServerSettings::join(ServerSettings::soundBase(), name), target,
                         MaintenanceDownload::fileOptionsFor(name, false));
        });
    setBusy(false);
    if (!r.ok) {
        showFailure(r, MaintenanceDownload::genericFailureText());
        return;
    }
    Dlg::messageBox(QStringLiteral("받기가 완료 되었습니다"), QStringLiteral("Status Message"), Dlg::Ok);
    accept();
}
