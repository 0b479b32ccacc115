#pragma once
#include <QDate>
#include <QString>
#include <functional>

// Plain routines shared by the screens of both programs: processes, internet state, the resident
// registration number, seller information, version text, date texts, a backup copy of a file,
// the automatic-update switch and the per-user temp folder. (Which window is active is asked of
// common/widgets/ActiveForm.h.)

// --- Processes (through ProcessService, so only the current user's processes) ---
// True when a process with that executable name runs; with terminate, every match is ended.
bool FindProcess(const QString &exeName, bool terminate);
bool KillProcess(const QString &exeName);

// --- Internet state: a default route on a live interface; never sends anything ---
bool IsInternetConnected();
// Tests and special set-ups answer the question themselves; nullptr restores the system's answer.
void SetInternetProbe(std::function<bool()> probe);
// True when one of the kernel's route tables (/proc/net/route, /proc/net/ipv6_route) holds a
// usable default route.
bool HasDefaultRoute(const QByteArray &ipv4Routes, const QByteArray &ipv6Routes);

// --- Resident registration number: "YYMMDD-SNNNNNN", blanks anywhere ignored ---
// Never throws: a malformed number is false with an empty birth date and sex and age 0.
bool CheckJuminNo(const QString &juminNo, QString &birthDate, QString &sexText, int &age);

// --- Seller information from "SaleInfo.ini" (section "SalesInfo") in the home folder ---
struct TSalerInfo
{
    QString FHomepage;
    QString FEmail;
    QString FSangho;
    QString FTel;
    QString FNotice;
};
extern TSalerInfo SalerInfo; // filled by GetSalerInfo
void GetSalerInfo(TSalerInfo &info);

// --- Version ---
// "버전 : 3.4.0  빌드 : 0" from the build's version.
QString GetVersionText();
// The same text for a given "major.minor.release[.build]"; "" for an empty version,
// "버전 : 알수없음" for one that cannot be read.
QString VersionTextFor(const QString &version);

// True when the environment variable "OS" does not contain "NT".
bool IsNotWinNT();

// --- Date texts ---
// Blanks removed, then exactly "yyyy-MM-dd" and a real date. Never throws.
bool IsDateText(const QString &text);
QString DateToYmd(const QDate &date);

// --- Backup copy: Folder + "backup/" + FileName (Folder ends with a separator) ---
// False when the backup folder cannot be made; the copy itself is best effort.
bool BackupFile(const QString &folder, const QString &fileName);

// --- Automatic update switch, "UPDATE"/"AUTO" of the given ini file ---
// -1 or missing = not asked yet, 0 = no automatic check, 1 = check at every start.
void SetAutoUpdate(const QString &iniFile, int value);
int AskAutoUpdate(const QString &iniFile);  // asks, stores and returns 1 (Yes) or 0
int GetAutoUpdate(const QString &iniFile);  // asks when not asked yet; -1 after a No
bool NeedUpdateCheck(const QString &iniFile); // switched on and online

// --- Temp folder: home folder + "/Temp/", owner-only (0700), with a closing separator ---
QString GetTempFolder();
