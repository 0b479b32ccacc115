#pragma once
#include "shell/DownloadWindow.h"

// "음성 알림 파일 다운로드": fetches the seven check-in prompts and puts them in the sound folder
// of the home folder only when all of them arrived, so a failure keeps the old prompts.
class TFrmSoundDownload : public TDownloadWindow
{
    Q_OBJECT
public:
    explicit TFrmSoundDownload(QWidget *owner = nullptr);

    QPushButton *btnDown = nullptr; // "내려받기"

    void btnDownClick();
};
