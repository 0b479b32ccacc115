#include "common/BitmapRgn.h"
#include <cstring>

QVector<QRect> BitmapRgnRects(const QImage &image)
{
    QVector<QRect> rects;
    if (image.isNull())
        return rects;
    const int width = image.width();
    const int height = image.height();
    const int depth = image.depth();
    const bool comparable = depth == 8 || depth == 16 || depth == 24 || depth == 32;
    const int bytes = depth / 8;
    const uchar *first = image.constScanLine(0);

    for (int y = 0; y < height; ++y) {
        const uchar *line = image.constScanLine(y);
        int start = -1;
        for (int x = 0; x < width; ++x) {
            const bool transparent = comparable && std::memcmp(line + x * bytes, first, size_t(bytes)) == 0;
            if (transparent) {
                if (start >= 0) {
                    rects.append(QRect(QPoint(start, y), QPoint(x - 1, y)));
                    start = -1;
                }
            } else {
                if (start < 0)
                    start = x;
                if (x == width - 1) {
                    rects.append(QRect(QPoint(start, y), QPoint(x, y)));
                    start = -1;
                }
            }
        }
    }
    return rects;
}

QRegion CreateRgnFromBitmap(const QImage &image)
{
    // Rows are bands sorted by x with a gap between runs: the form setRects expects.
    const QVector<QRect> rects = BitmapRgnRects(image);
    QRegion region;
    if (!rects.isEmpty())
        region.setRects(rects.constData(), int(rects.size()));
    return region;
}
