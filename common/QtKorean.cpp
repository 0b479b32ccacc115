#include "QtKorean.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace QtKorean {

bool installTranslations()
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return false;
    if (app->findChild<QTranslator *>(QStringLiteral("qtbase_ko")))
        return true;
    auto *translator = new QTranslator(app);
    translator->setObjectName(QStringLiteral("qtbase_ko"));
    if (!translator->load(QStringLiteral("qtbase_ko"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    return true;
}

} // namespace QtKorean
