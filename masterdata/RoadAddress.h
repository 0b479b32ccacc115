#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVector>

// The postal service's road-address look-up, without widgets: the request it takes and the
// reply it gives.
namespace RoadAddress {

// The search word as the service expects it: UTF-8 bytes, letters, digits and @!$'()*-._ kept,
// a space as "+", every other byte as %XX (upper-case hex).
QByteArray encodeSearchWord(const QString &text);

// The service issues its keys already URL-encoded and they are sent as stored; a key is
// accepted only when it holds unreserved characters and %XX escapes, so it can never add a
// parameter or change the path.
bool isValidServiceKey(const QByteArray &key);

// The request of one page of 50 addresses.
QUrl pageUrl(const QString &base, const QByteArray &serviceKey, int page, const QString &searchText);

struct Address
{
    QString zipcode;
    QString roadAddress;
    QString parcelAddress;
};

struct Reply
{
    bool wellFormed = false;
    bool headerSeen = false;   // the counters below were given
    bool failed = false;       // the service refused the request
    QString failMessage;       // its reason
    int totalCount = 0;
    int totalPage = 0;
    int currentPage = 0;
    QVector<Address> rows;     // the addresses up to the point where a failure stopped the walk
};

Reply parseReply(const QByteArray &xml);

// The road address on two lines: before its first "(" and from it on.
struct Lines
{
    QString first;
    QString second;
};
Lines splitRoadAddress(const QString &roadAddress);

} // namespace RoadAddress
