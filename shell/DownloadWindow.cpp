/*
 * Lays out the common download window and shows what its HTTP client reports. Signals from m_http
 * feed the log, the status line and the progress bar, while fetch wraps each transfer in the busy
 * state. That state disables the command button and makes reject and closeEvent refuse to close
 * the window. Derived windows add their button with addCommandButton and start transfers through
 * fetch or fetchIntoHome.
 */
#include "shell/DownloadWindow.h"
#include "common/AppPaths.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "common/ServerSettings.h"
#include "shell/MaintenanceDownload.h"
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <climits>

namespace {
constexpr int kStatusHeight = 19;
}

TDownloadWindow::TDownloadWindow(const Look &look, QWidget *owner) : QDialog(owner), m_look(look)
{
    setObjectName(look.objectName);
    setWindowTitle(look.caption);
    QFont f = KorFont::gulim(10);
    // A pixel size replaces the point size, keeping the text in step with the fixed pixel geometry
    // below.
    f.setPixelSize(13);
    setFont(f);
    setMinimumWidth(130);
    resize(look.clientSize);
    const int w = look.clientSize.width(), h = look.clientSize.height();

    // Created first so that the later siblings are stacked above the background.
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setGeometry(0, 0, w, h - kStatusHeight);
    Image->setScaledContents(true);

    DebugListBox = new QListWidget(this);
    DebugListBox->setObjectName(QStringLiteral("DebugListBox"));
    // Heights are measured up from the bottom. With h = 300 the list ends at 233, the bar runs
    // from 245 to 263 and the status bar starts at 281.
    DebugListBox->setGeometry(16, 16, 270, h - kStatusHeight - 64);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    ProgressBar->setGeometry(16, h - kStatusHeight - 36, w - 32, 18);
    // A range of 0 to 0 would make Qt show an endless busy animation, so an idle bar uses 0 to 1.
    ProgressBar->setRange(0, 1);
    ProgressBar->setValue(0);

    StatusBar = new QStatusBar(this);
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setGeometry(0, h - kStatusHeight, w, kStatusHeight);
    auto *state = new QLabel(QStringLiteral("상태"), StatusBar);
    state->setFixedWidth(50);
    state->setAlignment(Qt::AlignCenter);
    StatusBar->addWidget(state);
    StatusText = new QLabel(StatusBar);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    StatusBar->addWidget(StatusText, 1);

    m_http.setRawHeader("Content-Type", "text/html");
    connect(&m_http, &HttpGet::status, this, &TDownloadWindow::IdHTTPStatus);
    connect(&m_http, &HttpGet::workBegin, this, &TDownloadWindow::IdHTTPWorkBegin);
    connect(&m_http, &HttpGet::work, this, &TDownloadWindow::IdHTTPWork);
    connect(&m_http, &HttpGet::workEnd, this, &TDownloadWindow::IdHTTPWorkEnd);
}

void TDownloadWindow::IdHTTPStatus(const QString &text)
{
    DebugListBox->addItem(text);
    // Selecting the last row scrolls the newest message into view.
    DebugListBox->setCurrentRow(DebugListBox->count() - 1);
    StatusText->setText(text);
}

void TDownloadWindow::IdHTTPWorkBegin(qint64 total)
{
    if (!m_look.showSpeed)
        return;
    m_start = Clock::currentDateTime();
    m_total = total;
    // QProgressBar counts in int, so a larger total is capped at INT_MAX and IdHTTPWork scales to
    // match. An unknown total keeps the bar at rest.
    ProgressBar->setRange(0, total > 0 ? int(qMin<qint64>(total, INT_MAX)) : 1);
    ProgressBar->setValue(0);
}

void TDownloadWindow::IdHTTPWork(qint64 done)
{
    if (!m_look.showSpeed)
        return;
    const qint64 ms = m_start.msecsTo(Clock::currentDateTime());
    StatusText->setText(MaintenanceDownload::speedLine(done, m_total, ms));
    if (m_total > 0) {
        // Above INT_MAX the fraction is mapped onto the bar: 1 GiB of 4 GiB gives about a quarter
        // of INT_MAX. Smaller totals use the byte count directly.
        const qint64 shown = m_total > INT_MAX ? qint64(double(done) / double(m_total) * INT_MAX) : done;
        ProgressBar->setValue(int(qBound(qint64(0), shown, qint64(ProgressBar->maximum()))));
    }
}

void TDownloadWindow::IdHTTPWorkEnd()
{
    ProgressBar->setValue(0);
    m_total = 0;
}

HttpGet::Result TDownloadWindow::fetch(const QUrl &url, const QString &target, const HttpGet::FileOptions &options)
{
    // Restores the earlier state instead of clearing it, so a fetch within a longer run started by
    // setBusy(true) does not enable the button between files.
    const bool wasBusy = m_busy;
    setBusy(true);
    const HttpGet::Result r = m_http.download(url, target, options);
    // The end text only for a file that arrived whole and passed its check.
    StatusText->setText(r.ok ? m_look.endText : failedText());
    setBusy(wasBusy);
    return r;
}

void TDownloadWindow::setBusy(bool busy)
{
    m_busy = busy;
    if (m_button)
        m_button->setEnabled(!busy);
}

bool TDownloadWindow::fetchIntoHome(const QString &serverPath, const QString &fileName, bool runnable)
{
    const HttpGet::Result r = fetch(ServerSettings::join(ServerSettings::downloadBase(), serverPath),
                                    AppPaths::homeFile(fileName), MaintenanceDownload::fileOptionsFor(fileName, runnable));
    if (!r.ok)
        showFailure(r, MaintenanceDownload::genericFailureText());
    return r.ok;
}

QPushButton *TDownloadWindow::addCommandButton(const QString &caption, const QRect &geometry, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent ? parent : this);
    b->setGeometry(geometry);
    // Only the latest button is remembered, so a second call would leave the first one outside
    // setBusy's control.
    m_button = b;
    return b;
}

void TDownloadWindow::showFailure(const HttpGet::Result &result, const QString &otherText)
{
    const MaintenanceDownload::Failure f = MaintenanceDownload::failureFor(result, otherText);
    // Set again here because a run can fail after its last fetch has already written the end text,
    // for example when a folder swap fails.
    StatusText->setText(failedText());
    Dlg::messageBox(f.text, f.caption, Dlg::Ok, Dlg::Type::Error);
}

void TDownloadWindow::reject()
{
    // Escape arrives here without a close event, so the busy check is needed both here and in
    // closeEvent.
    if (!m_busy)
        QDialog::reject();
}

void TDownloadWindow::closeEvent(QCloseEvent *e)
{
    if (m_busy)
        e->ignore();
    else
        QDialog::closeEvent(e);
}
