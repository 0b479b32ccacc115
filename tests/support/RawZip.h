#pragma once
#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

// Archives made entry by entry, names stored exactly as given, so tests can hand the desk the
// hostile kinds (paths, links, folders, duplicates) that no well-behaved tool writes.
namespace TestSupport {

struct RawEntry
{
    QByteArray name;
    QByteArray data;
    unsigned unixMode = 0; // file type and rights, e.g. S_IFLNK | 0777; 0: as libzip stores it
};

QString rawZip(const QString &path, const QList<RawEntry> &entries);

} // namespace TestSupport

Q_DECLARE_METATYPE(TestSupport::RawEntry)
