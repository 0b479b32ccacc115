// A second program on one database file, for the page log's test.
//   desk <database>                  a desk (this program's file layer, opened as the desk opens
//                                    the file): runs each line read from stdin as statements
//                                    ("done" or "ERROR <reason>" after each) until stdin ends, its
//                                    connection open all the while
//   other <database>                 the same as another program (SQLite's own file layer, no notes)
//   killed <database> <statements>   a desk that runs the statements but stops inside the first
//                                    commit, when the journal is to go (every page of the commit
//                                    is in the file by then): says "in commit" and waits to be killed
//   failing <database> <statements>  a desk that may not make any file larger than the database
//                                    is, so a commit that grows one fails on a write error: runs the
//                                    statements, then "committed" or "failed <reason>"
#include "data/DbError.h"
#include "data/EngineServices.h"
#include "data/SqliteDb.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <signal.h>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// The desk's file layer with one change: the journal's removal, the last step of a commit, stops
// the program.
sqlite3_vfs *g_desk = nullptr;
sqlite3_vfs g_stopping;

int stopAtJournal(sqlite3_vfs *, const char *name, int syncDir)
{
    const size_t n = std::strlen(name);
    if (n > 8 && std::strcmp(name + n - 8, "-journal") == 0) {
        say(QStringLiteral("in commit"));
        for (;;)
            ::pause();
    }
    return g_desk->xDelete(g_desk, name, syncDir);
}
int openThrough(sqlite3_vfs *, const char *name, sqlite3_file *f, int flags, int *out)
{
    return g_desk->xOpen(g_desk, name, f, flags, out);
}
int accessThrough(sqlite3_vfs *, const char *name, int flags, int *out) { return g_desk->xAccess(g_desk, name, flags, out); }
int fullPathThrough(sqlite3_vfs *, const char *name, int n, char *out) { return g_desk->xFullPathname(g_desk, name, n, out); }

void stopInsideCommits()
{
    SqliteDb warmUp; // installs the desk's layer as the default
    warmUp.open(QStringLiteral(":memory:"), SqliteDb::OpenMode::ReadWrite);
    g_desk = sqlite3_vfs_find(nullptr);
    g_stopping = *g_desk;
    g_stopping.zName = "stop-at-journal";
    g_stopping.xOpen = openThrough;
    g_stopping.xDelete = stopAtJournal;
    g_stopping.xAccess = accessThrough;
    g_stopping.xFullPathname = fullPathThrough;
    sqlite3_vfs_register(&g_stopping, 1);
}

int once(const QString &database, const QString &statements, bool failing)
{
    SqliteDb db;
    Engine::openDatabase(db, database, false);
    if (failing) {
        // A write past the limit fails (EFBIG) instead of ending the program.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlim_t size = rlim_t(QFileInfo(database).size());
        const struct rlimit limit{size, size};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    try {
        db.execScript(statements);
    } catch (const DbError &e) {
        say((failing ? QStringLiteral("failed ") : QStringLiteral("ERROR ")) + e.message().simplified());
        return 1;
    }
    say(QStringLiteral("committed"));
    return 0;
}

int lines(const std::function<QString(const std::string &)> &run)
{
    for (std::string line; std::getline(std::cin, line);) {
        const QString error = run(line);
        say(error.isEmpty() ? QStringLiteral("done") : QStringLiteral("ERROR ") + error.simplified());
    }
    return 0;
}

int desk(const QString &database)
{
    SqliteDb db;
    Engine::openDatabase(db, database, false);
    say(QStringLiteral("open"));
    return lines([&](const std::string &sql) {
        try {
            db.execScript(QString::fromStdString(sql));
        } catch (const DbError &e) {
            return e.message();
        }
        return QString();
    });
}

int other(const QString &database)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READWRITE, "unix") != SQLITE_OK)
        return 2;
    sqlite3_busy_timeout(db, 5000);
    say(QStringLiteral("open"));
    const int rc = lines([&](const std::string &sql) {
        char *error = nullptr;
        const QString text = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK
                                 ? QString()
                                 : QString::fromUtf8(error ? error : "?");
        sqlite3_free(error);
        return text;
    });
    sqlite3_close(db);
    return rc;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString database = QString::fromLocal8Bit(argv[2]);
    try {
        if (mode == QLatin1String("other"))
            return other(database);
        if (mode == QLatin1String("desk"))
            return desk(database);
        if (argc < 4)
            return 2;
        const QString statements = QString::fromUtf8(argv[3]);
        if (mode == QLatin1String("killed"))
            stopInsideCommits();
        return once(database, statements, mode == QLatin1String("failing"));
    } catch (const DbError &e) {
        say(QStringLiteral("ERROR ") + e.message().simplified());
        return 1;
    }
}
