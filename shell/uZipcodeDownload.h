#pragma once
#include "shell/DownloadWindow.h"

class QComboBox;
class QTabWidget;

// "우편번호 다운로드": fetches one province's road-name zip codes and replaces that province's
// rows of RoadZipcode with them (shell/RoadZipcodeImport.h). The archive is kept in the home
// folder when the import fails and removed after success.
class TFrmZipcodeDownload : public TDownloadWindow
{
    Q_OBJECT
public:
    explicit TFrmZipcodeDownload(QWidget *owner = nullptr);

    QTabWidget *PageControl = nullptr;
    QComboBox *cbSido = nullptr;
    QPushButton *btnDownload = nullptr; // "전송 받기"

    void btnDownloadClick();
    // The status line while the rows go in.
    static QString importingText(qint64 rows);
    static QString removingText();
    static QString unpackingText();
};
