#pragma once
#include <QString>
#include <functional>

// The automatic update of both programs.
//
// The update information file lives on the update server as "/update/<program>.inf" and is our
// own format, a small JSON object:
//
//   { "version": "3.5.0", "sha256": "<64 hex digits of the program file>" }
//
// "version" is whole numbers separated by "." and is compared part by part with the running
// program's version (a missing part counts as 0); only a higher version is offered. The program
// file is fetched in full, accepted only when its SHA-256 equals "sha256", staged in the temp
// folder, and put in place of the program only after the user agreed and only when the program
// file can be written. Unknown keys are ignored, so later fields can be added.
class TAutoUpgrader
{
public:
    enum class Outcome {
        UpToDate,        // same or older version on the server
        Updated,         // the program file was replaced; the new version runs from the next start
        Declined,        // the user said No
        InfoUnavailable, // no information file (no connection, not on the server)
        InfoInvalid,     // information file unreadable
        NotWritable,     // the program file cannot be replaced by this user
        DownloadFailed,  // the program file could not be fetched
        DigestMismatch,  // the fetched file is not the one the information file names
        ReplaceFailed,   // writing the program file failed; the old one stays
    };

    QString InfoFileURL;    // address of the update information file
    QString UpgradeFileURL; // address of the program file
    QString ProgramPath;    // file to replace; default: the running program
    QString CurrentVersion; // default: the build's version
    QString UpgradeMsg;     // text put in front of the question (may be empty)
    // Runs after the user agreed and before the program file is replaced (keep a backup copy).
    std::function<void()> OnBeginUpgrade;

    // The full check: fetch, compare, download, verify, ask, replace. Quiet when there is
    // nothing to do or the server cannot be reached; problems after a newer version was found
    // are shown in a message box.
    Outcome CheckNow();
    QString LastError() const { return m_lastError; }

private:
    QString m_lastError;
};

// Fills the addresses from the update server setting and the program's file name and runs the
// full check: info "<update server>/update/<name>.inf", file "<update server>/upfile/<file name>".
TAutoUpgrader::Outcome StartUpdateCheck(TAutoUpgrader &upgrader);

// "Vantorel.exe" and "Vantorel" both give "vantorel.inf".
QString UpdateInfoFileName(const QString &programFileName);
// <0, 0, >0 like strcmp; ok is false when either text is not dotted whole numbers.
int CompareVersions(const QString &a, const QString &b, bool *ok = nullptr);
