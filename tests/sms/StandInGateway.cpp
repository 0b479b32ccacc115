// A stand-in for the gateway's libraries, for tests and for trying the SMS program by hand. It
// exports the same functions with the same contract (sms/DariqApi.h), answers from a scenario
// file and appends every call with its arguments decoded to a journal.
//
//   DARIQ_STANDIN_SCENARIO  a file of key=value lines (UTF-8), read at every call:
//     balance, price          out values of UserCashCheck and UserLogin (default 1000, 19)
//     username, tel1..tel3    what UserLogin fills in (UTF-8 here, the Korean code page out)
//     unterminated=1          UserLogin fills its buffers to the last byte (32 and 10) without a
//                             closing zero, as a full buffer of the real library comes back
//     <function>=<code>       result of a function, e.g. UserLogin=67, SMSConnect=-1
//     <function>.<n>=<code>   result of its n-th call (from 1); SMSSend and MMSSendDongbo count
//                             their index-in-run argument instead, i.e. per recipient
//     MMSSendDongbo.result, MMSSend.result, MMSClose.result   the out result (also .<n>)
//   DARIQ_STANDIN_JOURNAL   the journal file; one line per call: the name, then each argument
//                           after a tab (A texts from the Korean code page, W texts from
//                           UTF-16LE, both written as UTF-8). Loading writes "load <name>".
#include "sms/DariqApi.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <map>
#include <string>

#if defined(__GNUC__)
#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define STANDIN_EXPORT extern "C"
#endif

namespace {

std::string convert(const char *from, const char *bytes, size_t len)
{
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == (iconv_t)-1)
        return std::string(bytes, len);
    std::string out(len * 4 + 8, '\0');
    char *in = const_cast<char *>(bytes);
    char *o = out.data();
    size_t inLeft = len, outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

std::string fromA(const char *s) { return s ? convert("CP949", s, std::strlen(s)) : std::string("(null)"); }
std::string fromW(const char16_t *s)
{
    if (!s)
        return "(null)";
    size_t n = 0;
    while (s[n])
        ++n;
    return convert("UTF-16LE", reinterpret_cast<const char *>(s), n * 2);
}
std::string toA(const std::string &utf8)
{
    iconv_t cd = iconv_open("CP949", "UTF-8");
    if (cd == (iconv_t)-1)
        return utf8;
    std::string out(utf8.size() * 2 + 8, '\0');
    char *in = const_cast<char *>(utf8.data());
    char *o = out.data();
    size_t inLeft = utf8.size(), outLeft = out.size();
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

std::map<std::string, std::string> scenario()
{
    std::map<std::string, std::string> m;
    const char *path = std::getenv("DARIQ_STANDIN_SCENARIO");
    FILE *f = path ? std::fopen(path, "r") : nullptr;
    if (!f)
        return m;
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        const size_t eq = s.find('=');
        if (eq != std::string::npos)
            m[s.substr(0, eq)] = s.substr(eq + 1);
    }
    std::fclose(f);
    return m;
}

std::map<std::string, int> &callCounts()
{
    static std::map<std::string, int> counts;
    return counts;
}

std::string text(const std::string &key, const std::string &def)
{
    const auto m = scenario();
    const auto it = m.find(key);
    return it == m.end() ? def : it->second;
}

// The result for a call: "<name>.<n>" first, then "<name>", then the default.
int32_t code(const std::string &name, int n, int32_t def)
{
    const auto m = scenario();
    auto it = m.find(name + "." + std::to_string(n));
    if (it == m.end())
        it = m.find(name);
    return it == m.end() ? def : static_cast<int32_t>(std::strtol(it->second.c_str(), nullptr, 10));
}

int nextCall(const std::string &name) { return ++callCounts()[name]; }

class Journal
{
public:
    explicit Journal(const char *name) : m_line(name) {}
    ~Journal()
    {
        const char *path = std::getenv("DARIQ_STANDIN_JOURNAL");
        if (FILE *f = path ? std::fopen(path, "a") : nullptr) {
            std::fprintf(f, "%s\n", m_line.c_str());
            std::fclose(f);
        }
    }
    Journal &a(const char *s) { return add(fromA(s)); }
    Journal &w(const char16_t *s) { return add(fromW(s)); }
    Journal &i(long v) { return add(std::to_string(v)); }
    Journal &add(const std::string &s)
    {
        m_line += '\t';
        for (char c : s)
            m_line += (c == '\n') ? ' ' : (c == '\r' ? ' ' : c);
        return *this;
    }

private:
    std::string m_line;
};

void fill(char *buffer, size_t size, const std::string &utf8)
{
    if (!buffer)
        return;
    const std::string a = toA(utf8);
    if (text("unterminated", "0") == "1") {
        std::memcpy(buffer, a.data(), a.size() < size ? a.size() : size);
        return;
    }
    const size_t n = a.size() < size - 1 ? a.size() : size - 1;
    std::memcpy(buffer, a.data(), n);
    buffer[n] = '\0';
}

void balance(int32_t *bal, int32_t *price)
{
    if (bal)
        *bal = code("balance", 0, 1000);
    if (price)
        *price = code("price", 0, 19);
}

__attribute__((constructor)) void loaded()
{
#ifdef STANDIN_SMS
    Journal("load").add("sms");
#endif
#ifdef STANDIN_MMS
    Journal("load").add("mms");
#endif
}

} // namespace

#ifdef STANDIN_SMS
STANDIN_EXPORT int32_t UserCashCheck(const char *userId, const char *clientCode, int32_t zero, int32_t *bal, int32_t *price)
{
    Journal("UserCashCheck").a(userId).a(clientCode).i(zero);
    const int32_t r = code("UserCashCheck", nextCall("UserCashCheck"), 1);
    if (r == 1 || r == 79)
        balance(bal, price);
    return r;
}

STANDIN_EXPORT int32_t UserLogin(const char *userId, const char *password, char *userName, char *tel1, char *tel2,
                                 char *tel3, int32_t *bal, int32_t *price)
{
    Journal("UserLogin").a(userId).a(password);
    const int32_t r = code("UserLogin", nextCall("UserLogin"), 1);
    if (r == 1 || r == 79) {
        fill(userName, 32, text("username", "펠람헬스"));
        fill(tel1, 10, text("tel1", "010"));
        fill(tel2, 10, text("tel2", "1234"));
        fill(tel3, 10, text("tel3", "5678"));
        balance(bal, price);
    }
    return r;
}

STANDIN_EXPORT int32_t SMSConnect(int32_t *connection)
{
    Journal("SMSConnect");
    const int32_t r = code("SMSConnect", nextCall("SMSConnect"), 0);
    if (connection)
        *connection = r == 0 ? 7 : 0;
    return r;
}

STANDIN_EXPORT int32_t SMSSend(int32_t connection, int32_t count, int32_t sequence, int32_t index, const char *userId,
                               const char *userName, const char *clientCode, const char *systemName, const char *r1,
                               const char *r2, const char *r3, const char *recvName, const char *s1, const char *s2,
                               const char *s3, const char *message, const char *date, const char *time, int32_t *out1,
                               int32_t *out2)
{
    Journal("SMSSend").i(connection).i(count).i(sequence).i(index).a(userId).a(userName).a(clientCode).a(systemName)
        .a(r1).a(r2).a(r3).a(recvName).a(s1).a(s2).a(s3).a(message).a(date).a(time);
    nextCall("SMSSend");
    if (out1)
        *out1 = 0;
    if (out2)
        *out2 = 0;
    return code("SMSSend", index, 1);
}

#ifndef STANDIN_WITHOUT_UNITSEND
STANDIN_EXPORT int32_t SMSUnitSend(const char *userId, const char *userName, const char *clientCode,
                                   const char *systemName, const char *s1, const char *s2, const char *s3,
                                   const char *recvName, const char *r1, const char *r2, const char *r3,
                                   const char *message, const char *date, const char *time, int32_t one)
{
    Journal("SMSUnitSend").a(userId).a(userName).a(clientCode).a(systemName).a(s1).a(s2).a(s3).a(recvName).a(r1)
        .a(r2).a(r3).a(message).a(date).a(time).i(one);
    return code("SMSUnitSend", nextCall("SMSUnitSend"), 1);
}
#endif

STANDIN_EXPORT int32_t SMSClose(int32_t connection)
{
    Journal("SMSClose").i(connection);
    return code("SMSClose", nextCall("SMSClose"), 0);
}
#endif // STANDIN_SMS

#ifdef STANDIN_MMS
STANDIN_EXPORT int32_t MMSConnect(int32_t *connection)
{
    Journal("MMSConnect").i(connection ? *connection : -1);
    const int32_t r = code("MMSConnect", nextCall("MMSConnect"), 1);
    if (connection)
        *connection = r != 0 ? 9 : 0;
    return r;
}

STANDIN_EXPORT int32_t MMSSendDongbo(int32_t connection, int32_t first, int32_t last, const char16_t *index6,
                                     const char16_t *kind, const char16_t *userId, const char16_t *clientCode,
                                     const char16_t *recvPhone, const char16_t *sendPhone, const char16_t *recvName,
                                     const char16_t *message, const char16_t *date, const char16_t *hourMinute,
                                     const char16_t *seconds, int32_t z1, int32_t z2, int32_t z3, int32_t *result)
{
    Journal("MMSSendDongbo").i(connection).i(first).i(last).w(index6).w(kind).w(userId).w(clientCode).w(recvPhone)
        .w(sendPhone).w(recvName).w(message).w(date).w(hourMinute).w(seconds).i(z1).i(z2).i(z3);
    const int n = static_cast<int>(std::strtol(fromW(index6).c_str(), nullptr, 10));
    nextCall("MMSSendDongbo");
    if (result)
        *result = code("MMSSendDongbo.result", n, 1);
    return code("MMSSendDongbo", n, 1);
}

STANDIN_EXPORT int32_t MMSSend(const char16_t *index5, const char16_t *kind, const char16_t *userId,
                               const char16_t *clientCode, const char16_t *recvPhone, const char16_t *sendPhone,
                               const char16_t *recvName, const char16_t *message, const char16_t *dateTime,
                               const char16_t *imagePath, int32_t z1, int32_t z2, int32_t *result)
{
    Journal("MMSSend").w(index5).w(kind).w(userId).w(clientCode).w(recvPhone).w(sendPhone).w(recvName).w(message)
        .w(dateTime).w(imagePath).i(z1).i(z2);
    const int n = nextCall("MMSSend");
    if (result)
        *result = code("MMSSend.result", n, 1);
    return code("MMSSend", n, 1);
}

STANDIN_EXPORT int32_t MMSClose(int32_t connection, int32_t *result)
{
    Journal("MMSClose").i(connection);
    const int n = nextCall("MMSClose");
    if (result)
        *result = code("MMSClose.result", n, 0);
    return code("MMSClose", n, 1);
}
#endif // STANDIN_MMS
