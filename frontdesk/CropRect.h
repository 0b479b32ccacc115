#pragma once
#include <QPointF>
#include <QRectF>
#include <QSize>

// The rules of the photo crop rectangle, in picture coordinates (pixels of the frozen frame).

// What the user drags of the crop rectangle: the whole of it, or one side or corner.
enum class DragKind { Move, Left, Top, Right, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// The size of a member photo in picture pixels.
inline constexpr int kPhotoWidth = 128;
inline constexpr int kPhotoHeight = 150;

// Keeps a dragged crop rectangle inside a picture of the given size. A rectangle being moved
// keeps its size (from oldLoc) when it meets an edge; a dragged side or corner only has the
// offending side held at the edge. Returns the corrected newLoc.
QRectF ClampCropRect(const QRectF &oldLoc, QRectF newLoc, DragKind kind, QSize picture);

// A new crop rectangle of the photo's size around centre, moved inside the picture, and cut to
// it where the picture is smaller than a photo.
QRectF NewCropRect(QPointF centre, QSize picture);

// The view's scale after one wheel step: down zooms in by 1.1 up to 20, up out down to 0.2.
double ZoomedIn(double scale);
double ZoomedOut(double scale);

// The whole pixels a crop rectangle takes (each side rounded).
QRect CropPixels(const QRectF &loc);
