#pragma once
#include "shell/DownloadWindow.h"

// "유틸리티 다운로드": fetches the update utility into the home folder, where the main window
// starts it from. Accepted only with its configured SHA-256; made executable after the check.
class TFrmDownload : public TDownloadWindow
{
    Q_OBJECT
public:
    explicit TFrmDownload(QWidget *owner = nullptr);

    QPushButton *btnDown = nullptr; // "전송 받기"

    void btnDownClick();
    static QString fileName() { return QStringLiteral("doriri.exe"); }
};
