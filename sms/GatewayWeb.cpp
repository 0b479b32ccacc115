/*
 * Builds the addresses of the gateway's web pages and opens them for the send windows. A click
 * wired by connectButtons runs openPage, which checks the id, shows the notice where one is due,
 * gets the address from pageUrl and hands it to a browser. The opened address travels back as the
 * return value, and an empty string means that the user was stopped on the way.
 */
#include "sms/GatewayWeb.h"
#include "common/Dialogs.h"
#include "common/IniFile.h"
#include "common/ServerSettings.h"
#include "sms/dariqconst.h"
#include "sms/uNotice.h"
#include "sms/uWeb.h"
#include <QCheckBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>

namespace GatewayWeb {

QString serverBase()
{
    QString base = IniFile(GatewaySettings::iniFileName())
                       .readString(QStringLiteral("GATEWAY"), QStringLiteral("WebServer"),
                                   QStringLiteral("http://www.dariq.example"))
                       .trimmed();
    // A loop, because a setting may end in several slashes: "host//" becomes "host".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QUrl pageUrl(Page page, const QString &userId)
{
    const auto withId = [&](const QString &path) {
        QUrl url = ServerSettings::join(serverBase(), path);
        QUrlQuery q;
        // Fully encoded, so that no character of the id can start another query item or a
        // fragment.
        q.addQueryItem(QStringLiteral("usercode"), QString::fromLatin1(QUrl::toPercentEncoding(userId)));
        url.setQuery(q);
        return url;
    };
    // Charge and Result carry the id in their query; Reservation and Join ignore userId.
    // Reservation joins an empty path, so it leads to the server's base address.
    switch (page) {
    case Page::Charge:
        return withId(QStringLiteral("client/pilo/cash.asp"));
    case Page::Result:
        return withId(QStringLiteral("client/pilo/result.asp"));
    case Page::Reservation:
        return ServerSettings::join(serverBase(), QString());
    case Page::Join:
        return ServerSettings::join(serverBase(), QStringLiteral("client/pilo/regist.asp"));
    }
    return {};
}

QString caption(Page page)
{
    switch (page) {
    case Page::Charge:
        return QStringLiteral("다리크 문자 요금충전");
    case Page::Result:
        return QStringLiteral("다리크 문자 전송결과");
    case Page::Reservation:
        return QStringLiteral("다리크 문자 예약 확인,취소 및 가입정보변경[구분항목 개인선택]");
    case Page::Join:
        return QStringLiteral("다리크 문자 가입");
    }
    return {};
}

bool needsId(Page page) { return page == Page::Charge || page == Page::Result; }

QString openPage(QWidget *owner, Page page, QLineEdit *userId, bool embedded)
{
    // A null box counts as an empty id, which is enough for the pages that need none.
    const QString id = userId ? userId->text().trimmed() : QString();
    if (needsId(page) && id.isEmpty()) {
        Dlg::error(QStringLiteral("아이디를 입력하세요"), QStringLiteral("알림"));
        if (userId)
            userId->setFocus();
        return {};
    }
    if (page == Page::Join) {
        TFrmNotice notice(owner);
        if (Dlg::execModal(&notice) != QDialog::Accepted)
            return {};
    }
    const QUrl url = pageUrl(page, id);
    if (embedded) {
        // Created on the heap because show() returns at once and the window has to outlive this
        // function.
        auto *web = new TFrmWeb(owner);
        web->setWindowTitle(caption(page));
        web->navigate(url);
        web->show();
    } else {
        QDesktopServices::openUrl(url);
    }
    return url.toString();
}

void connectButtons(QWidget *owner, const Buttons &b)
{
    const auto wire = [&](QPushButton *button, Page page) {
        if (!button)
            return;
        // The inner lambda copies b, since the caller's Buttons may be gone by the time of a
        // click. The widgets and the string it points to are not copied and must still exist then.
        // With owner as the context object, the connection ends when owner is destroyed.
        QObject::connect(button, &QPushButton::clicked, owner, [owner, b, page] {
            const QString url = openPage(owner, page, b.userId, b.embedded && b.embedded->isChecked());
            // A cancelled or refused opening leaves the previous address in place.
            if (b.lastUrl && !url.isEmpty())
                *b.lastUrl = url;
        });
    };
    wire(b.charge, Page::Charge);
    wire(b.result, Page::Result);
    wire(b.reservation, Page::Reservation);
    wire(b.join, Page::Join);
}

} // namespace GatewayWeb
