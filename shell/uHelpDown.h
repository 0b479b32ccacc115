#pragma once
#include "shell/DownloadWindow.h"

// "도움말 다운로드": fetches the help file into the home folder, where the help command opens it.
class TFrmHelpDown : public TDownloadWindow
{
    Q_OBJECT
public:
    explicit TFrmHelpDown(QWidget *owner = nullptr);

    QPushButton *btnDown = nullptr; // "내려받기"

    void btnDownClick();
    static QString fileName() { return QStringLiteral("vantorel.chm"); }
};
