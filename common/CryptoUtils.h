#pragma once
#include <QByteArray>
#include <QString>
#include <exception>
#include <memory>

class QIODevice;

// Raised by the cipher object: a file it cannot read or create (the message names the file),
// a stream that fails, or no password to work with.
class CryptoException : public std::exception
{
public:
    explicit CryptoException(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Encrypts and decrypts texts, streams and files with a password: CAST-256 keyed with the
// first 256 bits of SHA-512 over the password's UTF-16LE bytes; the chaining value starts as
// the encryption of a zero block, so equal inputs give equal outputs. Texts: CFB with 8-bit
// feedback over the Korean code page, then Base64. Streams: CBC, a short last block XORed with
// the encrypted chaining value, so the output is as long as the input.
//
// The password is a setting: home folder file "crypto.ini", section [Crypto], key "Password"
// (kept owner-only). Without a password every operation raises CryptoException.
class TCrypto
{
public:
    TCrypto(); // password from the setting
    ~TCrypto();
    TCrypto(const TCrypto &) = delete;
    TCrypto &operator=(const TCrypto &) = delete;

    static QString SettingsFileName();
    static QString SettingsSection() { return QStringLiteral("Crypto"); }
    static QString SettingsKey() { return QStringLiteral("Password"); }

    QString Password() const { return m_password; }
    void SetPassword(const QString &value); // blanks and control characters around it are dropped

    // Text forms: characters the Korean code page lacks become '?'.
    QString EncryptString(const QString &text);
    QString DecryptString(const QString &text);
    QByteArray EncryptString(const QByteArray &bytes);
    QByteArray DecryptString(const QByteArray &base64);

    // Stream forms read the whole input from its start; the output has the input's length.
    bool EncryptStreamToStream(QIODevice &in, QIODevice &out);
    bool DecryptStreamToStream(QIODevice &in, QIODevice &out);
    bool EncryptFileToStream(const QString &inFile, QIODevice &out);
    bool DecryptFileToStream(const QString &inFile, QIODevice &out);
    bool EncryptStreamToFile(QIODevice &in, const QString &outFile);
    bool DecryptStreamToFile(QIODevice &in, const QString &outFile);
    // The file-to-file forms run the stream cipher twice (file -> memory -> file).
    bool EncryptFileToFile(const QString &inFile, const QString &outFile);
    bool DecryptFileToFile(const QString &inFile, const QString &outFile);

private:
    struct Cipher;
    void KeyCipher();
    void Wipe();
    void ProcessStream(QIODevice &in, QIODevice &out, bool encrypt);
    void FileToStream(const QString &inFile, QIODevice &out, bool encrypt, const QString &message);
    void StreamToFile(QIODevice &in, const QString &outFile, bool encrypt);

    QString m_password;
    std::unique_ptr<Cipher> m_cipher;
};

// The process-wide instance, made at start-up and freed at shut-down of either program.
extern TCrypto *Crypto;
void CreateGlobalCrypto();
void FreeGlobalCrypto();
