#pragma once
#include <QString>

// A member number is a card number and the name of the member's photo file.
namespace MemberNumber {

// 1 to 20 letters A-Z, a-z and digits: a number that can name a file anywhere.
bool isWellFormed(const QString &gono);

// The member's photo file name, gono + ".jpg"; empty when the number is not well formed, so no
// stored number can ever lead a photo out of the images folder.
QString photoFileName(const QString &gono);

} // namespace MemberNumber
