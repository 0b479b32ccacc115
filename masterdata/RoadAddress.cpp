/*
 * Turns a search text into a request URL and the service's XML answer into plain structures,
 * without doing any network work itself. The caller checks the key with isValidServiceKey() before
 * pageUrl(), which inserts it unchanged, while the search word is encoded on the way. parseReply()
 * first gathers the whole document into elements and interprets them only when the XML was read
 * without error. splitRoadAddress() later divides a chosen address between two fields.
 */
#include "masterdata/RoadAddress.h"
#include <QXmlStreamReader>
#include <cctype>
#include <cstring>

namespace RoadAddress {

// Works on bytes, not characters: "a b/가" becomes "a+b%2F%EA%B0%80".
QByteArray encodeSearchWord(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (unsigned char c : text.toUtf8()) {
        // The test of c before strchr matters: strchr also finds the closing zero of its list, so
        // a zero byte would count as kept instead of becoming %00.
        bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                    || (c && std::strchr("@!$'()*-._", c));
        if (kept)
            out += char(c);
        else if (c == ' ')
            out += '+';
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool isValidServiceKey(const QByteArray &key)
{
    if (key.isEmpty())
        return false;
    auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    for (int i = 0; i < key.size(); ++i) {
        char c = key[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("-._~", c))
            continue;
        // Both digits must lie inside the key: "%2B" passes, a key ending in "%2" does not. The
        // loop then skips the two digits.
        if (c == '%' && i + 2 < key.size() && isHex(key[i + 1]) && isHex(key[i + 2])) {
            i += 2;
            continue;
        }
        return false;
    }
    return true;
}

QUrl pageUrl(const QString &base, const QByteArray &serviceKey, int page, const QString &searchText)
{
    QByteArray b = base.toUtf8();
    // The path below begins with a slash, so those at the end of the base are dropped to avoid a
    // double one.
    while (b.endsWith('/'))
        b.chop(1);
    QByteArray url = b
        + "/postal/retrieveNewAdressAreaCdSearchAllService/retrieveNewAdressAreaCdSearchAllService/getNewAddressListAreaCdSearchAll"
        + "?ServiceKey=" + serviceKey + "&countPerPage=50&currentPage=" + QByteArray::number(page)
        + "&srchwrd=" + encodeSearchWord(searchText);
    // The parts are encoded already; fromEncoded keeps their %XX as they are instead of encoding
    // the percent signs again.
    return QUrl::fromEncoded(url, QUrl::StrictMode);
}

namespace {

// Blanks around the number are ignored; an empty, non-numeric or overflowing text gives 0.
int wholeNumber(const QString &text)
{
    bool ok = false;
    int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// One element with the texts of its child elements, in order.
struct Element
{
    QString name;
    QVector<std::pair<QString, QString>> children;
};

} // namespace

Reply parseReply(const QByteArray &xml)
{
    Reply r;
    QXmlStreamReader x(xml);
    // Collect the root's children first: a reply that is not well-formed yields nothing.
    QVector<Element> items;
    // The root is at depth 1, the header and address elements at 2, and their named texts at 3.
    int depth = 0;
    QString childName, childText;
    while (!x.atEnd()) {
        auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2)
                items.push_back({x.name().toString(), {}});
            else if (depth == 3) {
                childName = x.name().toString();
                childText.clear();
            }
        } else if (t == QXmlStreamReader::Characters && depth >= 3) {
            // The reader may deliver one text in several pieces, so they are joined. Text nested
            // deeper than depth 3 goes to the enclosing child.
            childText += x.text();
        } else if (t == QXmlStreamReader::EndElement) {
            if (depth == 3)
                items.back().children.push_back({childName, childText});
            --depth;
        }
    }
    // A document that ends too early is an error too, so a cut-off reply leaves wellFormed false
    // and gives no rows.
    if (x.hasError())
        return r;
    r.wellFormed = true;
    for (const Element &e : items) {
        if (e.name == QLatin1String("cmmMsgHeader")) {
            for (int i = 0; i < e.children.size(); ++i) {
                const auto &[name, text] = e.children[i];
                if (name == QLatin1String("successYN") && text == QLatin1String("N")) {
                    r.failed = true;
                    // The reason is taken by position, two children after the flag; with fewer
                    // children the message stays empty.
                    if (i + 2 < e.children.size())
                        r.failMessage = e.children[i + 2].second;
                    return r;
                }
                if (name == QLatin1String("totalCount"))
                    r.totalCount = wholeNumber(text);
                else if (name == QLatin1String("totalPage"))
                    r.totalPage = wholeNumber(text);
                else if (name == QLatin1String("currentPage"))
                    r.currentPage = wholeNumber(text);
            }
            r.headerSeen = true;
        } else if (e.name == QLatin1String("newAddressListAreaCdSearchAll")) {
            // The fields are read by position, not by name, so the order of the children matters.
            // Missing ones at the end stay empty.
            Address a;
            if (e.children.size() > 0)
                a.zipcode = e.children[0].second;
            if (e.children.size() > 1)
                a.roadAddress = e.children[1].second;
            if (e.children.size() > 2)
                a.parcelAddress = e.children[2].second;
            r.rows.push_back(a);
        }
    }
    return r;
}

Lines splitRoadAddress(const QString &roadAddress)
{
    int at = roadAddress.indexOf(QLatin1Char('('));
    if (at < 0)
        return {roadAddress, {}};
    // The bracket goes to the second line: "Road 12 (Dong)" gives "Road 12 " and "(Dong)".
    return {roadAddress.left(at), roadAddress.mid(at)};
}

} // namespace RoadAddress
