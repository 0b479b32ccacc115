#include "common/IniFile.h"
#include "common/KorCodec.h"
#include "common/AppPaths.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <sys/stat.h>
#include <vector>

namespace {

QString foldKey(const QString &s) { return s.toCaseFolded(); }

} // namespace

struct IniFile::Store
{
    // What tells one state of the file from another without reading it. Our writes replace the
    // file (a new inode); other writers at least move the change time.
    struct FileStamp
    {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        qint64 size = -1;
        qint64 mtimeNs = 0, ctimeNs = 0;

        static FileStamp of(const QString &fileName)
        {
            FileStamp s;
            struct stat st {};
            if (::stat(QFile::encodeName(fileName).constData(), &st) != 0)
                return s;
            s.exists = true;
            s.dev = st.st_dev;
            s.ino = st.st_ino;
            s.size = st.st_size;
            s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
            return s;
        }
        bool operator==(const FileStamp &o) const
        {
            return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtimeNs == o.mtimeNs
                   && ctimeNs == o.ctimeNs;
        }
    };

    struct Entry { QString key, value; };
    struct Section
    {
        QString name;
        std::vector<Entry> entries;
        QHash<QString, int> index; // folded key -> position in entries
        void reindex()
        {
            index.clear();
            for (int i = 0; i < int(entries.size()); ++i)
                index.insert(foldKey(entries[size_t(i)].key), i);
        }
    };

    QString fileName;
    QMutex mutex;
    std::vector<Section> sections;
    QHash<QString, int> index; // folded section name -> position in sections
    FileStamp loaded;
    bool valid = false;

    void reindex()
    {
        index.clear();
        for (int i = 0; i < int(sections.size()); ++i)
            index.insert(foldKey(sections[size_t(i)].name), i);
    }
    Section *find(const QString &name)
    {
        auto it = index.constFind(foldKey(name));
        return it == index.constEnd() ? nullptr : &sections[size_t(*it)];
    }
    Section &findOrAdd(const QString &name)
    {
        if (Section *s = find(name))
            return *s;
        index.insert(foldKey(name), int(sections.size()));
        sections.push_back({name, {}, {}});
        return sections.back();
    }
    const Entry *findEntry(const QString &section, const QString &key)
    {
        Section *s = find(section);
        if (!s)
            return nullptr;
        auto it = s->index.constFind(foldKey(key));
        return it == s->index.constEnd() ? nullptr : &s->entries[size_t(*it)];
    }

    // Brings the copy up to the file on disk; a cheap stat when nothing changed.
    void refresh()
    {
        const FileStamp now = FileStamp::of(fileName);
        if (valid && now == loaded)
            return;
        parse(now);
    }

    void parse(const FileStamp &stamp)
    {
        sections.clear();
        index.clear();
        loaded = stamp;
        valid = true;
        if (!stamp.exists)
            return;
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly)) {
            valid = false; // try again on the next access
            return;
        }
        QByteArray raw = f.readAll();
        if (raw.startsWith("\xEF\xBB\xBF"))
            raw.remove(0, 3);
        const QString text = KorCodec::isValidUtf8(raw) ? QString::fromUtf8(raw) : KorCodec::decode(raw);
        Section *cur = nullptr;
        for (QStringView line : QStringView(text).split(u'\n')) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            const QStringView t = line.trimmed();
            if (t.isEmpty() || t.startsWith(u';'))
                continue;
            if (t.startsWith(u'[') && t.endsWith(u']')) {
                cur = &findOrAdd(t.mid(1, t.size() - 2).trimmed().toString());
                continue;
            }
            if (!cur)
                continue;
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0)
                continue;
            const QString key = line.left(eq).trimmed().toString();
            // The first one wins, as the system's ini reader does.
            if (cur->index.contains(foldKey(key)))
                continue;
            cur->index.insert(foldKey(key), int(cur->entries.size()));
            cur->entries.push_back({key, line.mid(eq + 1).trimmed().toString()});
        }
    }

    bool save()
    {
        QString out;
        for (const auto &s : sections) {
            out += QLatin1Char('[') + s.name + QStringLiteral("]\n");
            for (const auto &e : s.entries)
                out += e.key + QLatin1Char('=') + e.value + QLatin1Char('\n');
            out += QLatin1Char('\n');
        }
        AppPaths::makePrivatePath(QFileInfo(fileName).absolutePath());
        QSaveFile f(fileName);
        bool ok = f.open(QIODevice::WriteOnly);
        if (ok) {
            // Settings hold members' and operators' details and secrets: owner only.
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            f.write(out.toUtf8());
            ok = f.commit();
        }
        if (ok)
            loaded = FileStamp::of(fileName);
        else
            valid = false; // what was not saved is not kept: the next access reads the file again
        return ok;
    }
};

namespace {

// One shared copy per file in the process.
std::shared_ptr<IniFile::Store> storeFor(const QString &fileName)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<IniFile::Store>> stores;
    const QString key = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    QMutexLocker lock(&mutex);
    auto &slot = stores[key];
    if (!slot) {
        slot = std::make_shared<IniFile::Store>();
        slot->fileName = key;
    }
    return slot;
}

} // namespace

IniFile::IniFile(QString fileName) : m_fileName(std::move(fileName)), m_store(storeFor(m_fileName)) {}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    QMutexLocker lock(&m_store->mutex);
    m_store->refresh();
    const Store::Entry *e = m_store->findEntry(section, key);
    return e ? e->value : def;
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
    QMutexLocker lock(&m_store->mutex);
    m_store->refresh();
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Store::Section &s = m_store->findOrAdd(section);
    auto it = s.index.constFind(foldKey(key));
    if (it != s.index.constEnd()) {
        Store::Entry &e = s.entries[size_t(*it)];
        if (e.value == v && m_store->loaded.exists) {
            m_lastWriteOk = true;
            return; // already so on disk: no rewrite, no sync
        }
        e.value = v;
    } else {
        s.index.insert(foldKey(key), int(s.entries.size()));
        s.entries.push_back({key, v});
    }
    m_lastWriteOk = m_store->save();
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
    QMutexLocker lock(&m_store->mutex);
    m_store->refresh();
    return m_store->find(section) != nullptr;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    QMutexLocker lock(&m_store->mutex);
    m_store->refresh();
    return m_store->findEntry(section, key) != nullptr;
}

QStringList IniFile::readSection(const QString &section) const
{
    QMutexLocker lock(&m_store->mutex);
    m_store->refresh();
    QStringList keys;
    if (auto *s = m_store->find(section))
        for (const auto &e : s->entries)
            keys << e.key;
    return keys;
}

QStringList IniFile::readSections() const
{
    QMutexLocker lock(&m_store->mutex);
    m_store->refresh();
    QStringList names;
    for (const auto &s : m_store->sections)
        names << s.name;
    return names;
}

void IniFile::eraseSection(const QString &section)
{
    QMutexLocker lock(&m_store->mutex);
    m_store->refresh();
    auto it = m_store->index.constFind(foldKey(section));
    if (it == m_store->index.constEnd())
        return;
    m_store->sections.erase(m_store->sections.begin() + *it);
    m_store->reindex();
    m_lastWriteOk = m_store->save();
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    QMutexLocker lock(&m_store->mutex);
    m_store->refresh();
    Store::Section *s = m_store->find(section);
    if (!s)
        return;
    auto it = s->index.constFind(foldKey(key));
    if (it == s->index.constEnd())
        return;
    s->entries.erase(s->entries.begin() + *it);
    s->reindex();
    m_lastWriteOk = m_store->save();
}
