#pragma once
#include <QFontMetrics>
#include <QString>
#include <QWidget>

// Width of a box that shows n digits whole.
inline int DigitsBoxWidth(const QWidget *w, int n)
{
    return w->fontMetrics().horizontalAdvance(QString(n, QLatin1Char('0'))) + 16;
}
