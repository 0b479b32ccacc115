/*
 * Draws a picture at a chosen scale and lets the mouse pick, move and resize crop rectangles over
 * it. The rectangles are stored in picture coordinates; toView turns them into viewport pixels for
 * painting and hit tests alike, so a handle is caught where it is drawn, and viewToPicture is the
 * way back. A left press reports the rectangle under it and may start a drag, moves recompute the
 * location from the state at the press, and the release ends it. The view owns both the rectangles
 * and the band that points at one of them.
 */
#include "frontdesk/PictureView.h"
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace {
constexpr double kHandle = 7; // side of a handle square, in screen pixels
}

PictureView::PictureView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
}

PictureView::~PictureView() = default;

void PictureView::setPicture(const QImage &picture)
{
    m_picture = picture;
    updateScrollBars();
    viewport()->update();
}

// The scale must stay above zero, because viewToPicture and the drag divide by it. The layers need
// no change: at scale 2 a rectangle at x 80 is simply drawn from x 160, before scrolling.
void PictureView::setScale(double scale)
{
    m_scale = scale;
    updateScrollBars();
    viewport()->update();
}

// The view keeps ownership. The pointer stays good while more rectangles are added, since a
// growing vector moves only the unique_ptrs, and it ends with clearLayers.
CropLayer *PictureView::addCropLayer(const QRectF &location)
{
    m_layers.push_back(std::make_unique<CropLayer>(CropLayer{location}));
    viewport()->update();
    return m_layers.back().get();
}

void PictureView::clearLayers()
{
    // The drag goes together with the band, because updateCursor reads m_band for a Move drag
    // without testing it. Pointers handed out by addCropLayer and createRubberBand are dead after
    // this.
    m_drag.reset();
    m_band.reset();
    m_layers.clear();
    viewport()->update();
}

RubberBand *PictureView::createRubberBand()
{
    m_band = std::make_unique<RubberBand>();
    return m_band.get();
}

// With scale 2 and the bar at 100, view x 60 gives (60 + 100) / 2 = 80, and toView brings it back
// as 80 * 2 - 100 = 60.
QPointF PictureView::viewToPicture(QPointF viewPoint) const
{
    return {(viewPoint.x() + horizontalScrollBar()->value()) / m_scale,
            (viewPoint.y() + verticalScrollBar()->value()) / m_scale};
}

QPointF PictureView::visibleCentre() const
{
    return viewToPicture(QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0));
}

QRectF PictureView::toView(const QRectF &r) const
{
    return {r.x() * m_scale - horizontalScrollBar()->value(), r.y() * m_scale - verticalScrollBar()->value(),
            r.width() * m_scale, r.height() * m_scale};
}

void PictureView::updateScrollBars()
{
    // Rounded up so that a last partial pixel can be scrolled to: 101 pixels at scale 1.5 make
    // 151.5, taken as 152, and a viewport 100 wide gets the range 0 to 52.
    const QSize shown(int(std::ceil(m_picture.width() * m_scale)), int(std::ceil(m_picture.height() * m_scale)));
    const QSize area = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, shown.width() - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, std::max(0, shown.height() - area.height()));
    verticalScrollBar()->setPageStep(area.height());
}

QImage PictureView::render() const
{
    QImage image(viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintAll(p, image.size());
    return image;
}

void PictureView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    paintAll(p, viewport()->size());
}

void PictureView::paintAll(QPainter &p, QSize size) const
{
    if (backgroundStage)
        backgroundStage(p, size);
    else
        p.fillRect(QRect(QPoint(0, 0), size), palette().base());
    if (!m_picture.isNull())
        p.drawImage(toView(QRectF(0, 0, m_picture.width(), m_picture.height())), m_picture);

    // A rectangle without the band shows as a dotted outline, so it can be found and picked again.
    for (const auto &layer : m_layers) {
        if (m_band && m_band->visible && m_band->child == layer.get())
            continue;
        p.setPen(QPen(Qt::white, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(toView(layer->location));
    }
    if (m_band && m_band->visible && m_band->child) {
        const QRectF r = toView(m_band->child->location);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        p.setBrush(Qt::white);
        for (double x : {r.left(), r.center().x(), r.right()})
            for (double y : {r.top(), r.center().y(), r.bottom()})
                if (x != r.center().x() || y != r.center().y())
                    p.drawRect(QRectF(x - kHandle / 2, y - kHandle / 2, kHandle, kHandle));
    }
}

void PictureView::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void PictureView::scrollContentsBy(int, int) { viewport()->update(); }

CropLayer *PictureView::layerAt(QPointF viewPoint) const
{
    // Backwards, because the rectangle added last is painted on top.
    for (auto it = m_layers.rbegin(); it != m_layers.rend(); ++it)
        if (toView((*it)->location).contains(viewPoint))
            return it->get();
    return nullptr;
}

std::optional<DragKind> PictureView::bandHit(QPointF pt) const
{
    if (!m_band || !m_band->visible || !m_band->mouseAware || !m_band->child)
        return std::nullopt;
    const QRectF r = toView(m_band->child->location);
    const auto near = [pt](double x, double y) {
        return std::abs(pt.x() - x) <= kHandle / 2 + 1 && std::abs(pt.y() - y) <= kHandle / 2 + 1;
    };
    const double cx = r.center().x(), cy = r.center().y();
    // Corners are tried before sides and sides before the inside, so on a small rectangle with
    // overlapping handles a corner wins. The reach is 7 / 2 + 1 = 4.5 screen pixels at any scale.
    // A side answers only near its middle handle.
    if (near(r.left(), r.top()))
        return DragKind::TopLeft;
    if (near(r.right(), r.top()))
        return DragKind::TopRight;
    if (near(r.left(), r.bottom()))
        return DragKind::BottomLeft;
    if (near(r.right(), r.bottom()))
        return DragKind::BottomRight;
    if (near(cx, r.top()))
        return DragKind::Top;
    if (near(cx, r.bottom()))
        return DragKind::Bottom;
    if (near(r.left(), cy))
        return DragKind::Left;
    if (near(r.right(), cy))
        return DragKind::Right;
    if (r.contains(pt))
        return DragKind::Move;
    return std::nullopt;
}

void PictureView::updateCursor(QPointF pt)
{
    // A drag keeps its cursor even when the mouse has left the handle, as happens at a size limit.
    const auto hit = m_drag ? m_drag : bandHit(pt);
    Qt::CursorShape shape = Qt::ArrowCursor;
    if (hit) {
        switch (*hit) {
        case DragKind::Move: shape = m_band->cursor; break;
        case DragKind::Left:
        case DragKind::Right: shape = Qt::SizeHorCursor; break;
        case DragKind::Top:
        case DragKind::Bottom: shape = Qt::SizeVerCursor; break;
        case DragKind::TopLeft:
        case DragKind::BottomRight: shape = Qt::SizeFDiagCursor; break;
        case DragKind::TopRight:
        case DragKind::BottomLeft: shape = Qt::SizeBDiagCursor; break;
        }
    }
    viewport()->setCursor(shape);
}

void PictureView::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const QPointF pt = e->position();
    const auto hit = bandHit(pt);
    // The band's own rectangle goes first: its handles reach outside it, where layerAt would
    // report another rectangle or none.
    emit mouseDown(hit ? m_band->child : layerAt(pt));
    // The press may just have put the band on a rectangle: it can be dragged at once.
    m_drag = bandHit(pt);
    if (m_drag) {
        m_dragStart = pt;
        m_dragFrom = m_band->child->location;
    }
}

void PictureView::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF pt = e->position();
    updateCursor(pt);
    if (!m_drag || !m_band || !m_band->child)
        return;
    // Distances count from the press, so a limit applied at one step leaves no error in the next.
    // They are divided by the scale: 30 view pixels at scale 2 are 15 in the picture.
    const double dx = (pt.x() - m_dragStart.x()) / m_scale;
    const double dy = (pt.y() - m_dragStart.y()) / m_scale;
    QRectF loc = m_dragFrom;
    const DragKind k = *m_drag;
    if (k == DragKind::Move) {
        loc.translate(dx, dy);
    } else {
        const bool left = k == DragKind::Left || k == DragKind::TopLeft || k == DragKind::BottomLeft;
        const bool right = k == DragKind::Right || k == DragKind::TopRight || k == DragKind::BottomRight;
        const bool top = k == DragKind::Top || k == DragKind::TopLeft || k == DragKind::TopRight;
        const bool bottom = k == DragKind::Bottom || k == DragKind::BottomLeft || k == DragKind::BottomRight;
        // The opposite side stays put and stops the moving one: with left 10, right 50 and
        // minWidth 1, a dx of 60 gives min(70, 49) = 49.
        if (left)
            loc.setLeft(std::min(m_dragFrom.left() + dx, m_dragFrom.right() - m_band->minWidth));
        if (right)
            loc.setRight(std::max(m_dragFrom.right() + dx, m_dragFrom.left() + m_band->minWidth));
        if (top)
            loc.setTop(std::min(m_dragFrom.top() + dy, m_dragFrom.bottom() - m_band->minHeight));
        if (bottom)
            loc.setBottom(std::max(m_dragFrom.bottom() + dy, m_dragFrom.top() + m_band->minHeight));
    }
    // The callback gets the location at the press as the old one and has the last word: what it
    // leaves in loc is stored, even below the minimum sizes.
    if (m_band->onResizing)
        m_band->onResizing(m_dragFrom, loc, k);
    m_band->child->location = loc;
    viewport()->update();
}

void PictureView::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_drag.reset();
}

void PictureView::wheelEvent(QWheelEvent *e)
{
    // A purely sideways roll has dy 0 and sends nothing. The base class is not called, so the
    // wheel does not scroll the picture.
    const int dy = e->angleDelta().y();
    if (dy < 0)
        emit wheelDown();
    else if (dy > 0)
        emit wheelUp();
    e->accept();
}

void PaintCheckerboard(QPainter &p, QSize size)
{
    constexpr int kSquare = 13;
    const QColor grey(176, 176, 176);
    // The squares run past the edges so that no strip stays bare: a width of 30 takes columns at
    // 0, 13 and 26.
    for (int r = 0; r * kSquare < size.height(); ++r)
        for (int c = 0; c * kSquare < size.width(); ++c)
            p.fillRect(c * kSquare, r * kSquare, kSquare, kSquare, (c % 2) == (r % 2) ? grey : QColor(Qt::white));
}
