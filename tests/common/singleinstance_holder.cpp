// A copy of a program in a process of its own, for the one-copy test.
// Usage: common_singleinstance_holder <title>
// Prints "claimed" and waits until it is ended, or prints "gave way" and ends with 0.
#include "common/SingleInstance.h"
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    SingleInstance one(QString::fromUtf8(argv[1]));
    const bool first = one.claim();
    std::puts(first ? "claimed" : "gave way");
    std::fflush(stdout);
    return first ? app.exec() : 0;
}
