#include "SqliteFile.h"
#include <QFile>
#include <sqlite3.h>

namespace TestSupport {
namespace {

quint32 be(const QByteArray &b, qint64 at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

int rootPageOf(const QString &file, const QString &index)
{
    sqlite3 *db = nullptr;
    int root = 0;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        const QByteArray name = index.toUtf8();
        if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE type = 'index' AND name = ?", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            root = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return root;
}

} // namespace

QString sqliteVerdict(const QString &file)
{
    sqlite3 *db = nullptr;
    QString first;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            first = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return first;
}

bool swapIndexPages(const QString &file, const QString &index)
{
    const int rootPage = rootPageOf(file, index);
    QFile f(file);
    if (rootPage < 2 || !f.open(QIODevice::ReadWrite))
        return false;
    QByteArray b = f.readAll();
    if (b.size() < 100)
        return false;
    quint32 pageSize = be(b, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    const qint64 root = qint64(rootPage - 1) * pageSize;
    if (root + pageSize > b.size() || b[root] != char(0x02) || be(b, root + 3, 2) < 2)
        return false;
    qint64 child[2];
    for (int i = 0; i < 2; ++i) {
        const quint32 cell = be(b, root + 12 + 2 * i, 2);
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
