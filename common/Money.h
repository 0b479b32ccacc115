#pragma once
#include <QString>
#include <limits>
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

// What an amount box takes besides being a number. Every box takes at most ten digits before
// the decimal point: the tables hold no larger amount exactly.
struct Rule
{
    double min = std::numeric_limits<double>::lowest(); // the smallest value taken
    bool whole = false;     // whole numbers only
    bool emptyTaken = true; // an empty box is taken (what it means is the box's own affair)
};
// Amounts that are never negative (prices, amounts paid, rents, deposits).
inline Rule notNegative(bool emptyTaken = true) { return {0, false, emptyTaken}; }
// Counts of one and more (quantities, persons).
inline Rule atLeastOne(bool whole, bool emptyTaken = false) { return {1, whole, emptyTaken}; }

enum class Verdict { Taken, NotANumber, Empty, BelowMinimum, TooLarge };
// Judges a typed text by the rule; value gets the number when it is taken (0 for an empty box).
Verdict judge(const QString &text, const Rule &rule, double *value = nullptr);
// What the user is told when a box named label refuses a text for a reason other than not
// being a number (the box has its own message for that).
QString refusalMessage(Verdict verdict, const QString &label, const Rule &rule);

// Why a box named label does not take text under rule, the one judgement every money box uses;
// empty when it does. notANumber is the box's own message for a text that is no number at all
// (empty: notANumberMessage naming the box; "%1" in it stands for the text). value gets the
// number when it is taken.
QString refusal(const QString &text, const Rule &rule, const QString &label, const QString &notANumber = {},
                double *value = nullptr);

// An amount as a box shows it: thousands separators and the decimals it has, none when it has none.
QString boxText(double value);

} // namespace Money
