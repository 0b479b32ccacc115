#pragma once
#include <QByteArray>
#include <QString>
#include <QUrl>

// Addresses of the maker's servers and the digests that downloaded code must have. They live in
// "Vantorel.ini" of the home folder, which both programs share, so an installation (or a test)
// points them elsewhere without a rebuild:
//
//   [SERVER]
//   Download=http://download.vantorel.example   ; /upfile/, /help/, /zipcode/
//   Update=http://update.vantorel.example       ; /update/<program>.inf and /upfile/<program>
//   Sound=http://download.vantorel.example/sound ; folder of the voice prompts
//   Postal=https://openapi.epost.go.kr           ; the postal service's road-address look-up
//   [SHA256]
//   <file name>=<64 hex digits>                  ; e.g. Brisquel=..., doriri.exe=...
//
// The delivered addresses are placeholders; the installer writes the real ones.
namespace ServerSettings {

QString iniFileName();              // home folder + "/Vantorel.ini"
QString downloadBase();             // without a closing "/"
QString updateBase();
QString soundBase();
QString postalBase();

// The postal service's key, kept apart in "PostalKey.ini" ([POSTAL] Key=...), an owner-only
// file of the home folder: it is never shown or logged. Empty when none is stored.
QString postalKeyFileName();
QByteArray postalServiceKey();
void setPostalServiceKey(const QByteArray &key);

// The SHA-256 (64 lower-case hex digits) configured for a file name, matched without regard to
// case; empty when none is configured or the value is not a well-formed digest.
QByteArray sha256For(const QString &fileName);

// base + "/" + path with exactly one "/" between them.
QUrl join(const QString &base, const QString &path);

// A digest text reduced to 64 lower-case hex digits; empty when it is not one.
QByteArray normalizedSha256(const QByteArray &text);

} // namespace ServerSettings
