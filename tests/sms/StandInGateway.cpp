// A stand-in for the gateway's libraries, for tests and for trying the SMS program by hand. It
// exports the functions of the gateway's table, declared here on their own from that table (not
// from the program's header, so that a caller that passes a different list shows up), answers
// from a scenario file and appends every call with its arguments decoded to a journal.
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
//   DARIQ_STANDIN_JOURNAL   the journal file; one line per call: the name, then every argument
//                           after a tab (A texts from the Korean code page, W texts from
//                           UTF-16LE, both written as UTF-8; an out pointer as "out", or "null").
//                           Loading writes "load <name>". A text of MMSSendDongbo that has not
//                           the form the table gives adds a line "form MMSSendDongbo <index>
//                           <what>" after the call, and the call then fails (returns 0).
#include <cstdint>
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

// The gateway's table: every function with the C calling convention and a 32-bit result.
// A: zero-terminated text in the Korean code page; W: zero-terminated UTF-16 text; out: pointer
// to a 32-bit integer.
extern "C" {
// SMS library
int32_t UserCashCheck(const char *userId, const char *clientCode, int32_t zero, int32_t *balance,
                      int32_t *unitPrice);
int32_t UserLogin(const char *userId, const char *password, char *userName32, char *tel1_10, char *tel2_10,
                  char *tel3_10, int32_t *balance, int32_t *unitPrice);
int32_t SMSConnect(int32_t *connection);
int32_t SMSSend(int32_t connection, int32_t messagesInConnection, int32_t sequence, int32_t indexInRun,
                const char *userId, const char *userName, const char *clientCode, const char *firmName,
                const char *recvTel1, const char *recvTel2, const char *recvTel3, const char *recvName,
                const char *sendTel1, const char *sendTel2, const char *sendTel3, const char *message,
                const char *sendDate8, const char *sendTime6, int32_t *out1, int32_t *out2);
int32_t SMSUnitSend(const char *userId, const char *userName, const char *clientCode, const char *firmName,
                    const char *sendTel1, const char *sendTel2, const char *sendTel3, const char *recvName,
                    const char *recvTel1, const char *recvTel2, const char *recvTel3, const char *message,
                    const char *zeroDate8, const char *zeroTime6, int32_t one);
int32_t SMSClose(int32_t connection);
// MMS library
int32_t MMSConnect(int32_t *connection);
// Nine texts, the last the send date and time as one text of 14 digits, yyyymmddhhmm00.
int32_t MMSSendDongbo(int32_t connection, int32_t firstFlag, int32_t lastFlag, const char16_t *index6,
                      const char16_t *kind, const char16_t *userId, const char16_t *clientCode,
                      const char16_t *recvPhone, const char16_t *sendPhone, const char16_t *recvName,
                      const char16_t *message, const char16_t *sendDateTime14, int32_t zero1, int32_t zero2,
                      int32_t zero3, int32_t *result);
int32_t MMSSend(const char16_t *index5, const char16_t *kind, const char16_t *userId, const char16_t *clientCode,
                const char16_t *recvPhone, const char16_t *sendPhone, const char16_t *recvName,
                const char16_t *message, const char16_t *sendDateTime14, const char16_t *imagePath, int32_t zero1,
                int32_t zero2, int32_t *result);
int32_t MMSClose(int32_t connection, int32_t *result);
}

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
    Journal &o(const int32_t *p) { return add(p ? "out" : "null"); }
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

// The SMS, MMS and partial builds of this file each use only some of the helpers below.
[[maybe_unused]] void fill(char *buffer, size_t size, const std::string &utf8)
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

[[maybe_unused]] void balance(int32_t *bal, int32_t *price)
{
    if (bal)
        *bal = code("balance", 0, 1000);
    if (price)
        *price = code("price", 0, 19);
}

// Characters of a UTF-16 text, or -1 for a null pointer.
long length16(const char16_t *s)
{
    if (!s)
        return -1;
    long n = 0;
    while (s[n])
        ++n;
    return n;
}

bool digits16(const char16_t *s, long minLen, long maxLen)
{
    const long n = length16(s);
    if (n < minLen || n > maxLen)
        return false;
    for (long k = 0; k < n; ++k)
        if (s[k] < u'0' || s[k] > u'9')
            return false;
    return true;
}

bool flag(int32_t v) { return v == 0 || v == 1; }

// What of MMSSendDongbo's arguments has not the table's form; empty when all is well. The sizes
// are the gateway's fields: phones of at most 3 + 4 + 4 digits, a name of at most 10 characters,
// a message of at most 1000.
[[maybe_unused]] std::string dongboFault(int32_t first, int32_t last, const char16_t *index6, const char16_t *kind,
                        const char16_t *userId, const char16_t *clientCode, const char16_t *recvPhone,
                        const char16_t *sendPhone, const char16_t *recvName, const char16_t *message,
                        const char16_t *dateTime, int32_t z1, int32_t z2, int32_t z3, const int32_t *result)
{
    std::string f;
    auto bad = [&f](const char *what) { f += f.empty() ? what : std::string(", ") + what; };
    if (!flag(first) || !flag(last))
        bad("flags");
    if (!digits16(index6, 6, 6))
        bad("index");
    if (length16(kind) != 1 || kind[0] != u'D')
        bad("kind");
    if (length16(userId) < 1)
        bad("user id");
    if (length16(clientCode) < 1)
        bad("client code");
    if (!digits16(recvPhone, 9, 11))
        bad("recipient phone");
    if (!digits16(sendPhone, 7, 11))
        bad("sender phone");
    const long name = length16(recvName);
    if (name < 1 || name > 10)
        bad("recipient name");
    const long text = length16(message);
    if (text < 1 || text > 1000)
        bad("message");
    if (!digits16(dateTime, 14, 14) || dateTime[12] != u'0' || dateTime[13] != u'0')
        bad("send date and time");
    if (z1 != 0 || z2 != 0 || z3 != 0)
        bad("zeros");
    if (!result)
        bad("result");
    return f;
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
    Journal("UserCashCheck").a(userId).a(clientCode).i(zero).o(bal).o(price);
    const int32_t r = code("UserCashCheck", nextCall("UserCashCheck"), 1);
    if (r == 1 || r == 79)
        balance(bal, price);
    return r;
}

STANDIN_EXPORT int32_t UserLogin(const char *userId, const char *password, char *userName, char *tel1, char *tel2,
                                 char *tel3, int32_t *bal, int32_t *price)
{
    Journal("UserLogin").a(userId).a(password).add(userName ? "buffer" : "null").add(tel1 ? "buffer" : "null")
        .add(tel2 ? "buffer" : "null").add(tel3 ? "buffer" : "null").o(bal).o(price);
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
    Journal("SMSConnect").o(connection);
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
        .a(r1).a(r2).a(r3).a(recvName).a(s1).a(s2).a(s3).a(message).a(date).a(time).o(out1).o(out2);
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
    Journal("MMSConnect").o(connection);
    const int32_t r = code("MMSConnect", nextCall("MMSConnect"), 1);
    if (connection)
        *connection = r != 0 ? 9 : 0;
    return r;
}

STANDIN_EXPORT int32_t MMSSendDongbo(int32_t connection, int32_t first, int32_t last, const char16_t *index6,
                                     const char16_t *kind, const char16_t *userId, const char16_t *clientCode,
                                     const char16_t *recvPhone, const char16_t *sendPhone, const char16_t *recvName,
                                     const char16_t *message, const char16_t *dateTime, int32_t z1, int32_t z2,
                                     int32_t z3, int32_t *result)
{
    Journal("MMSSendDongbo").i(connection).i(first).i(last).w(index6).w(kind).w(userId).w(clientCode).w(recvPhone)
        .w(sendPhone).w(recvName).w(message).w(dateTime).i(z1).i(z2).i(z3).o(result);
    const std::string index = fromW(index6);
    const int n = static_cast<int>(std::strtol(index.c_str(), nullptr, 10));
    nextCall("MMSSendDongbo");
    const std::string fault = dongboFault(first, last, index6, kind, userId, clientCode, recvPhone, sendPhone, recvName,
                                          message, dateTime, z1, z2, z3, result);
    if (!fault.empty()) {
        Journal("form").add("MMSSendDongbo").add(index).add(fault);
        return 0;
    }
    *result = code("MMSSendDongbo.result", n, 1);
    return code("MMSSendDongbo", n, 1);
}

STANDIN_EXPORT int32_t MMSSend(const char16_t *index5, const char16_t *kind, const char16_t *userId,
                               const char16_t *clientCode, const char16_t *recvPhone, const char16_t *sendPhone,
                               const char16_t *recvName, const char16_t *message, const char16_t *dateTime,
                               const char16_t *imagePath, int32_t z1, int32_t z2, int32_t *result)
{
    Journal("MMSSend").w(index5).w(kind).w(userId).w(clientCode).w(recvPhone).w(sendPhone).w(recvName).w(message)
        .w(dateTime).w(imagePath).i(z1).i(z2).o(result);
    const int n = nextCall("MMSSend");
    if (result)
        *result = code("MMSSend.result", n, 1);
    return code("MMSSend", n, 1);
}

STANDIN_EXPORT int32_t MMSClose(int32_t connection, int32_t *result)
{
    Journal("MMSClose").i(connection).o(result);
    const int n = nextCall("MMSClose");
    if (result)
        *result = code("MMSClose.result", n, 0);
    return code("MMSClose", n, 1);
}
#endif // STANDIN_MMS
