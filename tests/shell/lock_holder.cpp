// A second program holding the data file while the desk starts: it takes a lock, says "locked",
// keeps the lock until a line arrives on its input, then lets go and ends.
//
//   shell_lock_holder <database file> exclusive|write
//
// exclusive: nobody may even read (the moment of another program's commit); write: a write in
// progress, so nobody else may write.
#include <sqlite3.h>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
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
    char line[64];
    if (!std::fgets(line, sizeof line, stdin))
        line[0] = 0;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}
