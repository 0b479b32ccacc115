/*
 * Crops a picture, stores it as a JPEG named after the member's number, and then records that name
 * in the member's row. SaveCapturedPhoto looks up the number and leaves the file work to
 * WriteCapturedPhoto. Failures in the file work come back as error text, while database failures
 * are thrown.
 */
#include "frontdesk/CapturePhoto.h"
#include "common/AppPaths.h"
#include "common/MemberNumber.h"
#include "data/SqliteDb.h"
#include "data/Table.h"
#include "data/UserAction.h"
#include "frontdesk/CropRect.h"
#include "masterdata/MemberRow.h"
#include <QSaveFile>

CapturedPhoto WriteCapturedPhoto(const QImage &picture, const QRectF &crop, const QString &imagesFolder,
                                 const QString &gono)
{
    CapturedPhoto r;
    const QString name = MemberNumber::photoFileName(gono);
    if (name.isEmpty()) {
        r.error = QStringLiteral("회원번호로 사진 파일 이름을 만들 수 없습니다.\n%1").arg(gono);
        return r;
    }
    const QRect source = CropPixels(crop);
    if (picture.isNull() || source.isEmpty()) {
        r.error = QStringLiteral("저장할 사진이 없습니다.");
        return r;
    }
    if (!AppPaths::makePrivatePath(imagesFolder)) {
        r.error = QStringLiteral("사진 폴더를 만들 수 없습니다.\n%1").arg(imagesFolder);
        return r;
    }
    QString folder = imagesFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QImage photo = picture.copy(source).convertToFormat(QImage::Format_RGB32);
    QSaveFile file(folder + name);
    // The steps run left to right and stop at the first failure. Until commit() the data sits in a
    // temporary file, so a failed save leaves an older photo as it was. The permissions are
    // narrowed before any picture data is written.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || !photo.save(&file, "JPG", 100) || !file.commit()) {
        r.error = QStringLiteral("사진을 저장할 수 없습니다.\n%1").arg(folder + name);
        return r;
    }
    r.saved = true;
    r.fileName = name;
    return r;
}

CapturedPhoto SaveCapturedPhoto(SqliteDb &db, qint64 member, const QImage &picture, const QRectF &crop,
                                const QString &imagesFolder)
{
    const QString gono = MemberValues(db, member, {QStringLiteral("Gono")}).text(QStringLiteral("Gono"));
    CapturedPhoto r = WriteCapturedPhoto(picture, crop, imagesFolder, gono);
    if (!r.saved)
        return r;
    RunUserAction(db, {}, [&] {
        // No row changed means the member was deleted after its number was read; throwing gives up
        // the update.
        if (db.exec(QStringLiteral("UPDATE Gomast SET imgpath = ? WHERE rowid = ?"), {r.fileName, member}) == 0)
            throw DbError(QStringLiteral("다른 곳에서 지워진 자료입니다.\n테이블: Gomast"));
    });
    return r;
}
