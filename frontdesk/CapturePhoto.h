#pragma once
#include <QImage>
#include <QRectF>
#include <QString>

class SqliteDb;

// What saving a captured photo came to.
struct CapturedPhoto
{
    bool saved = false;
    QString fileName; // the bare name kept in the member's imgpath
    QString error;    // shown to the user when nothing was saved
};

// Writes the part crop (picture coordinates, rounded to whole pixels) of picture as the photo of
// the member numbered gono: imagesFolder + gono + ".jpg", JPEG of quality 100, replacing an
// older photo atomically. The images folder is made when missing. A number that cannot name a
// file safely, or an empty picture or crop, saves nothing.
CapturedPhoto WriteCapturedPhoto(const QImage &picture, const QRectF &crop, const QString &imagesFolder,
                                 const QString &gono);

// The photo of the member stored in row `member` of the member table, named after its number as
// stored: the file first, then imgpath alone in one write. Throws DbError when the member is gone
// or its row cannot be saved (the file is written by then).
CapturedPhoto SaveCapturedPhoto(SqliteDb &db, qint64 member, const QImage &picture, const QRectF &crop,
                                const QString &imagesFolder);
