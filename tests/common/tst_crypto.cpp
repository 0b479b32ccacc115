/*
 * Compares TCrypto's output with the same encryption built directly on Crypto++ and then checks
 * that decryption restores the input. Keys are fixed constants matching the test passwords, and
 * the starting chain is a zero block encrypted with the key. Texts go through CFB with one-byte
 * feedback, streams and files through CBC with a special tail. The tests write the password to the
 * settings in a TempHome before they create the TCrypto object that reads it.
 */
#include "common/CryptoUtils.h"
#include "common/IniFile.h"
#include "common/KorCodec.h"
#include "TestSupport.h"
#include <QBuffer>
#include <QFile>
#include <QTest>
#include <cryptopp/cast.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

using namespace TestSupport;

namespace {

// SHA-512 of the UTF-16LE password, first 256 bits (worked out apart from this code).
const QByteArray kKeyDezov = QByteArray::fromHex("ff40afdf3959d7ece4de6bee706178061cb84ad39c4613126d9038398d45979e");
// Belongs to the password 비밀, and shows that Korean characters enter the hash as UTF-16LE too.
const QByteArray kKeyBimil = QByteArray::fromHex("81d5f4f9460bdf7d4a9f049e6ca0ff7f83af8ac57246b47b6af0653af84ef773");

// Gives Crypto++ a view of the array's own data without copying, so the pointer is good only while
// that array lives unchanged.
const auto *bytes(const QByteArray &b) { return reinterpret_cast<const CryptoPP::byte *>(b.constData()); }

// The starting chain for both modes. It depends on nothing but the key, which is why equal input
// under one password gives equal output.
QByteArray zeroBlockEncrypted(const QByteArray &key)
{
    CryptoPP::CAST256::Encryption e(bytes(key), size_t(key.size()));
    QByteArray iv(16, '\0');
    e.ProcessBlock(reinterpret_cast<CryptoPP::byte *>(iv.data()));
    return iv;
}

// The library's own CFB mode with one-byte feedback.
QByteArray standardCfb8(const QByteArray &key, const QByteArray &plain)
{
    const QByteArray iv = zeroBlockEncrypted(key);
    // The final argument is the feedback size. With 1 the cipher works byte by byte, so the output
    // is exactly as long as the input and needs no padding; leaving it out would select
    // whole-block feedback and other bytes.
    CryptoPP::CFB_Mode<CryptoPP::CAST256>::Encryption cfb(bytes(key), size_t(key.size()), bytes(iv), 1);
    QByteArray out(plain.size(), '\0');
    cfb.ProcessData(reinterpret_cast<CryptoPP::byte *>(out.data()), bytes(plain), size_t(plain.size()));
    return out;
}

// The library's CBC over the whole blocks, then the short tail XORed with the encrypted
// last chaining value.
QByteArray standardCbcWithTail(const QByteArray &key, const QByteArray &plain)
{
    const QByteArray iv = zeroBlockEncrypted(key);
    // Rounds down to full blocks, as CBC takes nothing else: 8193 gives 8192 and a tail of one
    // byte, while 15 gives 0 and is all tail.
    const qsizetype whole = plain.size() / 16 * 16;
    QByteArray out(plain.size(), '\0');
    CryptoPP::CBC_Mode<CryptoPP::CAST256>::Encryption cbc(bytes(key), size_t(key.size()), bytes(iv));
    cbc.ProcessData(reinterpret_cast<CryptoPP::byte *>(out.data()), bytes(plain), size_t(whole));
    if (whole < plain.size()) {
        // The tail continues from the last ciphertext block, or from the starting chain when the
        // input is shorter than a block. Encrypting that value once more gives the bytes to XOR
        // with, so the result keeps the length of the input.
        QByteArray chain = whole ? out.mid(whole - 16, 16) : iv;
        CryptoPP::CAST256::Encryption e(bytes(key), size_t(key.size()));
        e.ProcessBlock(reinterpret_cast<CryptoPP::byte *>(chain.data()));
        for (qsizetype i = whole; i < plain.size(); ++i)
            out[i] = char(plain[i] ^ chain[i - whole]);
    }
    return out;
}

// Repeatable test data. The pattern repeats every 251 bytes, which does not line up with the
// 16-byte blocks, so blocks that were swapped or skipped would show.
QByteArray sample(qsizetype size)
{
    QByteArray b(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char((i * 131 + 7) % 251);
    return b;
}

// The TempHome argument is not used, but it obliges the caller to have one before the settings are
// written. TCrypto objects are created after this call so that they find the password.
void setPassword(const TempHome &, const QString &password)
{
    IniFile ini(TCrypto::SettingsFileName());
    ini.writeString(TCrypto::SettingsSection(), TCrypto::SettingsKey(), password);
}

// A file that cannot be opened reads as empty, so callers compare with data that is not empty; a
// missing file then fails the comparison.
QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only if the file opened and took all the bytes, so a short write fails the test at its
// preparation.
bool writeFile(const QString &name, const QByteArray &data)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

class TestCrypto : public QObject
{
    Q_OBJECT
private slots:
    void rfc2612Vectors_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("cipher");
        QTest::addRow("128-bit key") << QByteArray::fromHex("2342bb9efa38542c0af75647f29f615d")
                                     << QByteArray::fromHex("c842a08972b43d20836c91d1b7530f6b");
        QTest::addRow("192-bit key") << QByteArray::fromHex("2342bb9efa38542cbed0ac83940ac298bac77a7717942863")
                                     << QByteArray::fromHex("1b386c0210dcadcbdd0e41aa08a7a7e8");
        QTest::addRow("256-bit key")
            << QByteArray::fromHex("2342bb9efa38542cbed0ac83940ac2988d7c47ce264908461cc1b5137ae6b604")
            << QByteArray::fromHex("4f6a2038286897b9c9870136553317fa");
    }
    void rfc2612Vectors()
    {
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, cipher);
        QByteArray block(16, '\0');
        // The vectors encrypt a block of zeros. This tests the library cipher and not TCrypto,
        // because the expected values elsewhere in these tests are built on that cipher. The
        // second step decrypts the same buffer in place, back to zeros.
        CryptoPP::CAST256::Encryption(bytes(key), size_t(key.size())).ProcessBlock(reinterpret_cast<CryptoPP::byte *>(block.data()));
        QCOMPARE(block.toHex(), cipher.toHex());
        CryptoPP::CAST256::Decryption(bytes(key), size_t(key.size())).ProcessBlock(reinterpret_cast<CryptoPP::byte *>(block.data()));
        QCOMPARE(block, QByteArray(16, '\0'));
    }

    void passwordComesFromTheSetting()
    {
        TempHome home;
        // Blanks, tab and line end around the stored password must be dropped, otherwise they
        // would change the key.
        setPassword(home, QStringLiteral("  dezov\t\r\n"));
        TCrypto c;
        QCOMPARE(c.Password(), QStringLiteral("dezov"));
        // The settings file holds the password, so neither group nor others may have read
        // permission once the object exists.
        QCOMPARE(QFile(TCrypto::SettingsFileName()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFileDevice::Permissions());
        // SetPassword trims as well, and here a control character goes along with the blanks,
        // which trimming of white space alone would leave in place.
        c.SetPassword(QStringLiteral(" \x01비밀 "));
        QCOMPARE(c.Password(), QStringLiteral("비밀"));
    }

    void textsAreCfb8OverTheKoreanCodePage_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QString>("text");
        // The last syllable is not among the 2350 of the KS X 1001 set, so the text needs the
        // extended Korean code page.
        QTest::addRow("Korean") << "dezov" << kKeyDezov << QStringLiteral("홍길동 010-1234-5678 똠");
        QTest::addRow("Korean password") << QStringLiteral("비밀") << kKeyBimil << QStringLiteral("abc");
        QTest::addRow("one byte") << "dezov" << kKeyDezov << QStringLiteral("x");
        QTest::addRow("empty") << "dezov" << kKeyDezov << QString();
        // 300 syllables make 600 bytes and 800 Base64 characters, long enough for a line-wrapping
        // encoder to insert the line breaks that the test rules out.
        QTest::addRow("long") << "dezov" << kKeyDezov << QString(300, u'가');
    }
    void textsAreCfb8OverTheKoreanCodePage()
    {
        QFETCH(QString, password);
        QFETCH(QByteArray, key);
        QFETCH(QString, text);
        TempHome home;
        setPassword(home, password);
        TCrypto c;
        const QString cipher = c.EncryptString(text);
        // The chain of steps is code page, then CFB, then Base64. The expected value repeats it
        // with the library, so a change in any step shows even if decryption were changed to
        // match.
        QCOMPARE(cipher, QString::fromLatin1(standardCfb8(key, KorCodec::encode(text)).toBase64()));
        QVERIFY(!cipher.contains(u'\n'));
        QCOMPARE(c.EncryptString(text), cipher); // fixed starting chain: same input, same output
        QCOMPARE(c.DecryptString(cipher), text);
        // The overloads for byte arrays are given text already in the code page and must return
        // those same bytes.
        QCOMPARE(c.DecryptString(c.EncryptString(KorCodec::encode(text))), KorCodec::encode(text));
    }

    void textsOutsideTheCodePageAndOtherPasswords()
    {
        TempHome home;
        setPassword(home, QStringLiteral("dezov"));
        TCrypto c;
        // The emoji has no place in the code page and comes back as one question mark, although it
        // takes two UTF-16 units.
        QCOMPARE(c.DecryptString(c.EncryptString(QStringLiteral("a😀b"))), QStringLiteral("a?b"));
        const QString cipher = c.EncryptString(QStringLiteral("회원"));
        // A new password counts from the next call on. Decrypting with the wrong one raises no
        // exception here; it returns some other text, so a caller cannot tell from the call itself
        // that the password was wrong.
        c.SetPassword(QStringLiteral("other"));
        QVERIFY(c.EncryptString(QStringLiteral("회원")) != cipher);
        QVERIFY(c.DecryptString(cipher) != QStringLiteral("회원"));
        // The blanks are trimmed, so this is the first password again and the old ciphertext
        // becomes readable.
        c.SetPassword(QStringLiteral(" dezov "));
        QCOMPARE(c.DecryptString(cipher), QStringLiteral("회원"));
    }

    void streamsAreCbcWithAShortTail_data()
    {
        QTest::addColumn<int>("size");
        // Covers no data, a tail without a full block (1 and 15), exact blocks (16, 8192 and
        // 20000, which is 1250 blocks) and full blocks with one byte left over (17 and 8193).
        for (int size : {0, 1, 15, 16, 17, 8192, 8193, 20000})
            QTest::addRow("%d bytes", size) << size;
    }
    void streamsAreCbcWithAShortTail()
    {
        QFETCH(int, size);
        TempHome home;
        setPassword(home, QStringLiteral("dezov"));
        TCrypto c;
        const QByteArray plain = sample(size);
        QBuffer in, out;
        in.setData(plain);
        QVERIFY(in.open(QIODevice::ReadOnly));
        in.seek(in.size()); // the whole input counts, wherever it stands
        QVERIFY(out.open(QIODevice::ReadWrite));
        QVERIFY(c.EncryptStreamToStream(in, out));
        QCOMPARE(out.data().size(), size);
        QCOMPARE(out.data().toHex(), standardCbcWithTail(kKeyDezov, plain).toHex());
        // Encryption rewinds both streams, so the output can be handed straight to decryption
        // below.
        QCOMPARE(in.pos(), 0);
        QCOMPARE(out.pos(), 0);

        QBuffer back;
        QVERIFY(back.open(QIODevice::ReadWrite));
        QVERIFY(c.DecryptStreamToStream(out, back));
        QCOMPARE(back.data(), plain);
        QCOMPARE(back.pos(), 0);
        QCOMPARE(out.pos(), qint64(size)); // decryption leaves its input where it ended
    }

    void filesTwiceAndOnce()
    {
        TempHome home;
        setPassword(home, QStringLiteral("dezov"));
        TCrypto c;
        const QByteArray plain = sample(8193);
        QVERIFY(writeFile(home.file("plain.bin"), plain));
        QVERIFY(writeFile(home.file("twice.bin"), "old content that is replaced"));

        // The file-to-file call encrypts twice, so the expected content is the reference applied
        // to its own result. It also replaces the old content of the target completely.
        QVERIFY(c.EncryptFileToFile(home.file("plain.bin"), home.file("twice.bin")));
        const QByteArray once = standardCbcWithTail(kKeyDezov, plain);
        QCOMPARE(readFile(home.file("twice.bin")), standardCbcWithTail(kKeyDezov, once));

        QBuffer mem;
        QVERIFY(mem.open(QIODevice::ReadWrite));
        QVERIFY(c.DecryptFileToStream(home.file("twice.bin"), mem));
        QCOMPARE(mem.data(), once); // one decryption undoes one of the two
        QCOMPARE(mem.pos(), 0);

        // File-to-file decryption takes off both layers, which makes it the counterpart of
        // file-to-file encryption alone.
        QVERIFY(c.DecryptFileToFile(home.file("twice.bin"), home.file("back.bin")));
        QCOMPARE(readFile(home.file("back.bin")), plain);

        QBuffer src;
        src.setData(plain);
        QVERIFY(src.open(QIODevice::ReadOnly));
        // Variants with a stream on either side apply a single layer. Files written this way must
        // be read back through a variant with a stream, as is done below.
        QVERIFY(c.EncryptStreamToFile(src, home.file("once.bin")));
        QCOMPARE(src.pos(), 0);
        QCOMPARE(readFile(home.file("once.bin")), once);
        QBuffer restored;
        QVERIFY(restored.open(QIODevice::ReadWrite));
        QVERIFY(c.DecryptFileToStream(home.file("once.bin"), restored));
        QCOMPARE(restored.data(), plain);
        QBuffer onceBuf;
        onceBuf.setData(once);
        QVERIFY(onceBuf.open(QIODevice::ReadOnly));
        QVERIFY(c.DecryptStreamToFile(onceBuf, home.file("once-back.bin")));
        QCOMPARE(readFile(home.file("once-back.bin")), plain);
    }

    // The wording differs slightly between the operations, down to the particle and the number of
    // full stops, and is compared exactly. The number selects the matching case in the test's
    // switch.
    void fileErrorsNameTheFile_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("message");
        QTest::addRow("encrypt, missing input") << 0 << "'%1' 파일를 읽을 수 없습니다.";
        QTest::addRow("decrypt, missing input") << 1 << "'%1' 파일을 읽을 수 없습니다..";
        QTest::addRow("encrypt, no folder for output") << 2 << "'%1' 파일를 만들 수 없습니다.";
        QTest::addRow("decrypt, no folder for output") << 3 << "'%1' 파일를 만들 수 없습니다.";
        QTest::addRow("file to file, missing input") << 4 << "'%1' 파일를 읽을 수 없습니다.";
    }
    void fileErrorsNameTheFile()
    {
        QFETCH(int, operation);
        QFETCH(QString, message);
        TempHome home;
        setPassword(home, QStringLiteral("dezov"));
        TCrypto c;
        const QString missing = home.file("missing.bin");
        const QString badOut = home.file("no/such/folder/out.bin");
        QBuffer buf;
        buf.setData(sample(40));
        QVERIFY(buf.open(QIODevice::ReadWrite));
        QString named;
        try {
            // Each case notes the file that should be named before it makes the failing call,
            // because the catch block needs it after control has left the switch.
            switch (operation) {
            case 0: named = missing; c.EncryptFileToStream(missing, buf); break;
            case 1: named = missing; c.DecryptFileToStream(missing, buf); break;
            case 2: named = badOut; c.EncryptStreamToFile(buf, badOut); break;
            case 3: named = badOut; c.DecryptStreamToFile(buf, badOut); break;
            case 4: named = missing; c.EncryptFileToFile(missing, home.file("out.bin")); break;
            }
            // Reached only when the call came back without an exception.
            QFAIL("no exception");
        } catch (const CryptoException &e) {
            QCOMPARE(e.message(), message.arg(named));
        }
        // Matters for the file-to-file case: a missing input must be noticed before an output file
        // is created.
        QVERIFY(!QFile::exists(home.file("out.bin")));
    }

    void refusesWithoutAPassword()
    {
        TempHome home; // no setting at all
        TCrypto c;
        QCOMPARE(c.Password(), QString());
        // The input file exists, so the refusal can come only from the missing password and not
        // from a file error.
        QVERIFY(writeFile(home.file("plain.bin"), "secret"));
        QBuffer in, out;
        in.setData("data");
        QVERIFY(in.open(QIODevice::ReadOnly));
        QVERIFY(out.open(QIODevice::ReadWrite));
        const std::function<void()> operations[] = {
            [&] { c.EncryptString(QStringLiteral("a")); },
            [&] { c.DecryptString(QByteArray("YQ==")); },
            [&] { c.EncryptStreamToStream(in, out); },
            [&] { c.EncryptFileToFile(home.file("plain.bin"), home.file("out.bin")); },
            [&] { c.DecryptStreamToFile(in, home.file("out.bin")); },
        };
        for (const auto &op : operations) {
            try {
                op();
                QFAIL("no exception");
            } catch (const CryptoException &e) {
                // A CryptoException is also thrown for files, so the message is checked for the
                // word for password.
                QVERIFY2(e.message().contains(QStringLiteral("비밀번호")), qPrintable(e.message()));
            }
        }
        // The refusal must come before any output is touched: no file was created and the output
        // stream is still empty.
        QVERIFY(!QFile::exists(home.file("out.bin")));
        QCOMPARE(out.size(), 0);

        // Three blanks are trimmed to nothing, which counts as having no password.
        c.SetPassword(QStringLiteral("   ")); // blanks are no password either
        QVERIFY_THROWS_EXCEPTION(CryptoException, c.EncryptString(QStringLiteral("a")));
    }

    void processWideInstance()
    {
        TempHome home;
        setPassword(home, QStringLiteral("dezov"));
        // The shared pointer is null until CreateGlobalCrypto runs and null again after
        // FreeGlobalCrypto, so code can test it. The password setting is written first because the
        // new instance takes it from there.
        QCOMPARE(Crypto, nullptr);
        CreateGlobalCrypto();
        QVERIFY(Crypto);
        QCOMPARE(Crypto->Password(), QStringLiteral("dezov"));
        FreeGlobalCrypto();
        QCOMPARE(Crypto, nullptr);
    }
};

QTEST_MAIN(TestCrypto)
#include "tst_crypto.moc"
