#include "Pictures.h"
#include <QBuffer>
#include <QFile>
#include <QImage>

namespace TestSupport {

namespace {
QImage picture(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return image;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
} // namespace

bool writeJpeg(const QString &path, const QSize &size, qint64 exactBytes)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!picture(size).save(&buffer, "JPEG", 90))
        return false;
    if (exactBytes >= 0) {
        // Comment segments (FF FE, a 16-bit length that counts itself) right after the start
        // marker; each holds at most 65,533 bytes and needs at least 4 bytes of its own.
        qint64 missing = exactBytes - bytes.size();
        if (missing < 0 || (missing > 0 && missing < 4))
            return false;
        QByteArray padding;
        while (missing > 0) {
            qint64 len = qMin<qint64>(missing, 65537);
            if (missing - len > 0 && missing - len < 4)
                len -= 4;
            const int payload = int(len - 4);
            padding += char(0xFF);
            padding += char(0xFE);
            padding += char((payload + 2) >> 8);
            padding += char((payload + 2) & 0xFF);
            padding += QByteArray(payload, 'x');
            missing -= len;
        }
        bytes.insert(2, padding);
    }
    return writeBytes(path, bytes);
}

bool writePng(const QString &path, const QSize &size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return picture(size).save(&buffer, "PNG") && writeBytes(path, bytes);
}

} // namespace TestSupport
