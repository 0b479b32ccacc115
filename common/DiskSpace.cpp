#include "common/DiskSpace.h"
#include <QStorageInfo>
#include <cmath>

namespace DiskSpace {
namespace {
Probe g_probe;
}

qint64 available(const QString &path)
{
    if (g_probe)
        return g_probe(path);
    const QStorageInfo disk(path);
    return disk.isValid() ? disk.bytesAvailable() : -1;
}

void setProbe(Probe probe) { g_probe = std::move(probe); }

QString sizeText(qint64 bytes)
{
    // Rounded up: what a message names as needed must be enough.
    constexpr double kb = 1024.0, mb = kb * 1024.0, gb = mb * 1024.0;
    const double b = double(qMax<qint64>(bytes, 0));
    if (b >= gb)
        return QStringLiteral("%1 GB").arg(std::ceil(b / gb * 10.0) / 10.0, 0, 'f', 1);
    if (b >= mb)
        return QStringLiteral("%1 MB").arg(qint64(std::ceil(b / mb)));
    return QStringLiteral("%1 KB").arg(qint64(std::ceil(b / kb)));
}

} // namespace DiskSpace
