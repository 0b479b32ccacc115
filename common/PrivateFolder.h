#pragma once
#include <QString>

// Folders that only this user can enter, for sockets and lock files: never the shared temp
// folder itself, where anyone may put a file first.
namespace PrivateFolder {

// Makes the folder 0700 when missing. False when it is a link or someone else's; a folder of
// ours open to others is narrowed to 0700.
bool ensure(const QString &path);

// This user's folder: "vantorel-ipc" in the runtime folder (XDG_RUNTIME_DIR) when that is ours
// and closed to others, otherwise "vantorel-ipc-<uid>" in the temp folder. Empty when it cannot
// be used (someone else's, a link).
QString userBase();

} // namespace PrivateFolder
