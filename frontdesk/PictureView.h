#pragma once
#include "frontdesk/CropRect.h"
#include <QAbstractScrollArea>
#include <QImage>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

// A crop rectangle lying on the picture, in picture coordinates; it scales with the view.
struct CropLayer
{
    QRectF location;
};

// The frame with eight handles around one crop rectangle; dragging it moves or resizes that
// rectangle. onResizing sees the old and the proposed location (and may change the latter).
struct RubberBand
{
    CropLayer *child = nullptr;
    bool visible = false;
    bool mouseAware = false;
    double minWidth = 1;
    double minHeight = 1;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    std::function<void(const QRectF &oldLoc, QRectF &newLoc, DragKind kind)> onResizing;
};

// A zoomable picture with scroll bars, the picture at the top left, drawn pixel for pixel
// (nearest neighbour), with crop rectangles and one rubber band over it.
class PictureView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit PictureView(QWidget *parent = nullptr);
    ~PictureView() override;

    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    double scale() const { return m_scale; }
    void setScale(double scale);

    // Layers: the crop rectangles and the rubber band. clearLayers removes all of them.
    CropLayer *addCropLayer(const QRectF &location);
    void clearLayers();
    bool hasLayers() const { return !m_layers.empty() || m_band; }
    RubberBand *rubberBand() const { return m_band.get(); }
    RubberBand *createRubberBand();

    QPointF viewToPicture(QPointF viewPoint) const;
    QPointF visibleCentre() const; // in picture coordinates

    // Paints the background under the picture; unset, the view's base colour.
    std::function<void(QPainter &, QSize)> backgroundStage;

    // Paints the whole view as it shows now (background, picture, layers) into an image.
    QImage render() const;

signals:
    // A press of the left button, with the crop rectangle under the mouse (or none).
    void mouseDown(CropLayer *layer);
    void wheelDown();
    void wheelUp();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void wheelEvent(QWheelEvent *) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void paintAll(QPainter &p, QSize size) const;
    void updateScrollBars();
    QRectF toView(const QRectF &pictureRect) const;
    CropLayer *layerAt(QPointF viewPoint) const;
    std::optional<DragKind> bandHit(QPointF viewPoint) const;
    void updateCursor(QPointF viewPoint);

    QImage m_picture;
    double m_scale = 1;
    std::vector<std::unique_ptr<CropLayer>> m_layers;
    std::unique_ptr<RubberBand> m_band;
    // The drag under way: its kind, where it started and the location it started from.
    std::optional<DragKind> m_drag;
    QPointF m_dragStart;
    QRectF m_dragFrom;
};

// The photo view's background: 13 x 13 squares from the top left, grey (176, 176, 176) where
// column and row are both even or both odd, white elsewhere.
void PaintCheckerboard(QPainter &p, QSize size);
