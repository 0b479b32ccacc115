#include "AppPaths.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace AppPaths {

QString home()
{
    QString h = qEnvironmentVariable("VANTOREL_HOME");
    if (h.isEmpty())
        h = QDir::homePath() + QStringLiteral("/.local/share/vantorel");
    h = QDir::cleanPath(h);
    makePrivatePath(h);
    return h;
}

QString homeFile(const QString &name) { return home() + QLatin1Char('/') + name; }

QString defaultDataFolder() { return homeFile(QStringLiteral("Data")); }

QString imagesFolderFor(const QString &dataFolder)
{
    QString parent = QFileInfo(QDir::cleanPath(dataFolder)).absolutePath();
    return QDir::cleanPath(parent + QStringLiteral("/Images")) + QLatin1Char('/');
}

QString soundFolder() { return homeFile(QStringLiteral("sound")); }

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

bool makePrivateFolder(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    return QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool makePrivatePath(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).absolutePath();
    return parent != clean && makePrivatePath(parent) && makePrivateFolder(clean);
}

void installDefaults()
{
    QDir src(programFolder() + QStringLiteral("/defaults"));
    const auto files = src.entryInfoList(QDir::Files);
    for (const QFileInfo &fi : files) {
        QString target = homeFile(fi.fileName());
        if (QFileInfo::exists(target))
            continue;
        if (QFile::copy(fi.absoluteFilePath(), target))
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

} // namespace AppPaths
