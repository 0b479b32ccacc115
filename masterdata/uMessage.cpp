/*
 * Shows a small frameless greeting window whose whole surface is a picture painted at run time,
 * with two text lines and a close button on top. The constructor builds all the widgets, so the
 * caller can set the label texts right after it and then run the dialog. As the window has no
 * title bar, closing depends on the button, the Esc key handler and the event filter on the
 * picture, which all end in close().
 */
#include "masterdata/uMessage.h"
#include "common/KorFont.h"
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>

namespace {

// The greeting picture, drawn rather than shipped: a warm sky with balloons and a cake.
QPixmap greetingPicture(const QSize &size)
{
    // A new pixmap has undefined contents; the sky fill below covers all of it before anything
    // else is painted. Only the sky follows the given size, the other shapes have coordinates
    // meant for the 350 by 322 window.
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(255, 236, 210));
    sky.setColorAt(1, QColor(255, 250, 240));
    p.fillRect(pm.rect(), sky);

    const struct { int x, y; QColor c; } balloons[] = {
        {60, 70, QColor(240, 90, 100)}, {120, 50, QColor(90, 160, 230)}, {250, 60, QColor(250, 190, 60)},
        {300, 100, QColor(130, 200, 120)}};
    for (const auto &b : balloons) {
        p.setPen(QPen(QColor(150, 150, 150), 1));
        // The string starts at the balloon's lower edge, 28 below its centre: for the one at (60,
        // 70) it runs from (60, 98) to (66, 180).
        p.drawLine(b.x, b.y + 28, b.x + 6, b.y + 110);
        QRadialGradient g(b.x - 6, b.y - 8, 30);
        g.setColorAt(0, b.c.lighter(150));
        g.setColorAt(1, b.c);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(QPoint(b.x, b.y), 22, 28);
    }

    const QRect cake(115, 170, 120, 70);
    p.setBrush(QColor(250, 225, 235));
    p.setPen(QPen(QColor(200, 120, 140), 2));
    p.drawRoundedRect(cake, 8, 8);
    p.setBrush(QColor(200, 120, 140));
    p.drawRect(cake.left(), cake.top() + 30, cake.width(), 8);
    for (int i = 0; i < 3; ++i) {
        // The cake starts at x 115, so the candles stand at 145, 175 and 205, each with its flame
        // centred 6 above its top.
        const int x = cake.left() + 30 + i * 30;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 170, 230));
        p.drawRect(x - 3, cake.top() - 24, 6, 24);
        p.setBrush(QColor(255, 170, 40));
        p.drawEllipse(QPoint(x, cake.top() - 30), 4, 7);
    }
    return pm;
}

} // namespace

TFrmMessage::TFrmMessage(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmMessage"));
    buildLayout();
}

void TFrmMessage::buildLayout()
{
    // Must come first: the picture and the button below are placed from the window's current size.
    setFixedSize(350, 322);

    imgPicture = new QLabel(this);
    imgPicture->setObjectName(QStringLiteral("Image1"));
    imgPicture->setGeometry(rect());
    imgPicture->setScaledContents(true);
    imgPicture->setPixmap(greetingPicture(size()));
    // A QLabel has no clicked signal, so presses on the picture are caught in eventFilter.
    imgPicture->installEventFilter(this);

    QFont f = KorFont::gulim(10);
    f.setPixelSize(13);
    f.setBold(true);
    lblFirstLine = new QLabel(this);
    lblFirstLine->setObjectName(QStringLiteral("Label1"));
    lblSecondLine = new QLabel(this);
    lblSecondLine->setObjectName(QStringLiteral("Label2"));
    for (QLabel *l : {lblFirstLine, lblSecondLine}) {
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: green; background: transparent;"));
        // Lets a press on the text fall through to the picture below, so that it closes the window
        // too.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    lblFirstLine->setGeometry(12, 282, 250, 18);
    lblSecondLine->setGeometry(12, 302, 270, 18);

    btnClose = new QPushButton(QStringLiteral("닫기"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Puts the left edge at 350 - 64 = 286, just right of the second line, which ends at 12 + 270
    // = 282.
    btnClose->setGeometry(width() - 64, height() - 32, 56, 24);
    connect(btnClose, &QPushButton::clicked, this, &TFrmMessage::btnCloseClick);
}

void TFrmMessage::imgPictureClick() { close(); }

void TFrmMessage::btnCloseClick() { close(); }

void TFrmMessage::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFrmMessage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgPicture && event->type() == QEvent::MouseButtonPress) {
        imgPictureClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
