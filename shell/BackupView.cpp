/*
 * Builds the panel the backup and restore windows share and runs a backup through it. backUp hooks
 * the view's progress and path callbacks into the request, lets BackupRestore::makeBackup do the
 * work, then lists the entries of the finished archive. The work runs on the calling thread, so
 * each callback repaints or pumps events itself to stay visible. TellBackupOutcome turns the
 * result into a message box afterwards.
 */
#include "shell/BackupView.h"
#include "common/Dialogs.h"
#include <QApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTreeWidget>

namespace {

QPixmap archivePicture()
{
    QPixmap pm(96, 96);
    pm.fill(QColor(230, 236, 244));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 90, 150), 3));
    p.setBrush(QColor(250, 220, 140));
    p.drawRect(QRect(18, 30, 60, 50)); // a box ...
    p.drawLine(48, 30, 48, 80);        // ... with its zip
    // The teeth sit at y = 36, 44, 52, 60, 68 and 76, all inside the box, which spans 30 to 80.
    for (int y = 36; y < 80; y += 8)
        p.drawLine(44, y, 52, y);
    return pm;
}

// Rounds up, so a small file does not show as 0: 1 byte gives 1, 1025 bytes give 2, and only 0
// gives 0. The English locale groups thousands with commas whatever the system language.
QString kiloBytes(qint64 bytes) { return QLocale(QLocale::English).toString((bytes + 1023) / 1024); }

} // namespace

BackupView::BackupView(const QString &pathCaption, QWidget *parent) : QWidget(parent)
{
    picture = new QLabel(this);
    picture->setPixmap(archivePicture());
    dspPath = new QLabel(QStringLiteral("..."), this);
    dspPath->setObjectName(QStringLiteral("dspPath"));
    dspPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pbCompress = new QProgressBar(this);
    pbSave = new QProgressBar(this);
    for (QProgressBar *b : {pbCompress, pbSave}) {
        b->setRange(0, 100);
        b->setValue(0);
    }
    lvEntries = new QTreeWidget(this);
    lvEntries->setObjectName(QStringLiteral("lvEntries"));
    lvEntries->setRootIsDecorated(false);
    lvEntries->setHeaderLabels({QStringLiteral("파일명"), QStringLiteral("압축크기(KB)"), QStringLiteral("원본크기(KB)")});
    lvEntries->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(new QLabel(pathCaption, this), 0, 1);
    grid->addWidget(dspPath, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("압축 진행"), this), 1, 1);
    grid->addWidget(pbCompress, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("저장 진행"), this), 2, 1);
    grid->addWidget(pbSave, 2, 2);
    grid->addWidget(lvEntries, 3, 0, 1, 3);
    grid->setColumnStretch(2, 1);
}

void BackupView::showPath(const QString &path)
{
    dspPath->setText(path);
    // setText only schedules a paint, which would wait until the blocking work ends; repaint draws
    // the path at once.
    dspPath->repaint();
}

ZipArchive::Progress BackupView::progress()
{
    pbCompress->setValue(0);
    pbSave->setValue(0);
    // The callback holds this, so the view must outlive the operation that calls it. It expects a
    // fraction from 0 to 1 and truncates: 0.256 shows 25.
    return [this](double f) {
        const int v = int(f * 100);
        pbCompress->setValue(v);
        pbSave->setValue(v);
        // The work blocks the event loop; the bars are painted as they move.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

bool BackupView::showEntries(const QString &archive)
{
    // Cleared before reading, so a failed read cannot leave another archive's entries on show.
    lvEntries->clear();
    QVector<ZipArchive::Entry> entries;
    if (!ZipArchive::list(archive, entries))
        return false;
    for (const auto &e : entries)
        lvEntries->addTopLevelItem(new QTreeWidgetItem({e.name, kiloBytes(e.packedSize), kiloBytes(e.size)}));
    return true;
}

QLabel *PhotoNote(QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("고객 사진 자료는 저장하지 않습니다."), parent);
    l->setObjectName(QStringLiteral("lbNote"));
    return l;
}

BackupRestore::BackupResult BackupView::backUp(BackupRestore::BackupRequest req)
{
    // req is a copy, so these callbacks replace whatever the caller had set without touching the
    // caller's request.
    req.progress = progress();
    req.onArchiveName = [this](const QString &name) { showPath(name); };
    const BackupRestore::BackupResult r = BackupRestore::makeBackup(req);
    if (r.ok)
        showEntries(r.archive);
    return r;
}

bool TellBackupOutcome(const BackupRestore::BackupResult &r, const QString &failedText)
{
    // Failure takes precedence over a data fault. A backup with a data fault gets a warning but
    // still returns true, because the archive was made.
    if (!r.ok)
        Dlg::messageDlg(BackupRestore::failureMessage(r, failedText), Dlg::Type::Error, Dlg::Ok);
    else if (r.dataFault)
        Dlg::messageDlg(BackupRestore::dataFaultMessage(), Dlg::Type::Warning, Dlg::Ok);
    return r.ok;
}
