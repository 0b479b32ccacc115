#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// "msglist.db": the group form's saved messages, one CSV-like text file in UTF-8 with CR LF
// line ends:
//   "@@FILE VERSION@@","251"
//   "@@TABLEDEF START@@"
//   "Num=AutoInc,0,""Num"","""",10,Data,"""""          (one line per field, quoted)
//   "@@INDEXDEF START@@" / "@@INDEXDEF END@@" / "@@TABLEDEF END@@"
//   "Num","STITLE","SMESSAGE",                          (the header; every line ends with ",")
//   "1","인사","안녕%%",                                 (one line per message)
// Inside a value CR is "%c", LF "%n", a zero character "%0" and "%" itself "%%"; a quote is
// doubled; an empty value is written as nothing between the commas.
namespace MsgList {

struct Message
{
    int num = 0;
    QString title;   // STITLE, 20 characters
    QString message; // SMESSAGE, up to the message box's 1000 characters
    bool operator==(const Message &) const = default;
};

QString fileName(); // "msglist.db"

QByteArray encode(const QList<Message> &messages);
// Reads what encode writes; the field sizes a file declares do not matter. False, with
// messages empty, when the text is not such a file.
bool decode(const QByteArray &bytes, QList<Message> &messages);

// Written atomically, owner-only. False when the file could not be written.
bool save(const QString &path, const QList<Message> &messages);
bool load(const QString &path, QList<Message> &messages);

} // namespace MsgList
