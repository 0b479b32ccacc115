#include "common/ZipArchive.h"
#include "common/KorCodec.h"
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <zip.h>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace ZipArchive {
namespace {

// libzip's own default is the slowest level; the usual level packs a database almost as small
// in a third of the time.
const zip_uint32_t kDeflateLevel = 6;
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString openErrorText(int code)
{
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    QString text = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return text;
}

ZipPtr openForReading(const QString &path, QString *error)
{
    int code = 0;
    // The consistency check catches cut-off and patched archives before anything is read.
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z)
        setError(error, openErrorText(code));
    return ZipPtr(z);
}

void progressThunk(zip_t *, double fraction, void *ud)
{
    const auto *p = static_cast<const Progress *>(ud);
    if (p && *p)
        (*p)(fraction);
}

// A stored entry that is a link, a folder or a device (by its Unix mode or its DOS folder bit).
bool isSpecialEntry(zip_t *z, zip_uint64_t i)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(z, i, 0, &opsys, &attr) != 0)
        return true;
    if (opsys == ZIP_OPSYS_UNIX) {
        const zip_uint32_t type = (attr >> 16) & S_IFMT;
        if (type != 0 && type != S_IFREG)
            return true;
    }
    return (attr & 0x10) != 0; // the DOS folder bit, set by every system
}

} // namespace

bool isBareName(const QString &name)
{
    if (name.isEmpty() || name.size() > 255 || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c == QChar(0xFFFD))
            return false;
    return true;
}

bool write(const QString &path, const QStringList &files, const QString &password, const Progress &progress,
           QString *error)
{
    if (files.isEmpty()) {
        setError(error, QStringLiteral("no files"));
        return false;
    }
    // Written beside the target and renamed at the end, so a failure never leaves half an archive.
    const QString part = path + QStringLiteral(".part");
    QFile::remove(part);
    int code = 0;
    ZipPtr z(zip_open(QFile::encodeName(part).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!z) {
        setError(error, openErrorText(code));
        return false;
    }
    const QByteArray pw = KorCodec::encode(password);
    QSet<QString> names;
    for (const QString &file : files) {
        const QString name = QFileInfo(file).fileName();
        zip_error_t ze;
        zip_error_init(&ze);
        zip_source_t *src = zip_source_file_create(QFile::encodeName(file).constData(), 0, -1, &ze);
        if (!src) {
            setError(error, file + QStringLiteral(": ") + QString::fromUtf8(zip_error_strerror(&ze)));
            zip_error_fini(&ze);
            return false;
        }
        zip_error_fini(&ze);
        const zip_int64_t idx = zip_file_add(z.get(), name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (idx < 0) {
            zip_source_free(src);
            setError(error, QString::fromUtf8(zip_strerror(z.get())));
            return false;
        }
        names.insert(name);
        if (zip_set_file_compression(z.get(), zip_uint64_t(idx), ZIP_CM_DEFLATE, kDeflateLevel) != 0
            || (!pw.isEmpty() && zip_file_set_encryption(z.get(), zip_uint64_t(idx), ZIP_EM_AES_256, pw.constData()) != 0)) {
            setError(error, QString::fromUtf8(zip_strerror(z.get())));
            return false;
        }
    }
    Progress copy = progress;
    if (copy)
        zip_register_progress_callback_with_state(z.get(), 0.01, progressThunk, nullptr, &copy);
    if (zip_close(z.get()) != 0) {
        setError(error, QString::fromUtf8(zip_strerror(z.get())));
        QFile::remove(part);
        return false;
    }
    z.release(); // zip_close freed it
    QFile::setPermissions(part, kOwnerOnly);
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        setError(error, QStringLiteral("cannot rename ") + part);
        QFile::remove(part);
        return false;
    }
    return true;
}

bool list(const QString &path, QVector<Entry> &entries, QString *error)
{
    entries.clear();
    ZipPtr z = openForReading(path, error);
    if (!z)
        return false;
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) != 0) {
            setError(error, QString::fromUtf8(zip_strerror(z.get())));
            return false;
        }
        Entry e;
        const char *raw = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        e.name = raw ? QString::fromUtf8(raw) : QString();
        e.size = (st.valid & ZIP_STAT_SIZE) ? qint64(st.size) : 0;
        e.packedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
        e.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        entries.push_back(e);
    }
    return true;
}

Status extract(const ExtractRequest &req, QStringList *written)
{
    ZipPtr z = openForReading(req.archive, nullptr);
    if (!z)
        return Status::NotAnArchive;
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    if (n < 0)
        return Status::NotAnArchive;
    if (n > req.limits.maxEntries)
        return Status::TooLarge;

    struct Item { zip_uint64_t index; QString name; qint64 size; bool encrypted; };
    std::vector<Item> items;
    QSet<QString> seen;
    qint64 total = 0;
    bool anyEncrypted = false;
    // Every entry is judged before the first byte is written.
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return Status::NotAnArchive;
        const char *raw = zip_get_name(z.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (!isBareName(name) || isSpecialEntry(z.get(), zip_uint64_t(i)) || (req.accept && !req.accept(name)))
            return Status::UnsafeEntry;
        if (seen.contains(name.toLower()))
            return Status::UnsafeEntry;
        seen.insert(name.toLower());
        const qint64 size = qint64(st.size);
        if (st.size > zip_uint64_t(req.limits.maxEntryBytes) || size > req.limits.maxEntryBytes)
            return Status::TooLarge;
        total += size;
        if (total > req.limits.maxTotalBytes)
            return Status::TooLarge;
        const bool enc = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
        anyEncrypted = anyEncrypted || enc;
        items.push_back({zip_uint64_t(i), name, size, enc});
    }
    const QStorageInfo disk(req.folder);
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < total)
        return Status::TooLarge;

    if (anyEncrypted) {
        QString pw;
        if (!req.askPassword || !req.askPassword(pw) || pw.isEmpty())
            return Status::NoPassword;
        // Archives from the older desk carry the password in the Korean code page, newer tools UTF-8.
        QList<QByteArray> candidates{KorCodec::encode(pw)};
        if (pw.toUtf8() != candidates.first())
            candidates << pw.toUtf8();
        zip_uint64_t probe = 0;
        for (const auto &it : items)
            if (it.encrypted) {
                probe = it.index;
                break;
            }
        bool opened = false;
        for (const QByteArray &c : candidates) {
            zip_set_default_password(z.get(), c.constData());
            if (zip_file_t *f = zip_fopen_index(z.get(), probe, 0)) {
                zip_fclose(f);
                opened = true;
                break;
            }
        }
        if (!opened)
            return Status::WrongPassword;
    }

    QStringList done;
    auto fail = [&](Status s) {
        for (const QString &f : done)
            QFile::remove(f);
        return s;
    };
    qint64 copied = 0;
    QByteArray buf(1 << 20, Qt::Uninitialized);
    for (const Item &it : items) {
        zip_file_t *zf = zip_fopen_index(z.get(), it.index, 0);
        if (!zf)
            return fail(zip_error_code_zip(zip_get_error(z.get())) == ZIP_ER_WRONGPASSWD ? Status::WrongPassword
                                                                                          : Status::NotAnArchive);
        const QString target = req.folder + QLatin1Char('/') + it.name;
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly)) {
            zip_fclose(zf);
            return fail(Status::WriteFailed);
        }
        done << target;
        qint64 got = 0;
        Status bad = Status::Ok;
        for (;;) {
            const zip_int64_t r = zip_fread(zf, buf.data(), zip_uint64_t(buf.size()));
            if (r < 0) {
                bad = it.encrypted ? Status::WrongPassword : Status::NotAnArchive;
                break;
            }
            if (r == 0)
                break;
            got += r;
            if (got > it.size) { // an entry longer than it says it is
                bad = Status::TooLarge;
                break;
            }
            if (out.write(buf.constData(), r) != r) {
                bad = Status::WriteFailed;
                break;
            }
            copied += r;
            if (req.progress && total > 0)
                req.progress(double(copied) / double(total));
        }
        zip_fclose(zf);
        if (bad == Status::Ok && got != it.size)
            bad = Status::NotAnArchive;
        if (bad == Status::Ok && (!out.flush() || ::fsync(out.handle()) != 0))
            bad = Status::WriteFailed;
        out.close();
        if (bad != Status::Ok)
            return fail(bad);
    }
    if (written)
        *written = done;
    return Status::Ok;
}

} // namespace ZipArchive
