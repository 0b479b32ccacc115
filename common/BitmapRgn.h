#pragma once
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QVector>

// The outline of a picture as window shape: the colour of the top-left pixel is see-through,
// every other pixel belongs to the window. One rectangle per run of opaque pixels in a row,
// rows top to bottom, runs left to right. Images of 8, 16, 24 or 32 bits per pixel compare the
// raw pixel (an 8-bit image its palette index); other depths count as fully opaque.
QVector<QRect> BitmapRgnRects(const QImage &image);

// The same as a region for QWidget::setMask. An image without opaque pixels gives an empty
// region, which Qt reads as "no mask": callers hide such a window instead.
QRegion CreateRgnFromBitmap(const QImage &image);
