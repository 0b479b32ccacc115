/*
 * Makes a label behave like a link. A left press and release on it lead to click(), which tells
 * listeners first and then passes the address to the desktop, provided openableUrl() accepts it.
 * The hover colour is swapped in and out through the palette, with the former colour remembered
 * between enter and leave.
 */
#include "common/widgets/mUrlLabel.h"
#include <QDesktopServices>
#include <QMouseEvent>

TmUrlLabel::TmUrlLabel(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setBold(true);
    f.setUnderline(true);
    setFont(f);
    setFontColor(QColor(0x00, 0x00, 0xFF));
}

void TmUrlLabel::setURL(const QString &url)
{
    m_url = url;
    // A label with neither name nor caption matches as well. Once the caption is something else,
    // only the address changes.
    if (text() == objectName())
        setText(url);
}

QUrl TmUrlLabel::openableUrl(const QString &target)
{
    const QString t = target.trimmed();
    if (t.isEmpty())
        return {};
    // A bare "www.example.com" is a web address, as the shell would read it.
    const QUrl url = QUrl::fromUserInput(t);
    if (!url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        return url;
    if (scheme == QLatin1String("mailto") && !url.path().isEmpty())
        return url;
    return {};
}

void TmUrlLabel::click()
{
    // Sent before the address is read, so a slot may still set another URL for this very click.
    emit clicked();
    QString target = m_url.trimmed();
    if (target.isEmpty())
        target = text().trimmed();
    const QUrl url = openableUrl(target);
    // An address that cannot be opened fails quietly.
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

void TmUrlLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QLabel::mousePressEvent(event);
}

void TmUrlLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    // Any button's release ends the press. Letting go outside the label opens nothing, so the user
    // can still change their mind.
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

void TmUrlLabel::enterEvent(QEnterEvent *event)
{
    m_colorBeforeEnter = fontColor();
    setFontColor(m_activeColor);
    QLabel::enterEvent(event);
}

void TmUrlLabel::leaveEvent(QEvent *event)
{
    // Still invalid when no enter came before, and then there is nothing to restore.
    if (m_colorBeforeEnter.isValid())
        setFontColor(m_colorBeforeEnter);
    QLabel::leaveEvent(event);
}

QColor TmUrlLabel::fontColor() const
{
    return palette().color(QPalette::WindowText);
}

void TmUrlLabel::setFontColor(const QColor &c)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, c);
    setPalette(p);
}
