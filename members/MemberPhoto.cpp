#include "members/MemberPhoto.h"
#include "common/AppPaths.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

namespace MemberPhoto {

static bool isBareName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
           && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QChar(0)) && !name.contains(QLatin1Char(':'));
}

QString filePath(const QString &imagesFolder, const QString &imgpath)
{
    if (imagesFolder.isEmpty() || !isBareName(imgpath))
        return {};
    QString folder = imagesFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString path = folder + imgpath;
    // A link inside the folder must not lead out of it.
    QFileInfo fi(path);
    if (fi.exists() || fi.isSymLink()) {
        const QString canonFolder = QFileInfo(folder).canonicalFilePath();
        const QString canonFile = fi.canonicalFilePath();
        if (canonFolder.isEmpty() || canonFile.isEmpty()
            || QFileInfo(canonFile).absolutePath() != canonFolder)
            return {};
    }
    return path;
}

QString existingFile(const QString &imagesFolder, const QString &imgpath)
{
    QString p = filePath(imagesFolder, imgpath);
    return !p.isEmpty() && QFileInfo(p).isFile() ? p : QString();
}

Kind kindOf(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("bmp"))
        return Kind::Bitmap;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return Kind::Jpeg;
    if (!ext.isEmpty() && QImageReader::supportedImageFormats().contains(ext.toLatin1()))
        return Kind::OtherPicture;
    return Kind::Unknown;
}

static bool writeAtomically(const QString &path, const QByteArray &data)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
           && f.write(data) == data.size() && f.commit();
}

LoadResult importPhoto(const QString &source, const QString &imagesFolder, const QString &gono)
{
    LoadResult r;
    const Kind kind = kindOf(source);
    if (kind == Kind::Unknown) {
        r.error = QStringLiteral("알 수 없는 그림 파일 형식입니다 (.%1)").arg(QFileInfo(source).suffix());
        return r;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("파일을 열 수 없습니다.\n%1").arg(source);
        return r;
    }
    const QByteArray bytes = in.readAll();
    in.close();
    // The picture is read by the kind its extension names, as the photo box reads it.
    QImage image;
    const QByteArray format = kind == Kind::Bitmap ? QByteArray("bmp")
                              : kind == Kind::Jpeg ? QByteArray("jpg")
                                                   : QFileInfo(source).suffix().toLower().toLatin1();
    if (!image.loadFromData(bytes, format.constData())) {
        r.error = QStringLiteral("그림 파일을 읽을 수 없습니다.\n%1").arg(source);
        return r;
    }
    r.image = image;
    if (kind == Kind::OtherPicture) {
        r.outcome = LoadResult::NotSupported;
        return r;
    }
    const QString name = gono + QStringLiteral(".jpg");
    const QString target = filePath(imagesFolder, name);
    if (target.isEmpty()) {
        r.error = QStringLiteral("사진 파일 이름을 만들 수 없습니다.\n%1").arg(name);
        return r;
    }
    if (!AppPaths::makePrivatePath(imagesFolder)) {
        r.error = QStringLiteral("사진 폴더를 만들 수 없습니다.\n%1").arg(imagesFolder);
        return r;
    }
    QByteArray out = bytes;
    if (kind == Kind::Bitmap) {
        out.clear();
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPG")) {
            r.error = QStringLiteral("사진을 JPG 형식으로 바꿀 수 없습니다.");
            return r;
        }
    }
    if (!writeAtomically(target, out)) {
        r.error = QStringLiteral("사진을 저장할 수 없습니다.\n%1").arg(target);
        return r;
    }
    r.outcome = LoadResult::Saved;
    r.fileName = name;
    return r;
}

} // namespace MemberPhoto
