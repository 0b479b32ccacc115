#include "common/CommonUtils.h"
#include "common/AppPaths.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/IniFile.h"
#include "common/ProcessService.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

// ---------------------------------------------------------------- processes

bool FindProcess(const QString &exeName, bool terminate)
{
    ProcessService &ps = ProcessService::instance();
    bool found = false;
    for (const auto &p : ps.processes()) {
        if (!sameProgramName(p.exeName, exeName))
            continue;
        found = true;
        if (terminate)
            ps.terminate(p.pid);
    }
    return found;
}

bool KillProcess(const QString &exeName) { return FindProcess(exeName, true); }

// ---------------------------------------------------------------- internet state

namespace {
std::function<bool()> g_internetProbe;

QByteArray readProcFile(const char *path)
{
    QFile f(QString::fromLatin1(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

bool HasDefaultRoute(const QByteArray &ipv4Routes, const QByteArray &ipv6Routes)
{
    constexpr uint kUp = 0x0001, kReject = 0x0200;
    // Iface Destination Gateway Flags ... (hex fields)
    const auto v4 = ipv4Routes.split('\n');
    for (int i = 1; i < v4.size(); ++i) {
        const auto f = v4[i].simplified().split(' ');
        if (f.size() < 4 || f[0] == "lo")
            continue;
        bool ok = false;
        uint flags = f[3].toUInt(&ok, 16);
        if (ok && f[1] == "00000000" && (flags & kUp) && !(flags & kReject))
            return true;
    }
    // dest prefix src prefix nexthop metric refcnt use flags iface
    for (const QByteArray &line : ipv6Routes.split('\n')) {
        const auto f = line.simplified().split(' ');
        if (f.size() < 10 || f[9] == "lo")
            continue;
        bool ok = false;
        uint flags = f[8].toUInt(&ok, 16);
        if (ok && f[0] == QByteArray(32, '0') && f[1] == "00" && (flags & kUp) && !(flags & kReject))
            return true;
    }
    return false;
}

bool IsInternetConnected()
{
    if (g_internetProbe)
        return g_internetProbe();
    return HasDefaultRoute(readProcFile("/proc/net/route"), readProcFile("/proc/net/ipv6_route"));
}

void SetInternetProbe(std::function<bool()> probe) { g_internetProbe = std::move(probe); }

// ---------------------------------------------------------------- resident registration number

bool CheckJuminNo(const QString &juminNo, QString &birthDate, QString &sexText, int &age)
{
    birthDate.clear();
    sexText.clear();
    age = 0;
    QString s;
    for (QChar c : juminNo)
        if (!c.isSpace())
            s += c;
    if (s.size() != 14)
        return false;
    int d[14] = {};
    for (int i = 0; i < 14; ++i) {
        if (i == 6)
            continue; // the separator is never read
        if (s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9'))
            return false;
        d[i] = s[i].unicode() - '0';
    }
    const int weights[] = {2, 3, 4, 5, 6, 7, 0, 8, 9, 2, 3, 4, 5};
    int sum = 0;
    for (int i = 0; i < 13; ++i)
        sum += weights[i] * d[i];
    if ((11 - sum % 11) % 10 != d[13])
        return false;
    QString sex, century;
    switch (d[7]) {
    case 1: sex = QStringLiteral("남"); century = QStringLiteral("19"); break;
    case 3: sex = QStringLiteral("남"); century = QStringLiteral("20"); break;
    case 2: sex = QStringLiteral("여"); century = QStringLiteral("19"); break;
    case 4: sex = QStringLiteral("여"); century = QStringLiteral("20"); break;
    default: return false; // foreign residents and births before 1900 are not handled here
    }
    const QString year = century + s.mid(0, 2);
    sexText = sex;
    birthDate = year + QLatin1Char('-') + s.mid(2, 2) + QLatin1Char('-') + s.mid(4, 2);
    age = Clock::today().year() - year.toInt() + 1;
    return true;
}

// ---------------------------------------------------------------- seller information

TSalerInfo SalerInfo;

namespace {
// The maker's own contact details, shown when "SaleInfo.ini" does not say otherwise.
const char16_t kMakerHomepage[] = u"http://www.pelamsystem.example";
const char16_t kMakerEmail[] = u"help@pelamsystem.example";
const char16_t kMakerName[] = u"펠람시스템";
const char16_t kMakerTel[] = u"02-000-0000";
const char16_t kNoFileNotice[] = u"(상담시간:평일09:00~18:00 국공일제외)";
} // namespace

void GetSalerInfo(TSalerInfo &info)
{
    const QString path = AppPaths::homeFile(QStringLiteral("SaleInfo.ini"));
    TSalerInfo r;
    if (QFileInfo::exists(path)) {
        IniFile ini(path);
        const QString sec = QStringLiteral("SalesInfo");
        r.FHomepage = ini.readString(sec, QStringLiteral("Home"), QString::fromUtf16(kMakerHomepage));
        r.FEmail = ini.readString(sec, QStringLiteral("Email"), QString::fromUtf16(kMakerEmail));
        r.FSangho = ini.readString(sec, QStringLiteral("Name"), QString::fromUtf16(kMakerName));
        r.FTel = ini.readString(sec, QStringLiteral("Tel"), QString::fromUtf16(kMakerTel));
        r.FNotice = ini.readString(sec, QStringLiteral("Notice"));
    } else {
        r = {QString::fromUtf16(kMakerHomepage), QString::fromUtf16(kMakerEmail), QString::fromUtf16(kMakerName),
             QString::fromUtf16(kMakerTel), QString::fromUtf16(kNoFileNotice)};
    }
    SalerInfo = r;
    info = r;
}

// ---------------------------------------------------------------- version

QString VersionTextFor(const QString &version)
{
    const QString v = version.trimmed();
    if (v.isEmpty())
        return {};
    const QString unknown = QStringLiteral("버전 : 알수없음");
    const QStringList parts = v.split(QLatin1Char('.'));
    if (parts.size() > 4)
        return unknown;
    uint n[4] = {0, 0, 0, 0};
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        n[i] = parts[i].toUInt(&ok);
        if (!ok || n[i] > 0xFFFF)
            return unknown;
    }
    return QStringLiteral("버전 : %1.%2.%3  빌드 : %4").arg(n[0]).arg(n[1]).arg(n[2]).arg(n[3]);
}

QString GetVersionText()
{
#ifdef VANTOREL_VERSION
    return VersionTextFor(QStringLiteral(VANTOREL_VERSION));
#else
    return {};
#endif
}

bool IsNotWinNT()
{
    return !qEnvironmentVariable("OS").left(128).contains(QLatin1String("NT"));
}

// ---------------------------------------------------------------- date texts

bool IsDateText(const QString &text)
{
    QString s;
    for (QChar c : text)
        if (!c.isSpace())
            s += c;
    if (s.size() <= 9)
        return false;
    return Dates::fromText(s).isValid();
}

QString DateToYmd(const QDate &date) { return Dates::toText(date); }

// ---------------------------------------------------------------- backup copy

bool BackupFile(const QString &folder, const QString &fileName)
{
    const QString backupDir = folder + QStringLiteral("backup/");
    if (!AppPaths::makePrivateFolder(backupDir))
        return false;
    QFile src(folder + fileName);
    if (!src.open(QIODevice::ReadOnly))
        return true;
    // Written whole or not at all, so an earlier copy is never left half overwritten.
    QSaveFile dst(backupDir + fileName);
    if (!dst.open(QIODevice::WriteOnly))
        return true;
    while (!src.atEnd()) {
        QByteArray chunk = src.read(1 << 20);
        if (chunk.isEmpty() || dst.write(chunk) != chunk.size()) {
            dst.cancelWriting();
            return true;
        }
    }
    dst.setPermissions(src.permissions());
    dst.commit();
    return true;
}

// ---------------------------------------------------------------- automatic update switch

namespace {
const QString kUpdateSection = QStringLiteral("UPDATE");
const QString kAutoKey = QStringLiteral("AUTO");
} // namespace

void SetAutoUpdate(const QString &iniFile, int value)
{
    IniFile(iniFile).writeInteger(kUpdateSection, kAutoKey, value);
}

int AskAutoUpdate(const QString &iniFile)
{
    const int answer = Dlg::messageDlg(QStringLiteral("프로그램 실행시 새로운 버전을\r\n확인하시겠습니까?"),
                                       Dlg::Type::Confirmation, Dlg::Yes | Dlg::No);
    const int value = answer == Dlg::mrYes ? 1 : 0;
    SetAutoUpdate(iniFile, value);
    return value;
}

int GetAutoUpdate(const QString &iniFile)
{
    int value = IniFile(iniFile).readInteger(kUpdateSection, kAutoKey, -1);
    if (value == -1 && AskAutoUpdate(iniFile) == 1)
        return 1;
    return value;
}

bool NeedUpdateCheck(const QString &iniFile)
{
    return GetAutoUpdate(iniFile) == 1 && IsInternetConnected();
}

// ---------------------------------------------------------------- temp folder

QString GetTempFolder()
{
    const QString dir = AppPaths::homeFile(QStringLiteral("Temp"));
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir + QLatin1Char('/');
}
