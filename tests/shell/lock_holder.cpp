// A second program holding the data file while the desk works: it takes a lock, says "locked",
// keeps the lock until a line arrives on its input (or, given milliseconds, until they have
// passed), then lets go and ends. Or it writes as another program would, without this program's
// own file layer.
//
//   shell_lock_holder <database file> exclusive|write [milliseconds]
//   shell_lock_holder <database file> commit
//   shell_lock_holder <database file> commits
//
// exclusive: nobody may even read (the moment of another program's commit); write: a write in
// progress, so nobody else may write. commit: says "opened" once it has the file open, adds the
// member 99300 in one commit, waiting up to 20 s for the file, and says "committed" (or
// "ERROR <reason>"). commits: checks member 00001 in
// again and again ("visit <n>" after each commit) until a line arrives on its input.
#include <sqlite3.h>
#include <poll.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

int commits(sqlite3 *db)
{
    const char *sql = "BEGIN IMMEDIATE;"
                      "INSERT INTO Visit (Gono, Name, InDate, InTime) VALUES ('00001', 'x', date('now'), time('now'));"
                      "UPDATE Gomast SET Incount = ifnull(Incount, 0) + 1 WHERE Gono = '00001';"
                      "COMMIT;";
    std::printf("ready\n");
    std::fflush(stdout);
    for (int n = 1;; ++n) {
        char *error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::printf("ERROR %s\n", error ? error : "?");
            std::fflush(stdout);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        } else {
            std::printf("visit %d\n", n);
            std::fflush(stdout);
        }
        sqlite3_free(error);
        pollfd in{0, POLLIN, 0};
        if (poll(&in, 1, 2) > 0)
            return 0;
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    if (std::strcmp(argv[2], "commits") == 0) {
        sqlite3_busy_timeout(db, 20000);
        const int rc = commits(db);
        sqlite3_close(db);
        return rc;
    }
    if (std::strcmp(argv[2], "commit") == 0) {
        std::printf("opened\n");
        std::fflush(stdout);
        sqlite3_busy_timeout(db, 20000);
        char *error = nullptr;
        if (sqlite3_exec(db, "INSERT INTO Gomast (Gono, Name) VALUES ('99300', '다른프로그램')", nullptr, nullptr, &error) == SQLITE_OK)
            std::printf("committed\n");
        else
            std::printf("ERROR %s\n", error ? error : sqlite3_errmsg(db));
        std::fflush(stdout);
        sqlite3_free(error);
        sqlite3_close(db);
        return 0;
    }
    sqlite3_busy_timeout(db, 10000);
    const char *sql = std::strcmp(argv[2], "exclusive") == 0 ? "BEGIN EXCLUSIVE; SELECT count(*) FROM Gomast;"
                                                             : "BEGIN IMMEDIATE; UPDATE Setup SET PrinterUse = PrinterUse;";
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", error ? error : "?");
        return 1;
    }
    std::printf("locked\n");
    std::fflush(stdout);
    pollfd in{0, POLLIN, 0};
    poll(&in, 1, argc > 3 ? std::atoi(argv[3]) : -1);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}
