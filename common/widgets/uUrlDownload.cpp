/*
 * Fetches one file while showing how far it got. The caller fills in the address, the target and
 * the kind; the download button then runs the whole transfer inside its click handler, while two
 * signals from the HTTP object drive the bar. Success closes the dialog as accepted; a failure
 * leaves it open after a message, so the user can try again.
 */
#include "common/widgets/uUrlDownload.h"
#include "common/Dialogs.h"
#include "common/HttpGet.h"
#include "common/KorFont.h"
#include "common/ServerSettings.h"
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <climits>

TFrmUrlDownLoad *FrmUrlDownLoad = nullptr;

TFrmUrlDownLoad::TFrmUrlDownLoad(QWidget *owner) : QDialog(owner)
{
    buildLayout();
}

TFrmUrlDownLoad::~TFrmUrlDownLoad()
{
    // Cleared only when it points to this dialog, so that another one registered meanwhile stays
    // known.
    if (FrmUrlDownLoad == this)
        FrmUrlDownLoad = nullptr;
}

void TFrmUrlDownLoad::buildLayout()
{
    setObjectName(QStringLiteral("FrmUrlDownLoad"));
    setWindowTitle(QStringLiteral("파일 내려 받기"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(399, 299);
    QFont f = KorFont::gulim(10);
    // The pixel size replaces the point size given above, which keeps the text in step with the
    // fixed pixel positions below.
    f.setPixelSize(13);
    setFont(f);

    const int statusHeight = 19;
    // Created first, so that the widgets made after it lie on top of the picture.
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setGeometry(0, 0, 399, 299 - statusHeight);
    Image->setScaledContents(true);

    Bevel = new QFrame(this);
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setFrameShadow(QFrame::Sunken);
    Bevel->setGeometry(48, 211, 336, 2);

    dspExplain = new QLabel(QStringLiteral("문자 발송 DLL 다운로드"), this);
    dspExplain->setObjectName(QStringLiteral("dspExplain"));
    dspExplain->setWordWrap(true);
    dspExplain->setAttribute(Qt::WA_TranslucentBackground);
    dspExplain->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    dspExplain->setGeometry(49, 224, 335, 299 - statusHeight - 224);

    btnDownload = new QPushButton(QStringLiteral("내려받기"), this);
    btnDownload->setObjectName(QStringLiteral("btnDownload"));
    btnDownload->setGeometry(149, 126, 100, 50);
    btnDownload->setDefault(true);
    connect(btnDownload, &QPushButton::clicked, this, &TFrmUrlDownLoad::btnDownloadClick);

    btnClose = new QPushButton(QStringLiteral("닫기"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(255, 126, 100, 50);
    connect(btnClose, &QPushButton::clicked, this, &TFrmUrlDownLoad::btnCloseClick);

    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setGeometry(0, 299 - statusHeight, 399, statusHeight);
    auto *pane = new QLabel(QStringLiteral("진행"), StatusBar);
    pane->setFixedWidth(65);
    pane->setAlignment(Qt::AlignCenter);
    StatusBar->addWidget(pane);
    Progressbar = new QProgressBar(StatusBar);
    Progressbar->setObjectName(QStringLiteral("Progressbar"));
    Progressbar->setTextVisible(false);
    // A range of 0 to 0 would make Qt show a busy bar instead of an empty one.
    Progressbar->setRange(0, 1); // nothing to show until a length is announced
    Progressbar->setValue(0);
    StatusBar->addWidget(Progressbar, 1);
}

void TFrmUrlDownLoad::IdHTTPWorkBegin(qint64 total)
{
    // Without a known length there is no scale, so the range stays as it is.
    if (total <= 0)
        return;
    m_total = total;
    // QProgressBar counts in int, so the range ends at INT_MAX; IdHTTPWork() scales its counts to
    // match.
    Progressbar->setRange(0, int(qMin<qint64>(total, INT_MAX)));
    Progressbar->setValue(0);
}

void TFrmUrlDownLoad::IdHTTPWork(qint64 count)
{
    if (m_total <= 0)
        return;
    // The bar counts in int; very large files are shown in proportion.
    qint64 shown = m_total > INT_MAX ? qint64(double(count) / double(m_total) * INT_MAX) : count;
    // Held to the maximum in case more bytes arrive than were announced.
    Progressbar->setValue(int(qBound(qint64(0), shown, qint64(Progressbar->maximum()))));
}

void TFrmUrlDownLoad::btnDownloadClick()
{
    // Local to one attempt: its connections end with it, so a second try does not move the bar
    // twice.
    HttpGet http;
    connect(&http, &HttpGet::workBegin, this, &TFrmUrlDownLoad::IdHTTPWorkBegin);
    connect(&http, &HttpGet::work, this, &TFrmUrlDownLoad::IdHTTPWork);

    HttpGet::FileOptions opt;
    // Plain data keeps the default options. For the other kinds a digest is demanded even when
    // none is found. The lookup uses the name without its folder: "files/a.dll" is looked up as
    // "a.dll".
    if (Kind != FileKind::Data) {
        opt.requireSha256 = true;
        opt.sha256 = Sha256.isEmpty() ? ServerSettings::sha256For(QFileInfo(TargetFileName).fileName()) : Sha256;
        opt.executable = Kind == FileKind::Program;
    }

    // Keeps both buttons from being used while the transfer runs, so neither starts a second
    // download or closes the dialog.
    btnDownload->setEnabled(false);
    btnClose->setEnabled(false);
    const HttpGet::Result r = http.download(QUrl(wwwURL), TargetFileName, opt);
    btnDownload->setEnabled(true);
    btnClose->setEnabled(true);

    if (r.ok) {
        accept();
        return;
    }
    // The same text is shown whatever the reason, a digest that did not match included.
    Dlg::messageBox(errorText(), QStringLiteral("오류"), Dlg::Ok, Dlg::Type::Warning);
}

void TFrmUrlDownLoad::btnCloseClick() { reject(); }
