#include "sms/BrisquelStart.h"
#include "data/widgets/DeskApplication.h"
#include <QApplication>

int main(int argc, char *argv[])
{
    // The browser window's engine shares its drawing contexts; this must precede the application.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    DeskApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brisquel"));
    QApplication::setApplicationVersion(QStringLiteral(VANTOREL_VERSION));
    return RunBrisquel(app);
}
