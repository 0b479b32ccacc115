#pragma once
#include <QSize>
#include <QString>

namespace TestSupport {

// Writes a real JPEG picture of the given size; when exactBytes is given, comment segments pad
// the file to exactly that many bytes (false when the picture alone is already larger).
bool writeJpeg(const QString &path, const QSize &size, qint64 exactBytes = -1);
// Writes a PNG picture, whatever the file is named.
bool writePng(const QString &path, const QSize &size);

} // namespace TestSupport
