#pragma once

// Qt's own dialogs (file open and save, standard buttons) speak Korean: loads Qt's Korean
// translations (qtbase_ko, Debian's qt6-translations-l10n) into the running application.
namespace QtKorean {
// Idempotent; needs a QCoreApplication. False when the translations are not installed (the
// dialogs then stay in English, nothing else changes).
bool installTranslations();
}
