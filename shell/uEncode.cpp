#include "shell/uEncode.h"
#include <QByteArray>
#include <QStringList>
#include <cryptopp/misc.h>
#include <cryptopp/osrng.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");

QByteArray derive(const QString &password, const QByteArray &salt, unsigned iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray out(PasswordHash::kHashBytes, '\0');
    CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
    kdf.DeriveKey(reinterpret_cast<CryptoPP::byte *>(out.data()), size_t(out.size()), 0,
                  reinterpret_cast<const CryptoPP::byte *>(secret.constData()), size_t(secret.size()),
                  reinterpret_cast<const CryptoPP::byte *>(salt.constData()), size_t(salt.size()), iterations);
    return out;
}

bool decodeBase64(const QString &text, QByteArray &out)
{
    auto r = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return false;
    out = *r;
    return true;
}

} // namespace

QString EncryptPassword(const QString &password)
{
    QByteArray salt(PasswordHash::kSaltBytes, '\0');
    CryptoPP::AutoSeededRandomPool rng;
    rng.GenerateBlock(reinterpret_cast<CryptoPP::byte *>(salt.data()), size_t(salt.size()));
    const QByteArray hash = derive(password, salt, PasswordHash::kIterations);
    return kScheme + QLatin1Char('$') + QString::number(PasswordHash::kIterations) + QLatin1Char('$')
           + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool VerifyPassword(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > PasswordHash::kMaxIterations)
        return false;
    QByteArray salt, expected;
    if (!decodeBase64(parts[2], salt) || !decodeBase64(parts[3], expected) || salt.isEmpty()
        || expected.size() != PasswordHash::kHashBytes)
        return false;
    const QByteArray actual = derive(password, salt, unsigned(iterations));
    return CryptoPP::VerifyBufsEqual(reinterpret_cast<const CryptoPP::byte *>(actual.constData()),
                                     reinterpret_cast<const CryptoPP::byte *>(expected.constData()),
                                     size_t(expected.size()));
}
