#include "sms/BrisquelStart.h"
#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brisquel"));
    QApplication::setApplicationVersion(QStringLiteral(VANTOREL_VERSION));
    return RunBrisquel(app);
}
