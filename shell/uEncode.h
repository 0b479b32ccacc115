#pragma once
#include <QString>

// Operator passwords are kept as a salted slow hash, never as the password or anything that
// can be turned back into it. The stored text describes itself:
//   "pbkdf2-sha256$<iterations>$<salt, Base64>$<hash, Base64>"
// (about 90 characters), so the iteration count can be raised later without breaking rows
// written earlier.

// The stored form of a password: a fresh random salt each time, so two operators with the
// same password (or one password stored twice) never show equal texts.
QString EncryptPassword(const QString &password);

// True when password is the one the stored text was made from. The comparison takes the same
// time wherever the texts differ; a stored text that is empty, malformed or tampered with
// matches nothing.
bool VerifyPassword(const QString &password, const QString &stored);

namespace PasswordHash {
constexpr int kIterations = 120000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Stored texts with more iterations than this are refused instead of tying the desk up.
constexpr int kMaxIterations = 5000000;
}
