#include "common/IniFile.h"
#include "common/KorCodec.h"
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QDir>

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)) {}

void IniFile::load() const
{
    QFileInfo fi(m_fileName);
    if (!fi.exists()) {
        m_sections.clear();
        m_loadedStamp = {};
        m_loadedSize = -1;
        return;
    }
    QDateTime stamp = fi.lastModified();
    if (stamp == m_loadedStamp && fi.size() == m_loadedSize)
        return;
    m_sections.clear();
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray raw = f.readAll();
    if (raw.startsWith("\xEF\xBB\xBF"))
        raw.remove(0, 3);
    QString text = KorCodec::isValidUtf8(raw) ? QString::fromUtf8(raw) : KorCodec::decode(raw);
    Section *cur = nullptr;
    const auto lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
            continue;
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            QString name = t.mid(1, t.size() - 2).trimmed();
            cur = findSection(name);
            if (!cur) {
                m_sections.push_back({name, {}});
                cur = &m_sections.back();
            }
            continue;
        }
        if (!cur)
            continue;
        int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        bool found = false;
        for (auto &e : cur->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                found = true; // the first one wins, as the system's ini reader does
                break;
            }
        if (!found)
            cur->entries.push_back({key, value});
    }
    m_loadedStamp = stamp;
    m_loadedSize = fi.size();
}

IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (auto &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

void IniFile::save()
{
    QString out;
    for (const auto &s : m_sections) {
        out += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const auto &e : s.entries)
            out += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
        out += QLatin1Char('\n');
    }
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    QSaveFile f(m_fileName);
    m_lastWriteOk = false;
    if (!f.open(QIODevice::WriteOnly))
        return;
    if (m_private)
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(out.toUtf8());
    m_lastWriteOk = f.commit();
    QFileInfo fi(m_fileName);
    m_loadedStamp = fi.lastModified();
    m_loadedSize = fi.size();
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    load();
    if (auto *s = findSection(section))
        for (const auto &e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
    return def;
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    QString v = readString(section, key).trimmed();
    bool ok = false;
    int n = v.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? v.mid(2).toInt(&ok, 16) : v.toInt(&ok);
    return ok ? n : def;
}

double IniFile::readFloat(const QString &section, const QString &key, double def) const
{
    bool ok = false;
    double d = readString(section, key).trimmed().toDouble(&ok);
    return ok ? d : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    load();
    Section *s = findSection(section);
    if (!s) {
        m_sections.push_back({section, {}});
        s = &m_sections.back();
    }
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (auto &e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            if (e.value == v && QFileInfo::exists(m_fileName)) {
                m_lastWriteOk = true;
                return; // already so on disk: no rewrite, no sync
            }
            e.value = v;
            save();
            return;
        }
    s->entries.push_back({key, v});
    save();
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    writeString(section, key, QString::number(value, 'g', 15));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString &section) const
{
    load();
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    load();
    if (auto *s = findSection(section))
        for (const auto &e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QStringList IniFile::readSection(const QString &section) const
{
    load();
    QStringList keys;
    if (auto *s = findSection(section))
        for (const auto &e : s->entries)
            keys << e.key;
    return keys;
}

QStringList IniFile::readSections() const
{
    load();
    QStringList names;
    for (const auto &s : m_sections)
        names << s.name;
    return names;
}

void IniFile::eraseSection(const QString &section)
{
    load();
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it)
        if (it->name.compare(section, Qt::CaseInsensitive) == 0) {
            m_sections.erase(it);
            save();
            return;
        }
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    load();
    if (auto *s = findSection(section))
        for (auto it = s->entries.begin(); it != s->entries.end(); ++it)
            if (it->key.compare(key, Qt::CaseInsensitive) == 0) {
                s->entries.erase(it);
                save();
                return;
            }
}
