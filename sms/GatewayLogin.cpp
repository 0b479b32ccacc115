/*
 * Calls the SMS library through the function table it is given and turns the raw results into
 * Balance and Account values. LogIn also lends the library zeroed buffers and decodes them through
 * BufferText, but only after a success code.
 */
#include "sms/GatewayLogin.h"
#include "common/KorCodec.h"
#include <QByteArray>
#include <array>
#include <cstring>

namespace GatewayLogin {

QString BufferText(const char *buffer, std::size_t size)
{
    const void *end = std::memchr(buffer, 0, size);
    // With size 10 and a zero byte at index 3, n is 3; with no zero byte, all 10 count.
    const std::size_t n = end ? std::size_t(static_cast<const char *>(end) - buffer) : size;
    return KorCodec::decode(QByteArray(buffer, qsizetype(n)));
}

Balance CashCheck(const SmsFunctions &fn, const QString &userId, const QString &clientCode)
{
    Balance b;
    // The encoded temporaries live until the whole call expression ends, so their constData()
    // pointers stay valid throughout it.
    b.code = fn.UserCashCheck(KorCodec::encode(userId).constData(), KorCodec::encode(clientCode).constData(), 0,
                              &b.balance, &b.unitPrice);
    return b;
}

Account LogIn(const SmsFunctions &fn, const QString &userId, const QString &password)
{
    std::array<char, kUserNameBytes + 1> name{};
    std::array<char, kTelBytes + 1> t1{}, t2{}, t3{};
    QByteArray secret = KorCodec::encode(password);
    Account a;
    a.code = fn.UserLogin(KorCodec::encode(userId).constData(), secret.constData(), name.data(), t1.data(), t2.data(),
                          t3.data(), &a.balance, &a.unitPrice);
    secret.fill('\0');
    // On other codes the name and number texts stay empty.
    if (a.ok()) {
        a.userName = BufferText(name.data(), kUserNameBytes);
        a.tel1 = BufferText(t1.data(), kTelBytes);
        a.tel2 = BufferText(t2.data(), kTelBytes);
        a.tel3 = BufferText(t3.data(), kTelBytes);
    }
    return a;
}

} // namespace GatewayLogin
