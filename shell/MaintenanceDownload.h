#pragma once
#include "common/HttpGet.h"
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// The rules behind the four maintenance download windows (utility, help file, voice prompts,
// zip-code data), without widgets.
namespace MaintenanceDownload {

// "Download Speed 100.00 KB/s; 남은 시간 :  0: 0: 5" for done of total bytes after elapsedMs.
// Without a known total (0) the remaining time is left out: it cannot be told.
QString speedLine(qint64 done, qint64 total, qint64 elapsedMs);

// The box a failed download shows: a redirect shows the client's own text under "Exception!",
// anything else the window's own text under "Status Message".
struct Failure
{
    QString text;
    QString caption;
};
Failure failureFor(const HttpGet::Result &result, const QString &otherText);

QString genericFailureText(); // utility, help file and voice prompts
QString zipcodeFailureText(const QString &archive);

// What a file from the download server must pass: code that will be run needs its configured
// SHA-256 and becomes executable after the check; other files are checked when a digest is
// configured for their name.
HttpGet::FileOptions fileOptionsFor(const QString &fileName, bool runnable);

// The seven check-in prompts in the order they are fetched.
QStringList voicePromptNames();

// Fetches one file into target; the window's HTTP client in the program.
using Fetch = std::function<HttpGet::Result(const QString &name, const QString &target)>;

// Fetches every prompt into a private folder in tempFolder and only when all of them arrived
// swaps that folder in as soundFolder (the old prompts are removed afterwards). Any failure
// leaves the old prompts as they were. The first failed fetch's result is returned.
HttpGet::Result replaceVoicePrompts(const QString &soundFolder, const QString &tempFolder, const Fetch &fetch);

// Moves the folder staged into place as target; the old target comes back when that fails.
bool swapFolder(const QString &staged, const QString &target, QString *error = nullptr);

// The provinces offered for the road-name zip codes, in list order.
struct Province
{
    QString name;          // list text, e.g. "서울특별시"
    QString archive;       // on the server below "/zipcode/", e.g. "seoul.zip"
    QStringList sidoNames; // values of RoadZipcode.Sido its archive holds (and replaces)
};
const QVector<Province> &provinces();

} // namespace MaintenanceDownload
