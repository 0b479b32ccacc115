#pragma once
#include "sms/dariqconst.h"
#include <QString>
#include <cstddef>
#include <cstdint>

// The account calls of the SMS library: the balance query and the log-in. Texts cross in the
// Korean code page; the password lives in memory only for the call.
namespace GatewayLogin {

inline bool Succeeded(int32_t code) { return code == 1 || code == 79; }

struct Balance
{
    int32_t code = 0;
    int32_t balance = 0;
    int32_t unitPrice = 0;
    bool ok() const { return Succeeded(code); }
};

struct Account
{
    int32_t code = 0;
    int32_t balance = 0;
    int32_t unitPrice = 0;
    QString userName;
    QString tel1, tel2, tel3;
    bool ok() const { return Succeeded(code); }
};

// What the library may write into the log-in's buffers.
constexpr std::size_t kUserNameBytes = 32;
constexpr std::size_t kTelBytes = 10;

// UserCashCheck with the id, the client code and 0.
Balance CashCheck(const SmsFunctions &fn, const QString &userId, const QString &clientCode);
// UserLogin. The buffers are zeroed and one byte longer than the library may fill, so a full
// buffer still ends; the password's bytes are wiped after the call.
Account LogIn(const SmsFunctions &fn, const QString &userId, const QString &password);

// A text the library wrote into a buffer of size bytes: up to its first zero byte, never past
// the end.
QString BufferText(const char *buffer, std::size_t size);

} // namespace GatewayLogin
