#pragma once
#include <QString>
#include <functional>

// Free space on the disk that holds a path, asked through here by the whole program, so tests
// can make a disk look full without filling one.
namespace DiskSpace {

// Bytes that may still be written there; -1 when the disk cannot tell.
qint64 available(const QString &path);

using Probe = std::function<qint64(const QString &path)>;
// Answers in place of the real disk; an empty probe brings the real disk back.
void setProbe(Probe probe);

// An amount of bytes as a message shows it: "1.5 GB", "300 MB", "12 KB".
QString sizeText(qint64 bytes);

} // namespace DiskSpace
