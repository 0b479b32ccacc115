#include "common/CryptoUtils.h"
#include "common/AppPaths.h"
#include "common/IniFile.h"
#include "common/KorCodec.h"
#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <cryptopp/cast.h>
#include <cryptopp/misc.h>
#include <cryptopp/secblock.h>
#include <cryptopp/sha.h>
#include <cstring>
#include <functional>
#include <optional>

namespace {

constexpr int kBlock = 16;
constexpr int kKeyBytes = 32; // CAST-256's largest key
constexpr qint64 kChunk = 8192;

const char16_t kNoPassword[] = u"암호화 비밀번호가 설정되지 않았습니다. (crypto.ini [Crypto] Password)";
const char16_t kCannotCreate[] = u"'%1' 파일를 만들 수 없습니다.";
const char16_t kEncryptCannotRead[] = u"'%1' 파일를 읽을 수 없습니다.";
const char16_t kDecryptCannotRead[] = u"'%1' 파일을 읽을 수 없습니다..";
const char16_t kStreamRead[] = u"스트림을 읽을 수 없습니다.";
const char16_t kStreamWrite[] = u"스트림에 쓸 수 없습니다.";

[[noreturn]] void throwError(const char16_t *text, const QString &file = {})
{
    QString message = QString::fromUtf16(text);
    throw CryptoException(file.isNull() ? message : message.arg(file));
}

// Like the desk's Trim: everything up to the blank (controls included) goes at both ends.
QString trimBlanks(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 0x20)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 0x20)
        --e;
    return s.mid(b, e - b);
}

qint64 readFull(QIODevice &in, char *buf, qint64 want)
{
    qint64 got = 0;
    while (got < want) {
        qint64 n = in.read(buf + got, want - got);
        if (n <= 0)
            break;
        got += n;
    }
    return got;
}

void writeFull(QIODevice &out, const char *buf, qint64 size)
{
    if (size > 0 && out.write(buf, size) != size)
        throwError(kStreamWrite);
}

} // namespace

CryptoException::CryptoException(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

struct TCrypto::Cipher
{
    std::optional<CryptoPP::CAST256::Encryption> enc;
    std::optional<CryptoPP::CAST256::Decryption> dec;
    CryptoPP::FixedSizeSecBlock<CryptoPP::byte, kBlock> chain;

    void encryptBlock(CryptoPP::byte *block) { enc->ProcessBlock(block); }

    // CFB with 8-bit feedback: one cipher call per byte, the chaining value shifts by one.
    CryptoPP::byte cfb8(CryptoPP::byte in, bool encrypt)
    {
        CryptoPP::byte pad[kBlock];
        enc->ProcessBlock(chain.data(), pad);
        const CryptoPP::byte out = in ^ pad[0];
        std::memmove(chain.data(), chain.data() + 1, kBlock - 1);
        chain[kBlock - 1] = encrypt ? out : in;
        CryptoPP::SecureWipeBuffer(pad, kBlock);
        return out;
    }

    void cbc(CryptoPP::byte *data, qint64 size, bool encrypt)
    {
        qint64 i = 0;
        for (; i + kBlock <= size; i += kBlock) {
            CryptoPP::byte *b = data + i;
            if (encrypt) {
                CryptoPP::xorbuf(b, chain.data(), kBlock);
                enc->ProcessBlock(b);
                std::memcpy(chain.data(), b, kBlock);
            } else {
                CryptoPP::byte cipherText[kBlock];
                std::memcpy(cipherText, b, kBlock);
                dec->ProcessBlock(b);
                CryptoPP::xorbuf(b, chain.data(), kBlock);
                std::memcpy(chain.data(), cipherText, kBlock);
            }
        }
        if (i < size) { // short last block: same key stream both ways
            enc->ProcessBlock(chain.data());
            CryptoPP::xorbuf(data + i, chain.data(), size_t(size - i));
        }
    }

    void wipe()
    {
        enc.reset();
        dec.reset();
        CryptoPP::SecureWipeBuffer(chain.data(), kBlock);
    }
};

namespace {
// Wipes the key when an operation ends, also by an exception.
struct WipeGuard
{
    std::function<void()> wipe;
    ~WipeGuard() { wipe(); }
};
} // namespace

TCrypto::TCrypto()
    : m_cipher(std::make_unique<Cipher>())
{
    SetPassword(IniFile(SettingsFileName()).readString(SettingsSection(), SettingsKey()));
}

TCrypto::~TCrypto()
{
    Wipe();
}

QString TCrypto::SettingsFileName() { return AppPaths::homeFile(QStringLiteral("crypto.ini")); }

void TCrypto::SetPassword(const QString &value) { m_password = trimBlanks(value); }

void TCrypto::KeyCipher()
{
    if (m_password.isEmpty())
        throwError(kNoPassword);
    Wipe();
    CryptoPP::SecByteBlock utf16(size_t(m_password.size()) * 2);
    for (qsizetype i = 0; i < m_password.size(); ++i) {
        const char16_t c = m_password.at(i).unicode();
        utf16[size_t(i) * 2] = CryptoPP::byte(c & 0xFF);
        utf16[size_t(i) * 2 + 1] = CryptoPP::byte(c >> 8);
    }
    CryptoPP::SecByteBlock digest(CryptoPP::SHA512::DIGESTSIZE);
    CryptoPP::SHA512().CalculateDigest(digest.data(), utf16.data(), utf16.size());
    m_cipher->enc.emplace(digest.data(), kKeyBytes);
    m_cipher->dec.emplace(digest.data(), kKeyBytes);
    std::memset(digest.data(), 0xFF, digest.size());
    std::memset(m_cipher->chain.data(), 0, kBlock);
    m_cipher->encryptBlock(m_cipher->chain.data());
}

void TCrypto::Wipe() { m_cipher->wipe(); }

QByteArray TCrypto::EncryptString(const QByteArray &bytes)
{
    KeyCipher();
    WipeGuard guard{[this] { Wipe(); }};
    QByteArray out(bytes.size(), '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = char(m_cipher->cfb8(CryptoPP::byte(bytes[i]), true));
    return out.toBase64();
}

QByteArray TCrypto::DecryptString(const QByteArray &base64)
{
    KeyCipher();
    WipeGuard guard{[this] { Wipe(); }};
    QByteArray out = QByteArray::fromBase64(base64);
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = char(m_cipher->cfb8(CryptoPP::byte(out[i]), false));
    return out;
}

QString TCrypto::EncryptString(const QString &text)
{
    return QString::fromLatin1(EncryptString(KorCodec::encode(text)));
}

QString TCrypto::DecryptString(const QString &text)
{
    return KorCodec::decode(DecryptString(text.toLatin1()));
}

void TCrypto::ProcessStream(QIODevice &in, QIODevice &out, bool encrypt)
{
    if (!in.seek(0))
        throwError(kStreamRead);
    KeyCipher();
    WipeGuard guard{[this] { Wipe(); }};
    QByteArray buf(kChunk, '\0');
    auto *data = reinterpret_cast<CryptoPP::byte *>(buf.data());
    qint64 left = in.size();
    while (left > 0) {
        const qint64 n = readFull(in, buf.data(), std::min(left, kChunk));
        if (n != std::min(left, kChunk))
            throwError(kStreamRead);
        m_cipher->cbc(data, n, encrypt);
        writeFull(out, buf.constData(), n);
        left -= n;
    }
    CryptoPP::SecureWipeBuffer(data, size_t(buf.size()));
}

bool TCrypto::EncryptStreamToStream(QIODevice &in, QIODevice &out)
{
    ProcessStream(in, out, true);
    in.seek(0);
    out.seek(0);
    return true;
}

bool TCrypto::DecryptStreamToStream(QIODevice &in, QIODevice &out)
{
    ProcessStream(in, out, false);
    out.seek(0);
    return true;
}

void TCrypto::FileToStream(const QString &inFile, QIODevice &out, bool encrypt, const QString &message)
{
    if (m_password.isEmpty())
        throwError(kNoPassword);
    QFile f(inFile);
    try {
        if (!f.open(QIODevice::ReadOnly))
            throw CryptoException(message);
        ProcessStream(f, out, encrypt);
    } catch (const CryptoException &) {
        throw CryptoException(message);
    }
    out.seek(0);
}

void TCrypto::StreamToFile(QIODevice &in, const QString &outFile, bool encrypt)
{
    if (m_password.isEmpty())
        throwError(kNoPassword);
    const QString message = QString::fromUtf16(kCannotCreate).arg(outFile);
    QSaveFile f(outFile); // an existing file is replaced only by a complete one
    try {
        if (!f.open(QIODevice::WriteOnly))
            throw CryptoException(message);
        ProcessStream(in, f, encrypt);
        if (!f.commit())
            throw CryptoException(message);
    } catch (const CryptoException &) {
        throw CryptoException(message);
    }
    in.seek(0);
}

bool TCrypto::EncryptFileToStream(const QString &inFile, QIODevice &out)
{
    FileToStream(inFile, out, true, QString::fromUtf16(kEncryptCannotRead).arg(inFile));
    return true;
}

bool TCrypto::DecryptFileToStream(const QString &inFile, QIODevice &out)
{
    FileToStream(inFile, out, false, QString::fromUtf16(kDecryptCannotRead).arg(inFile));
    return true;
}

bool TCrypto::EncryptStreamToFile(QIODevice &in, const QString &outFile)
{
    StreamToFile(in, outFile, true);
    return true;
}

bool TCrypto::DecryptStreamToFile(QIODevice &in, const QString &outFile)
{
    StreamToFile(in, outFile, false);
    return true;
}

bool TCrypto::EncryptFileToFile(const QString &inFile, const QString &outFile)
{
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    return EncryptFileToStream(inFile, memory) && EncryptStreamToFile(memory, outFile);
}

bool TCrypto::DecryptFileToFile(const QString &inFile, const QString &outFile)
{
    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    return DecryptFileToStream(inFile, memory) && DecryptStreamToFile(memory, outFile);
}

TCrypto *Crypto = nullptr;

void CreateGlobalCrypto()
{
    if (!Crypto)
        Crypto = new TCrypto;
}

void FreeGlobalCrypto()
{
    delete Crypto;
    Crypto = nullptr;
}
