#include "common/ZipArchive.h"
#include "common/DiskSpace.h"
#include "common/KorCodec.h"
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cryptopp/aes.h>
#include <cryptopp/hmac.h>
#include <cryptopp/misc.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>
#include <zip.h>
#include <zlib.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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

// WinZip AES entries of the second kind (AE-2, what 7-Zip writes) carry no CRC: the field is 0
// and the data is vouched for by the authentication code alone. libzip before 1.9 still checks
// that zero CRC for entries of 20 bytes or more and fails them at their last byte, so these are
// decrypted here from their raw bytes: the keys from the password (PBKDF2-HMAC-SHA1, 1000
// rounds), AES in counter mode with a little-endian counter from 1, HMAC-SHA1 over the encrypted
// bytes, then the entry's own packing (stored or deflated).
struct WinZipAes
{
    int strength = 0; // 1, 2, 3: AES-128, -192, -256
    int method = 0;   // the packing inside the encryption
};

// An AES entry whose CRC field is 0 while libzip takes that 0 as the CRC to check (it keeps the
// AES extra field to itself; the strength and the packing inside come from the entry's stat).
bool needsOwnAesReader(const zip_stat_t &st, WinZipAes &aes)
{
    if (!(st.valid & ZIP_STAT_ENCRYPTION_METHOD) || st.encryption_method < ZIP_EM_AES_128
        || st.encryption_method > ZIP_EM_AES_256 || !(st.valid & ZIP_STAT_CRC) || st.crc != 0
        || !(st.valid & ZIP_STAT_COMP_SIZE) || !(st.valid & ZIP_STAT_COMP_METHOD))
        return false;
    aes.strength = st.encryption_method - ZIP_EM_AES_128 + 1;
    aes.method = st.comp_method;
    return true;
}

using Sink = std::function<Status(const char *, qint64)>;

Status readWinZipAes(zip_t *z, zip_uint64_t index, const WinZipAes &aes, qint64 packed, qint64 size,
                     const QByteArray &password, const Sink &sink)
{
    const int keyLength = 8 + 8 * aes.strength;
    const int saltLength = keyLength / 2;
    const int macLength = 10;
    if (aes.method != ZIP_CM_STORE && aes.method != ZIP_CM_DEFLATE)
        return Status::NotAnArchive; // a packing this program does not unpack
    if (packed < saltLength + 2 + macLength)
        return Status::NotAnArchive;
    // Raw bytes, read to exactly their length: libzip's own check at the end is never reached.
    std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> f(zip_fopen_index(z, index, ZIP_FL_ENCRYPTED), zip_fclose);
    if (!f)
        return Status::NotAnArchive;
    auto readExactly = [&](quint8 *to, qint64 n) {
        while (n > 0) {
            const zip_int64_t r = zip_fread(f.get(), to, zip_uint64_t(n));
            if (r <= 0)
                return false;
            to += r;
            n -= r;
        }
        return true;
    };

    quint8 head[16 + 2];
    if (!readExactly(head, saltLength + 2))
        return Status::NotAnArchive;
    CryptoPP::SecByteBlock keys(size_t(2 * keyLength + 2));
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA1> kdf;
    kdf.DeriveKey(keys, keys.size(), 0, reinterpret_cast<const CryptoPP::byte *>(password.constData()),
                  size_t(password.size()), head, size_t(saltLength), 1000);
    if (keys[2 * keyLength] != head[saltLength] || keys[2 * keyLength + 1] != head[saltLength + 1])
        return Status::WrongPassword;
    CryptoPP::AES::Encryption cipher(keys, size_t(keyLength));
    CryptoPP::HMAC<CryptoPP::SHA1> mac(keys.data() + keyLength, size_t(keyLength));

    z_stream inflater{};
    const bool deflated = aes.method == ZIP_CM_DEFLATE;
    if (deflated && inflateInit2(&inflater, -MAX_WBITS) != Z_OK)
        return Status::NotAnArchive;
    struct InflateEnd
    {
        z_stream *s;
        bool on;
        ~InflateEnd() { if (on) inflateEnd(s); }
    } endInflate{&inflater, deflated};

    QByteArray in(1 << 20, Qt::Uninitialized), out(1 << 20, Qt::Uninitialized);
    quint8 counter[16] = {}, stream[16] = {};
    quint64 blocks = 0;
    qint64 remaining = packed - saltLength - 2 - macLength, at = 0, produced = 0;
    bool ended = !deflated;
    while (remaining > 0) {
        const qint64 n = std::min<qint64>(remaining, in.size());
        auto *data = reinterpret_cast<quint8 *>(in.data());
        if (!readExactly(data, n))
            return Status::NotAnArchive;
        remaining -= n;
        mac.Update(data, size_t(n));
        for (qint64 i = 0; i < n; ++i, ++at) {
            if (at % 16 == 0) {
                ++blocks;
                for (int b = 0; b < 8; ++b)
                    counter[b] = quint8(blocks >> (8 * b));
                cipher.ProcessBlock(counter, stream);
            }
            data[i] ^= stream[at % 16];
        }
        if (!deflated) {
            produced += n;
            if (produced > size) // more than the header says: the data is damaged
                return Status::NotAnArchive;
            if (const Status s = sink(in.constData(), n); s != Status::Ok)
                return s;
            continue;
        }
        if (ended)
            return Status::NotAnArchive; // bytes after the end of the packed data
        inflater.next_in = data;
        inflater.avail_in = uInt(n);
        while (inflater.avail_in > 0 && !ended) {
            inflater.next_out = reinterpret_cast<Bytef *>(out.data());
            inflater.avail_out = uInt(out.size());
            const int r = inflate(&inflater, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END)
                return Status::NotAnArchive;
            ended = r == Z_STREAM_END;
            const qint64 got = out.size() - qint64(inflater.avail_out);
            produced += got;
            if (produced > size) // more than the header says: the data is damaged
                return Status::NotAnArchive;
            if (got > 0)
                if (const Status s = sink(out.constData(), got); s != Status::Ok)
                    return s;
        }
    }
    quint8 code[macLength], expected[CryptoPP::SHA1::DIGESTSIZE];
    if (!readExactly(code, macLength))
        return Status::NotAnArchive;
    mac.Final(expected);
    if (!CryptoPP::VerifyBufsEqual(code, expected, macLength) || !ended || produced != size)
        return Status::NotAnArchive;
    return Status::Ok;
}

} // namespace

bool plausibleRatio(qint64 unpacked, qint64 packed, const Limits &limits)
{
    if (limits.maxRatio <= 0 || unpacked <= limits.ratioFloor)
        return true;
    return packed > 0 && unpacked / packed < limits.maxRatio;
}

bool fitsDisk(qint64 unpacked, qint64 available, const Limits &limits)
{
    return available - limits.diskReserve >= unpacked;
}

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
           QString *error, bool *taken)
{
    if (taken)
        *taken = false;
    if (files.isEmpty()) {
        setError(error, QStringLiteral("no files"));
        return false;
    }
    const auto nameTaken = [&] {
        if (taken)
            *taken = true;
        setError(error, path + QStringLiteral(" exists or is being written"));
        return false;
    };
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return nameTaken();
    // Written beside the target and moved there at the end, so a failure never leaves half an
    // archive. The file beside it is the name's claim while it is written: whoever else would
    // write an archive of that name (another desk in the same second) finds it and takes another.
    const QString part = path + QStringLiteral(".part");
    // Made owner-only before the first byte: libzip writes into a file beside it that takes
    // this file's mode, and renames that over it at the end.
    const int fd = ::open(QFile::encodeName(part).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            return nameTaken();
        setError(error, QStringLiteral("cannot create ") + part);
        return false;
    }
    ::close(fd);
    struct RemoveUnlessKept
    {
        QString file;
        ~RemoveUnlessKept() { if (!file.isEmpty()) QFile::remove(file); }
    } removePart{part};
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
    // Never over another archive: a link fails where the name is taken. File systems without
    // links (FAT, many network shares) get a rename, after a last look.
    const QByteArray from = QFile::encodeName(part), to = QFile::encodeName(path);
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
    } else if (errno == EEXIST) {
        return nameTaken();
    } else if (QFileInfo::exists(path)) {
        return nameTaken();
    } else if (std::rename(from.constData(), to.constData()) != 0) {
        setError(error, QStringLiteral("cannot rename ") + part);
        return false;
    }
    removePart.file.clear();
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

Status extract(const ExtractRequest &req, QStringList *written, qint64 *spaceNeeded)
{
    ZipPtr z = openForReading(req.archive, nullptr);
    if (!z)
        return Status::NotAnArchive;
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    if (n < 0)
        return Status::NotAnArchive;
    if (n > req.limits.maxEntries)
        return Status::TooLarge;

    struct Item
    {
        zip_uint64_t index;
        QString name;
        qint64 size;
        qint64 packed;
        zip_uint16_t encryption;
        bool ownAes;
        WinZipAes aes;
    };
    std::vector<Item> items;
    QSet<QString> seen;
    qint64 total = 0, totalPacked = 0;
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
        const qint64 packed = (st.valid & ZIP_STAT_COMP_SIZE) ? qint64(st.comp_size) : 0;
        if (st.size > zip_uint64_t(req.limits.maxEntryBytes) || size > req.limits.maxEntryBytes
            || !plausibleRatio(size, packed, req.limits))
            return Status::TooLarge;
        total += size;
        totalPacked += packed;
        if (total > req.limits.maxTotalBytes)
            return Status::TooLarge;
        Item item{zip_uint64_t(i), name, size, packed, ZIP_EM_NONE, false, {}};
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            item.encryption = st.encryption_method;
            item.ownAes = needsOwnAesReader(st, item.aes);
        }
        anyEncrypted = anyEncrypted || item.encryption != ZIP_EM_NONE;
        items.push_back(item);
    }
    if (!plausibleRatio(total, totalPacked, req.limits))
        return Status::TooLarge;
    const qint64 available = DiskSpace::available(req.folder);
    if (available >= 0 && !fitsDisk(total, available, req.limits)) {
        if (spaceNeeded)
            *spaceNeeded = total + req.limits.diskReserve;
        return Status::DiskFull;
    }

    QByteArray password;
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
            if (it.encryption != ZIP_EM_NONE) {
                probe = it.index;
                break;
            }
        // Opening an entry checks the password against the value the archive keeps for it.
        bool opened = false, unreadable = false;
        for (const QByteArray &c : candidates) {
            zip_set_default_password(z.get(), c.constData());
            if (zip_file_t *f = zip_fopen_index(z.get(), probe, 0)) {
                zip_fclose(f);
                opened = true;
                password = c;
                break;
            }
            const int why = zip_error_code_zip(zip_get_error(z.get()));
            unreadable = unreadable || why != ZIP_ER_WRONGPASSWD;
            zip_error_clear(z.get());
        }
        if (!opened)
            return unreadable ? Status::NotAnArchive : Status::WrongPassword;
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
        const QString target = req.folder + QLatin1Char('/') + it.name;
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
            return fail(Status::WriteFailed);
        done << target;
        qint64 got = 0;
        const Sink sink = [&](const char *data, qint64 size) {
            got += size;
            if (got > it.size) // an entry longer than it says it is
                return Status::TooLarge;
            if (out.write(data, size) != size)
                return Status::WriteFailed;
            copied += size;
            if (req.progress && total > 0)
                req.progress(double(copied) / double(total));
            return Status::Ok;
        };
        Status bad = Status::Ok;
        if (it.ownAes) {
            bad = readWinZipAes(z.get(), it.index, it.aes, it.packed, it.size, password, sink);
        } else if (zip_file_t *zf = zip_fopen_index(z.get(), it.index, 0)) {
            for (;;) {
                const zip_int64_t r = zip_fread(zf, buf.data(), zip_uint64_t(buf.size()));
                if (r < 0) {
                    // The old zip encryption checks its password against one byte only: a wrong
                    // one mostly shows as a damaged entry. AES checks two bytes and then proves
                    // the data, so with AES a failure here is damage, not the password.
                    bad = it.encryption == ZIP_EM_TRAD_PKWARE ? Status::WrongPassword : Status::NotAnArchive;
                    break;
                }
                if (r == 0 || (bad = sink(buf.constData(), r)) != Status::Ok)
                    break;
            }
            zip_fclose(zf);
        } else {
            bad = zip_error_code_zip(zip_get_error(z.get())) == ZIP_ER_WRONGPASSWD ? Status::WrongPassword
                                                                                   : Status::NotAnArchive;
        }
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
