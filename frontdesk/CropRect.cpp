/*
 * Places, corrects and measures the photo crop rectangle by arithmetic alone. No state is kept
 * here: the caller passes in the rectangle, picture size or scale and takes back the result.
 */
#include "frontdesk/CropRect.h"
#include <algorithm>
#include <cmath>

// Rounds halves to even, as the desk has always rounded picture coordinates.
static double roundPixel(double v) { return std::nearbyint(v); }

// QRectF's setLeft and its siblings move one side and leave the opposite one, so a move must reset
// that one too or the rectangle would shrink. Moving 10..138 to -5..123 gives left 0 and right 138
// - 10 + 0 = 128.
QRectF ClampCropRect(const QRectF &oldLoc, QRectF newLoc, DragKind kind, QSize picture)
{
    const bool moving = kind == DragKind::Move;
    const double w = picture.width();
    const double h = picture.height();
    if (newLoc.left() < 0) {
        newLoc.setLeft(0);
        if (moving)
            newLoc.setRight(roundPixel(oldLoc.right() - oldLoc.left() + newLoc.left()));
    }
    if (newLoc.top() < 0) {
        newLoc.setTop(0);
        if (moving)
            newLoc.setBottom(roundPixel(oldLoc.bottom() - oldLoc.top() + newLoc.top()));
    }
    if (newLoc.right() > w) {
        newLoc.setRight(w);
        if (moving)
            newLoc.setLeft(roundPixel(oldLoc.left() - oldLoc.right() + newLoc.right()));
    }
    if (newLoc.bottom() > h) {
        newLoc.setBottom(h);
        if (moving)
            newLoc.setTop(roundPixel(oldLoc.top() - oldLoc.bottom() + newLoc.bottom()));
    }
    return newLoc;
}

QRectF NewCropRect(QPointF centre, QSize picture)
{
    QRectF r(centre.x() - kPhotoWidth / 2.0, centre.y() - kPhotoHeight / 2.0, kPhotoWidth, kPhotoHeight);
    // A rectangle partly off the picture would save blank pixels into the photo.
    r.moveLeft(std::max(0.0, std::min(r.left(), double(picture.width()) - r.width())));
    r.moveTop(std::max(0.0, std::min(r.top(), double(picture.height()) - r.height())));
    // On a picture 100 wide the left edge ends at 0 and this cuts the width from 128 to 100.
    return r.intersected(QRectF(0, 0, picture.width(), picture.height()));
}

double ZoomedIn(double scale) { return std::min(scale * 1.1, 20.0); }

double ZoomedOut(double scale) { return std::max(scale / 1.1, 0.2); }

// The width is the difference of the rounded sides: 10.4..138.4 gives 138 - 10 = 128.
QRect CropPixels(const QRectF &loc)
{
    const int left = int(roundPixel(loc.left()));
    const int top = int(roundPixel(loc.top()));
    return QRect(left, top, int(roundPixel(loc.right())) - left, int(roundPixel(loc.bottom())) - top);
}
