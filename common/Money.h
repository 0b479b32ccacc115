#pragma once
#include <QString>
#include <optional>

// Amounts typed by a user, parsed in one place for every box and screen.
namespace Money {

// Accepts an optional sign, digits with optional "," group separators and, only when decimals is
// true, one "." followed by digits; blanks around the text are ignored and empty text is 0.
// Anything else is refused: letters, exponents ("1e3"), "inf", "nan", a second sign or point.
std::optional<double> parse(const QString &text, bool decimals = false);

// Whole numbers only (persons, counts): digits with optional separators, optional sign.
std::optional<qint64> parseWhole(const QString &text);

// What the user is told when a typed text is not a number: "'12abc'은(는) 올바른 숫자가 아닙니다.",
// naming the box's field when given; whole for boxes that take whole numbers only.
QString notANumberMessage(const QString &text, const QString &field = {}, bool whole = false);

} // namespace Money
