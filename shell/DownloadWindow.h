#pragma once
#include "common/HttpGet.h"
#include <QDateTime>
#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;

// What the four maintenance download windows share: the background, the transfer log
// (DebugListBox), the progress bar, the status bar ("상태" and a free panel) and one HTTP client
// for every download started from the window. While a transfer runs the download button is
// disabled and the window cannot be closed.
class TDownloadWindow : public QDialog
{
    Q_OBJECT
public:
    struct Look
    {
        QString objectName;
        QString caption;
        QSize clientSize;
        QString endText;       // shown when a transfer ended whole and checked
        bool showSpeed = false; // progress and speed line while receiving
    };

    TDownloadWindow(const Look &look, QWidget *owner);

    QLabel *Image = nullptr;
    QListWidget *DebugListBox = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QStatusBar *StatusBar = nullptr;
    QLabel *StatusText = nullptr; // the second panel

    bool busy() const { return m_busy; }
    // The status line after a transfer that failed.
    static QString failedText() { return QStringLiteral("내려받기 실패."); }

    void IdHTTPStatus(const QString &text);
    void IdHTTPWorkBegin(qint64 total);
    void IdHTTPWork(qint64 done);
    void IdHTTPWorkEnd();

    void reject() override; // not while a transfer runs

protected:
    // One download into target; the button stays disabled meanwhile.
    HttpGet::Result fetch(const QUrl &url, const QString &target, const HttpGet::FileOptions &options);
    // Marks a run of several transfers (the button stays disabled between them).
    void setBusy(bool busy);
    // The failure box of a download (a redirect or the window's own text).
    void showFailure(const HttpGet::Result &result, const QString &otherText);
    // Fetches serverPath of the download server into the home folder as fileName; a failure
    // shows genericFailureText's box. Code that will be run needs its configured digest.
    bool fetchIntoHome(const QString &serverPath, const QString &fileName, bool runnable);
    // The window's one command button; disabled while a transfer runs.
    QPushButton *addCommandButton(const QString &caption, const QRect &geometry, QWidget *parent = nullptr);
    void closeEvent(QCloseEvent *e) override;

private:
    Look m_look;
    HttpGet m_http;
    QPushButton *m_button = nullptr;
    bool m_busy = false;
    QDateTime m_start;
    qint64 m_total = 0;
};
