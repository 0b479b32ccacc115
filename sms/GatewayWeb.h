#pragma once
#include <QString>
#include <QUrl>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;

// The gateway firm's web pages that both send windows open: charging the account, the send
// results, reservations and joining. The web server's scheme and host are a setting
// ([GATEWAY] WebServer of the settings file); the paths are the gateway's own.
namespace GatewayWeb {

enum class Page { Charge, Result, Reservation, Join };

QString serverBase(); // without a closing "/"
// The page's address; the id goes in as a query value, so "&" or "#" in it stay part of it.
QUrl pageUrl(Page page, const QString &userId);
QString caption(Page page); // the browser window's caption
bool needsId(Page page);

// Opens a page as a user asked for it from a send window (its owner): an id the page needs is
// asked for, the join page first shows the notice, which must end with "가입". The page opens
// in the program's browser window when embedded, else in the desktop's browser. Returns the
// address opened; empty when nothing was opened.
QString openPage(QWidget *owner, Page page, QLineEdit *userId, bool embedded);

// A send window's web buttons (any may be null) wired to openPage; the address of the last
// page opened goes to *lastUrl when given.
struct Buttons
{
    QPushButton *charge = nullptr, *result = nullptr, *reservation = nullptr, *join = nullptr;
    QLineEdit *userId = nullptr;
    QCheckBox *embedded = nullptr;
    QString *lastUrl = nullptr;
};
void connectButtons(QWidget *owner, const Buttons &b);

} // namespace GatewayWeb
