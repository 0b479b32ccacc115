#pragma once
#include <QString>

// SQLite files as tests look at them or damage them from outside the program.
namespace TestSupport {

// The first line of SQLite's own integrity_check of a file, on a connection of its own.
QString sqliteVerdict(const QString &file);

// Swaps the first two pages below the root page of an index in a closed SQLite file: every entry
// stays and every page stays whole, only two runs of entries change places. False when the index
// is missing or fits in one page.
bool swapIndexPages(const QString &file, const QString &index);

} // namespace TestSupport
