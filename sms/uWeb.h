#pragma once
#include <QWidget>

class QLabel;
class QStatusBar;
class QToolButton;
class QUrl;
class QWebEngineView;
class TFormSize;

// The program's own browser window for the gateway's pages. It stays above other windows,
// keeps its place between runs ("vesksend.ini", section "FrmWeb") and goes away when closed:
// every page opened gets a window of its own.
class TFrmWeb : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmWeb(QWidget *owner = nullptr);

    void navigate(const QUrl &url);

    QToolButton *btnPre = nullptr, *btnStop = nullptr, *btnNext = nullptr, *btnRegresh = nullptr,
                *btnQuit = nullptr;
    QWebEngineView *WebBrowser = nullptr;
    QStatusBar *StatusBar = nullptr;
    TFormSize *FormSize = nullptr;

    void btnPreClick();
    void btnNextClick();
    void btnStopClick();
    void btnRegreshClick();
    void btnQuitClick();
    void WebBrowserStatusTextChange(const QString &text);

private:
    void buildLayout();
};
