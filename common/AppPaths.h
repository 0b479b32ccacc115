#pragma once
#include <QString>

// The one writable home folder both programs share: $VANTOREL_HOME, else
// ~/.local/share/vantorel. Everything the desk writes at run time lives below it.
namespace AppPaths {
QString home();                       // without a closing separator; created (owner-only) on first use
QString homeFile(const QString &name); // home() + "/" + name
QString defaultDataFolder();          // home() + "/Data"
QString imagesFolderFor(const QString &dataFolder); // "<parent of data>/Images/"
QString soundFolder();                // home() + "/sound"
QString programFolder();              // folder of the running executable
// Folders the programs make are readable by their owner only (a centre's PC is often shared).
// True when `path` is a folder afterwards; existing folders are left as they are.
bool makePrivateFolder(const QString &path); // the last level only: its parent must exist
bool makePrivatePath(const QString &path);   // with every missing parent
// Copies each delivered settings file ("<program folder>/defaults/*") into the home folder
// where it is still missing, owner-only (some of them hold secrets).
void installDefaults();
}
