#pragma once
#include "common/ZipArchive.h"
#include "shell/BackupRestore.h"
#include <QWidget>

class QLabel;
class QProgressBar;
class QTreeWidget;

// What the backup, automatic backup and restore windows show alike: the picture, the archive's
// path, the two progress bars of writing an archive and the list of its entries.
class BackupView : public QWidget
{
    Q_OBJECT
public:
    // pathCaption: "저장 경로", "저장 위치" or "파일 경로".
    BackupView(const QString &pathCaption, QWidget *parent = nullptr);

    QLabel *picture;
    QLabel *dspPath;          // "..." until the archive's name is known
    QProgressBar *pbCompress; // "압축 진행"
    QProgressBar *pbSave;     // "저장 진행"
    QTreeWidget *lvEntries;   // "파일명", "압축크기(KB)", "원본크기(KB)"

    void showPath(const QString &path);
    // A progress callback for ZipArchive that moves both bars and keeps the window painted.
    ZipArchive::Progress progress();
    // Lists the archive's entries; false (and an empty list) when it cannot be read.
    bool showEntries(const QString &archive);
    // Writes the backup with this view's path, progress and entries.
    BackupRestore::BackupResult backUp(BackupRestore::BackupRequest req);
};

// Tells the user how a backup ended when it needs telling: failed (failedText with the reason the
// engine gave, or the want of room in Temp), or made of data with a fault. True when made.
bool TellBackupOutcome(const BackupRestore::BackupResult &r, const QString &failedText);

// "고객 사진 자료는 저장하지 않습니다." below the backup windows' lists.
QLabel *PhotoNote(QWidget *parent);
