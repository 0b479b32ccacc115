#pragma once
#include <QString>

// Number display formats as the grids and reports write them: up to three sections
// "positive;negative;zero", "0" and "#" digit placeholders, "," before the decimal point for
// thousands separators, "." for the decimal point, text in quotes (or any other character)
// copied as it stands. Rounds half away from zero. A negative section carries its own sign;
// with one section a negative value gets a leading "-". An empty format gives the plain number.
QString FormatFloat(const QString &format, double value);
