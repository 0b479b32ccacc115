#pragma once
#include <QByteArray>
#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

// Downloads one file over HTTP into a given file name, with a progress bar. The caller sets
// wwwURL, TargetFileName and the explanation (dspExplain), shows the dialog modally and frees
// it: Accepted after a successful download, Rejected when closed without one.
//
// Files that will be run or loaded (Kind Program or Library) are accepted only when their
// SHA-256 matches: Sha256 when the caller sets it, else the digest configured under the target's
// file name in [SHA256] of "Vantorel.ini" (ServerSettings). Without a digest such a download
// fails like any other. A program is made executable only after the check.
class TFrmUrlDownLoad : public QDialog
{
    Q_OBJECT
public:
    enum class FileKind { Data, Library, Program };

    explicit TFrmUrlDownLoad(QWidget *owner = nullptr);
    ~TFrmUrlDownLoad() override;

    QString wwwURL;
    QString TargetFileName; // a relative name is taken against the current folder
    FileKind Kind = FileKind::Data;
    QByteArray Sha256;

    QLabel *Image = nullptr;
    QFrame *Bevel = nullptr;
    QLabel *dspExplain = nullptr;
    QPushButton *btnDownload = nullptr;
    QPushButton *btnClose = nullptr;
    QStatusBar *StatusBar = nullptr;
    QProgressBar *Progressbar = nullptr;

    void btnDownloadClick();
    void btnCloseClick();
    void IdHTTPWorkBegin(qint64 total);
    void IdHTTPWork(qint64 count);

    static QString errorText() { return QStringLiteral("서버에 파일이 없거나\r\n인터넷에 연결할 수 없습니다."); }

private:
    void buildLayout();
    qint64 m_total = 0;
};

// The dialog while a caller has it open (callers set and clear it).
extern TFrmUrlDownLoad *FrmUrlDownLoad;
