#include "common/Dialogs.h"
#include <QDebug>

namespace Dlg {
namespace {

// Without widgets there is nobody to ask: every box is answered as if it were closed at once.
class NoScreenService : public Service
{
public:
    int message(const Request &req) override
    {
        qWarning().noquote() << req.caption << displayText(req.text);
        return (req.buttons & Cancel) ? mrCancel : (req.buttons & No) ? mrNo : mrOk;
    }
    bool input(const QString &, const QString &, QString &, bool) override { return false; }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString folderName(const QString &, const QString &) override { return {}; }
};

NoScreenService g_noScreen;
Service *g_screen = nullptr;
Service *g_current = nullptr;

} // namespace

Service &service()
{
    if (g_current)
        return *g_current;
    return g_screen ? *g_screen : g_noScreen;
}
void setService(Service *s) { g_current = s; }
void setScreenService(Service *s) { g_screen = s; }

namespace {
QString g_appTitle;
}

QString appTitle() { return g_appTitle.isEmpty() ? QStringLiteral("반토렐") : g_appTitle; }
void setAppTitle(const QString &title) { g_appTitle = title; }

void showMessage(const QString &text)
{
    service().message({Type::Custom, appTitle(), text, Ok, 0});
}

int messageDlg(const QString &text, Type type, int buttons, int defaultButton)
{
    QString caption;
    switch (type) {
    case Type::Warning: caption = QStringLiteral("경고"); break;
    case Type::Error: caption = QStringLiteral("오류"); break;
    case Type::Information: caption = QStringLiteral("정보"); break;
    case Type::Confirmation: caption = QStringLiteral("확인"); break;
    case Type::Custom: caption = appTitle(); break;
    }
    return service().message({type, caption, text, buttons, defaultButton});
}

int messageBox(const QString &text, const QString &caption, int buttons, Type type, int defaultButton)
{
    return service().message({type, caption, text, buttons, defaultButton});
}

void error(const QString &text, const QString &caption)
{
    service().message({Type::Error, caption.isEmpty() ? appTitle() : caption, text, Ok, 0});
}

bool confirm(const QString &text, const QString &caption)
{
    return service().message({Type::Confirmation, caption.isEmpty() ? QStringLiteral("확인") : caption, text,
                              Yes | No, 0}) == mrYes;
}

bool inputQuery(const QString &caption, const QString &prompt, QString &value, bool masked)
{
    return service().input(caption, prompt, value, masked);
}

namespace {
ModalHook *g_modalHook = nullptr;
ModalHook *g_screenModal = nullptr;
}

int execModal(QDialog *dialog)
{
    if (g_modalHook)
        return g_modalHook->exec(dialog);
    return g_screenModal ? g_screenModal->exec(dialog) : 0; // 0: rejected
}

void setModalHook(ModalHook *hook) { g_modalHook = hook; }
ModalHook *modalHook() { return g_modalHook; }
void setScreenModalHook(ModalHook *hook) { g_screenModal = hook; }

QString displayText(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace Dlg
