#pragma once
#include <QFont>
#include <QString>

// The screens name the Windows Korean fonts "굴림" and "굴림체"; here they resolve to the
// Nanum fonts Debian installs (fonts-nanum), so every caller asks for the old names.
namespace KorFont {
void installSubstitutions(); // idempotent; needs a QGuiApplication
QFont font(const QString &family, int pointSize);
inline QFont gulim(int pointSize) { return font(QStringLiteral("굴림"), pointSize); }
}
