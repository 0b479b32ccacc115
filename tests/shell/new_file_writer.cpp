// Another program that starts working on the database file a restore has just swapped in, as a
// second desk would: it waits until the file at the path is a new one, takes it at once with a
// write of a member ("holding"), keeps the write until a line (or the end) comes on its input,
// then commits ("committed", or "ERROR <reason>").
//
//   shell_new_file_writer <database file>
#include <sqlite3.h>
#include <cstdio>
#include <ctime>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    struct stat first, now;
    if (stat(argv[1], &first) != 0)
        return 2;
    std::printf("watching\n");
    std::fflush(stdout);
    const std::time_t giveUp = std::time(nullptr) + 60;
    while (stat(argv[1], &now) != 0 || now.st_ino == first.st_ino)
        if (std::time(nullptr) > giveUp)
            return 3;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    sqlite3_busy_timeout(db, 20000);
    char *error = nullptr;
    int rc = sqlite3_exec(db, "BEGIN EXCLUSIVE; INSERT INTO Gomast (Gono, Name) VALUES ('99200', '새파일');", nullptr, nullptr, &error);
    if (rc == SQLITE_OK) {
        std::printf("holding\n");
        std::fflush(stdout);
        pollfd in{0, POLLIN, 0};
        poll(&in, 1, -1);
        rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, &error);
    }
    if (rc == SQLITE_OK)
        std::printf("committed\n");
    else
        std::printf("ERROR %s\n", error ? error : sqlite3_errmsg(db));
    std::fflush(stdout);
    sqlite3_free(error);
    sqlite3_close(db);
    return 0;
}
