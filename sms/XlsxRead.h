#pragma once
#include "sms/SheetRows.h"
#include <QString>

// Office Open XML workbooks (.xlsx): the archive's parts are unpacked piece by piece into an
// XML reader, never whole, and everything unpacked is counted. A part that claims to unpack to
// far more than it holds, or parts that together pass maxUnpacked, make the file too large to
// read: a small archive cannot make the program unpack gigabytes.
namespace XlsxRead {

enum class Result { Ok, Unreadable, TooLarge, Stopped };

constexpr qint64 kMaxUnpacked = 256LL * 1024 * 1024;
// XML of real sheets packs at most some tens to one; a part above 1 MB that unpacks to more
// than this many times its packed size is a decompression bomb.
constexpr int kMaxRatio = 200;

// Feeds every worksheet's cells to rows, in workbook order.
Result read(const QString &path, SheetRows &rows, const ReadProgress &progress = {},
            qint64 maxUnpacked = kMaxUnpacked);

} // namespace XlsxRead
