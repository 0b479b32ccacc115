#include "common/ServerSettings.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"

namespace ServerSettings {
namespace {

QString base(const char *key, const QString &def)
{
    QString v = IniFile(iniFileName()).readString(QStringLiteral("SERVER"), QLatin1String(key), def).trimmed();
    if (v.isEmpty())
        v = def;
    while (v.endsWith(QLatin1Char('/')))
        v.chop(1);
    return v;
}

} // namespace

QString iniFileName() { return AppPaths::homeFile(QStringLiteral("Vantorel.ini")); }

QString downloadBase() { return base("Download", QStringLiteral("http://download.vantorel.example")); }
QString updateBase() { return base("Update", QStringLiteral("http://update.vantorel.example")); }
QString soundBase() { return base("Sound", downloadBase() + QStringLiteral("/sound")); }

QString postalBase() { return base("Postal", QStringLiteral("https://openapi.epost.go.kr")); }

QString postalKeyFileName() { return AppPaths::homeFile(QStringLiteral("PostalKey.ini")); }

QByteArray postalServiceKey()
{
    return IniFile(postalKeyFileName()).readString(QStringLiteral("POSTAL"), QStringLiteral("Key")).trimmed().toLatin1();
}

void setPostalServiceKey(const QByteArray &key)
{
    IniFile ini(postalKeyFileName());
    ini.writeString(QStringLiteral("POSTAL"), QStringLiteral("Key"), QString::fromLatin1(key));
}

QByteArray normalizedSha256(const QByteArray &text)
{
    QByteArray t = text.trimmed().toLower();
    if (t.size() != 64)
        return {};
    for (char c : t)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return {};
    return t;
}

QByteArray sha256For(const QString &fileName)
{
    return normalizedSha256(IniFile(iniFileName()).readString(QStringLiteral("SHA256"), fileName).toLatin1());
}

QUrl join(const QString &base, const QString &path)
{
    QString b = base, p = path;
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    while (p.startsWith(QLatin1Char('/')))
        p.remove(0, 1);
    return QUrl(b + QLatin1Char('/') + p);
}

} // namespace ServerSettings
