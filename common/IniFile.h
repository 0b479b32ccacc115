#pragma once
#include <QString>
#include <QStringList>
#include <memory>

// A plain key=value ini file in the manner of the desk's settings files: sections and keys are
// found without regard to case and written as given, booleans are "1"/"0", every write goes to
// disk at once (atomically). Read as UTF-8, falling back to the Korean code page for files
// written by older tools; always written as UTF-8, readable by the owner only.
//
// All objects on one file share one parsed copy per process: a write through one object is
// seen by every other at once, and the file is parsed again only when another process replaced
// or changed it (its identity, nanosecond times or size moved).
class IniFile
{
public:
    explicit IniFile(QString fileName);

    const QString &fileName() const { return m_fileName; }

    QString readString(const QString &section, const QString &key, const QString &def = {}) const;
    int readInteger(const QString &section, const QString &key, int def = 0) const;
    double readFloat(const QString &section, const QString &key, double def = 0) const;
    bool readBool(const QString &section, const QString &key, bool def = false) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeFloat(const QString &section, const QString &key, double value);
    void writeBool(const QString &section, const QString &key, bool value);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const; // keys in file order
    QStringList readSections() const;
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

    // False when the last write could not be saved (read-only folder, full disk).
    bool lastWriteOk() const { return m_lastWriteOk; }

    struct Store; // the shared parsed copy of one file

private:
    QString m_fileName;
    std::shared_ptr<Store> m_store;
    bool m_lastWriteOk = true;
};
