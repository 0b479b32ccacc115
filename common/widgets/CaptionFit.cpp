#include "common/widgets/CaptionFit.h"
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

int CaptionWidth(const QWidget *window)
{
    QFont font = window->font();
    font.setBold(true);
    const int bar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // The icon and three buttons take a bar's height each, the borders a little more.
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + 4 * qMax(bar, 20) + 16;
}

void FitCaption(QWidget *window)
{
    const int needed = CaptionWidth(window);
    if (window->width() >= needed && window->minimumWidth() >= needed)
        return;
    if (window->maximumWidth() < needed)
        window->setMaximumWidth(needed);
    window->setMinimumWidth(needed);
    if (window->width() < needed)
        window->resize(needed, window->height());
}
