#pragma once
#include <QByteArray>
#include <QString>

// The Korean code page (Unified Hangul Code, Windows code page 949). Field sizes, stored
// files and the channel to the SMS program count bytes in it: a Hangul syllable is two bytes.
namespace KorCodec {
QByteArray encode(const QString &text);   // characters without a mapping become '?'
QString decode(const QByteArray &bytes);  // invalid sequences become U+FFFD
int byteLength(const QString &text);
// The longest prefix of text that fits maxBytes; never splits a two-byte character.
QString truncate(const QString &text, int maxBytes);
// Cuts encoded bytes to maxBytes, dropping a trailing half of a two-byte character.
QByteArray truncateBytes(const QByteArray &bytes, int maxBytes);
bool isValidUtf8(const QByteArray &bytes);
}
