/*
 * Decides how a single message is sent and whether its inputs and its picture are acceptable. The
 * checks keep no state and can be called in any order; those that look at a picture's content all
 * go through openJpeg, so the file name has no say in the format.
 */
#include "sms/SingleSend.h"
#include "sms/Recipients.h"
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace SingleSend {

Kind KindFor(int messageBytes, bool hasPicture)
{
    if (hasPicture)
        return Kind::Mms;
    return Recipients::IsLms(messageBytes) ? Kind::Lms : Kind::Sms;
}

QString FirstInputError(const Input &in)
{
    if (in.message.trimmed().isEmpty())
        return QStringLiteral("메세지 내용을 입력하세요.");
    if (in.custName.trimmed().isEmpty())
        return QStringLiteral("받는사람 성명를 입력하세요.");
    if (in.custTel1.isEmpty() || in.custTel2.isEmpty() || in.custTel3.isEmpty())
        return QStringLiteral("받는 사람 전화번호를 올바르게 입력하세요.");
    if (in.userId.trimmed().isEmpty())
        return QStringLiteral("아이디를 입력하세요");
    if (in.userName.trimmed().isEmpty())
        return QStringLiteral("보내는 사람 성명를 입력하세요");
    if (in.senderTel1.isEmpty() || in.senderTel2.isEmpty() || in.senderTel3.isEmpty())
        return QStringLiteral("보내는 사람 전화번호를 올바르게 입력하세요");
    return {};
}

bool ImageFileFits(const QString &path)
{
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    return f.size() <= kPictureMaxBytes;
}

namespace {
// A reader that decides the format by the bytes only: a PNG named ".jpg" is not a JPEG.
bool openJpeg(QImageReader &reader, QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (QImageReader::imageFormat(&file) != "jpeg")
        return false;
    // The reader keeps just a pointer to the file, so the callers declare the file first and it
    // outlives the reader.
    reader.setDevice(&file);
    reader.setFormat("jpeg");
    reader.setDecideFormatFromContent(false);
    return true;
}
} // namespace

bool IsJpeg(const QString &path)
{
    QFile file(path);
    QImageReader reader;
    return openJpeg(reader, file) && reader.canRead();
}

bool ImageSizeFits(const QString &path)
{
    const QImage image = LoadJpeg(path);
    // A null image has width 0 and height 0 and would pass both limits, so it is ruled out first.
    return !image.isNull() && image.width() <= kPictureMaxWidth && image.height() <= kPictureMaxHeight;
}

QImage LoadJpeg(const QString &path)
{
    QFile file(path);
    QImageReader reader;
    if (!openJpeg(reader, file))
        return {};
    // Decoding can still fail after the format test; read() then gives a null image as well.
    return reader.read();
}

} // namespace SingleSend
