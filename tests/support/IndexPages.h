#pragma once
#include <QString>

namespace TestSupport {

// Swaps the first two pages below the root page of an index in a closed SQLite file: every entry
// stays and every page stays whole, only two runs of entries change places. False when the root
// is not an inner page of an index.
bool swapIndexPages(const QString &file, int rootPage);

} // namespace TestSupport
