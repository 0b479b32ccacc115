/*
 * Works on the file's bytes in memory and writes them back only once the checks have passed; the
 * root's cells stay unchanged, so its first two children then hold each other's entries.
 */
#include "IndexPages.h"
#include <QFile>

namespace TestSupport {
namespace {

quint32 be(const QByteArray &b, qint64 at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

} // namespace

bool swapIndexPages(const QString &file, int rootPage)
{
    QFile f(file);
    if (rootPage < 2 || !f.open(QIODevice::ReadWrite))
        return false;
    QByteArray b = f.readAll();
    if (b.size() < 100)
        return false;
    quint32 pageSize = be(b, 16, 2);
    // The two-byte field cannot hold 65536, so SQLite stores 1 for it.
    if (pageSize == 1)
        pageSize = 65536;
    // Pages count from 1: with 4096-byte pages, page 3 starts at byte 8192.
    const qint64 root = qint64(rootPage - 1) * pageSize;
    if (root + pageSize > b.size() || b[root] != char(0x02) || be(b, root + 3, 2) < 2)
        return false;
    qint64 child[2];
    for (int i = 0; i < 2; ++i) {
        const quint32 cell = be(b, root + 12 + 2 * i, 2);
        // A child number of 0 gives a negative offset, which the next check refuses.
        child[i] = qint64(be(b, root + cell, 4) - 1) * pageSize;
        if (child[i] < 0 || child[i] + pageSize > b.size())
            return false;
    }
    const QByteArray first = b.mid(child[0], pageSize);
    b.replace(child[0], pageSize, b.mid(child[1], pageSize));
    b.replace(child[1], pageSize, first);
    return f.seek(0) && f.write(b) == b.size();
}

} // namespace TestSupport
