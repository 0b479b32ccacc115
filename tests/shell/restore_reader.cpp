// Another program reading the desk's database over and over, as a second desk or a report tool
// would: prints the member count of each read, or "ERROR" with the reason, until told to stop.
#include <sqlite3.h>
#include <cstdio>
#include <sys/stat.h>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    struct stat st;
    while (stat(argv[2], &st) != 0) {
        sqlite3 *db = nullptr;
        sqlite3_stmt *q = nullptr;
        int rc = sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, 5000);
            rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM Gomast", -1, &q, nullptr);
        }
        if (rc == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
            std::printf("%d\n", sqlite3_column_int(q, 0));
        else
            std::printf("ERROR %s\n", db ? sqlite3_errmsg(db) : "no memory");
        std::fflush(stdout);
        sqlite3_finalize(q);
        sqlite3_close(db);
    }
    return 0;
}
