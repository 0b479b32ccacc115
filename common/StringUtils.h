#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

// Small text routines shared by both programs. Positions are 1-based and count UTF-16 code
// units; patterns compare exactly (case counts). Every routine returns new text.

QString StrLeft(const QString &s, int n);   // "" when n < 1 or n > length
QString StrRight(const QString &s, int n);  // "" when n < 1 or n > length
// n characters from position i; i is clamped into 1..length first; "" when the range runs
// past the end or n < 0.
QString StrMid(const QString &s, int i, int n);

// Position of the n-th occurrence (occurrences never overlap); 0 when there are fewer.
int StrPosNth(const QString &s, const QString &pattern, int n);
int StrPosNthBack(const QString &s, const QString &pattern, int n);

QString StrRemoveAll(const QString &s, const QString &pattern);
QString StrReplaceAll(const QString &s, const QString &oldPattern, const QString &newText);
// Removes pattern from the front (end) while s begins (ends) with it, at most n times;
// n < 1 removes every repetition.
QString StrTrimLeftBy(const QString &s, const QString &pattern, int n);
QString StrTrimRightBy(const QString &s, const QString &pattern, int n);

// A whole number fitting a signed 64-bit integer: leading blanks, optional sign, decimal
// digits or a "$", "x", "X", "0x", "0X" prefix with hex digits; nothing may follow.
bool IsNumber(const QString &s);

// The word with the particle its last syllable takes: "수량을", "단가를" (a word ending in
// anything but a Hangul syllable takes the one after a consonant).
QString WithParticle(const QString &word, const char16_t *afterConsonant, const char16_t *afterVowel);

// "일" (Sunday) .. "토" (Saturday); the time of day plays no part.
QString KorWeekDay(const QDateTime &d);
QString KorWeekDay(const QDate &d);

// Korean telephone numbers. Only the digits of the text count. SplitTel sets all three parts
// in every case and returns true when the middle part has 3 or 4 digits.
bool SplitTel(const QString &tel, QString &area, QString &middle, QString &last);
// area-middle-last; numbers without a leading "0" take defaultArea (may be empty, then
// middle-last). "" when the text holds fewer than 7 digits.
QString FormatTel(const QString &defaultArea, const QString &tel);
