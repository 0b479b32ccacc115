#pragma once
#include <QImage>
#include <QString>

// Member photos live in the images folder as bare file names ("00042.jpg"); the member row keeps
// only that name in imgpath. Anything else stored there is ignored, never followed.
namespace MemberPhoto {

// imagesFolder + imgpath when imgpath is a bare file name that stays inside the folder (links
// included); empty otherwise.
QString filePath(const QString &imagesFolder, const QString &imgpath);
// filePath when that file exists, else empty.
QString existingFile(const QString &imagesFolder, const QString &imgpath);

// The picture kind a file name's extension names.
enum class Kind { Bitmap, Jpeg, OtherPicture, Unknown };
Kind kindOf(const QString &fileName);

// What loading a picture for a member came to.
struct LoadResult
{
    enum Outcome { Saved, NotSupported, Failed } outcome = Failed;
    QImage image;      // shown in the photo box (Saved and NotSupported)
    QString fileName;  // the stored bare name (Saved)
    QString error;     // Failed
};

// Loads source into a photo for the member numbered gono: a bitmap is written as JPEG, a JPEG is
// copied unchanged, both as imagesFolder + gono + ".jpg" (the folder is made when missing); any
// other picture is only shown. Writes atomically, so a failure leaves an older photo as it was.
LoadResult importPhoto(const QString &source, const QString &imagesFolder, const QString &gono);

} // namespace MemberPhoto
