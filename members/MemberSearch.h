#pragma once
#include <QString>
#include <QVariantMap>

// The plain rules of the member search dialog.
namespace MemberSearch {

enum Kind { HomePhone = 0, Mobile = 1, Name = 2, EnglishName = 3, Number = 4 };
constexpr int kKindCount = 5;

// The field searched for a text kind (0..3); empty for the number kind and unknown kinds.
QString fieldOf(int kind);

// The typed text without blanks at both ends and without any "'".
QString cleanText(const QString &typed);

// A typed member number as it is stored: its digits without leading zeros, padded with zeros to
// readEnd digits (at most 20); a longer number keeps all its digits. Works by text, so a number
// of any length is looked up as typed. False when the text is not a whole number (digits with an
// optional leading "+").
bool paddedNumber(const QString &text, int readEnd, QString &number);

// The statement that lists the members whose field of a text kind contains :P, reading every
// member (what the search means; the indexed form below must list exactly the same rows).
QString listSql(int kind);

// The list of a text search as it is run: the members whose field contains the typed text, in
// the order of the member table, found through the search indexes where the text allows.
struct ListStatement
{
    QString sql;
    QVariantMap params; // by name, without the ":"
};
ListStatement listStatement(int kind, const QString &text);

} // namespace MemberSearch
