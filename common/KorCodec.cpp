#include "common/KorCodec.h"
#include <QStringDecoder>
#include <iconv.h>
#include <cerrno>
#include <mutex>

namespace {

// iconv handles are not thread-safe; the desk is single-threaded but tests and tools may not be.
std::mutex g_mutex;

QByteArray convert(const char *to, const char *from, const QByteArray &in, bool toKorean)
{
    std::lock_guard lock(g_mutex);
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out;
    out.reserve(in.size() * 2 + 8);
    char *inPtr = const_cast<char *>(in.constData());
    size_t inLeft = size_t(in.size());
    char buf[4096];
    while (inLeft > 0) {
        char *outPtr = buf;
        size_t outLeft = sizeof buf;
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buf, int(sizeof buf - outLeft));
        if (r == size_t(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: replace one input unit and go on.
            if (toKorean) {
                // input is UTF-8: skip one whole code point
                unsigned char c = static_cast<unsigned char>(*inPtr);
                size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
                len = std::min(len, inLeft);
                inPtr += len;
                inLeft -= len;
                out.append('?');
            } else {
                // input is CP949: skip one byte
                ++inPtr;
                --inLeft;
                out.append("\xEF\xBF\xBD");
            }
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

namespace KorCodec {

QByteArray encode(const QString &text)
{
    if (text.isEmpty())
        return {};
    return convert("CP949", "UTF-8", text.toUtf8(), true);
}

QString decode(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    return QString::fromUtf8(convert("UTF-8", "CP949", bytes, false));
}

int byteLength(const QString &text)
{
    // ASCII is one byte each; everything else of the code page is two. Unmappable
    // characters become '?' (one byte) on encode, so count them through the codec.
    int n = 0;
    bool allSimple = true;
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            ++n;
        else {
            allSimple = false;
            break;
        }
    }
    return allSimple ? n : int(encode(text).size());
}

QByteArray truncateBytes(const QByteArray &bytes, int maxBytes)
{
    if (maxBytes <= 0)
        return {};
    if (bytes.size() <= maxBytes)
        return bytes;
    int i = 0;
    while (i < maxBytes) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        int len = (c >= 0x81 && c <= 0xFE) ? 2 : 1;
        if (i + len > maxBytes)
            break;
        i += len;
    }
    return bytes.left(i);
}

QString truncate(const QString &text, int maxBytes)
{
    if (byteLength(text) <= maxBytes)
        return text;
    QString out;
    int used = 0;
    for (int i = 0; i < text.size(); ++i) {
        QString ch = text.mid(i, text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1);
        int len = byteLength(ch);
        if (used + len > maxBytes)
            break;
        out += ch;
        used += len;
        i += ch.size() - 1;
    }
    return out;
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    (void)QString(dec(bytes));
    return !dec.hasError();
}

} // namespace KorCodec
