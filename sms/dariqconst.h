#pragma once
#include "sms/DariqApi.h"
#include "common/IniFile.h"
#include <QString>
#include <memory>

class QLibrary;
class QWidget;

// Binding of the gateway's two libraries, their settings and their result texts.
//
// Each binding keeps its own function table: a form that binds a library calls only through the
// table it got, so freeing one binding never leaves another form calling into an unloaded
// library. A library counts as loaded only when every one of its functions was found.

// The program's settings file, "brisquel.ini" in the home folder; set once at start-up.
extern QString SendIniFileName;

// Gateway settings, section [GATEWAY] of the settings file (written owner-only):
//   SmsLibrary=<absolute path>   default <program folder>/lib/libdariq.so
//   MmsLibrary=<absolute path>   default <program folder>/lib/libdariqms.so
//   ClientCode=<the account holder's client code>, no default
//   FirmTel=<the gateway firm's telephone, shown in the status bar>
namespace GatewaySettings {
QString iniFileName(); // SendIniFileName, or the home folder's "brisquel.ini" before start-up
QString smsLibraryPath();
QString mmsLibraryPath();
QString clientCode();
QString firmTel();
// The settings file for writing: owner-only, since it holds the client code.
IniFile openIni();
}

struct SmsFunctions
{
    TSMSConnect SMSConnect = nullptr;
    TSMSClose SMSClose = nullptr;
    TUserLogin UserLogin = nullptr;
    TUserCashCheck UserCashCheck = nullptr;
    TSMSSend SMSSend = nullptr;
    TSMSUnitSend SMSUnitSend = nullptr;
};

struct MmsFunctions
{
    TMMSConnect MMSConnect = nullptr;
    TMMSClose MMSClose = nullptr;
    TMMSSendDongbo MMSSendDongbo = nullptr;
    TMMSSend MMSSend = nullptr;
};

// One bound library. Empty (not loaded) when the file could not be loaded or lacks a function.
template <class Functions>
class GatewayBinding
{
public:
    GatewayBinding();
    GatewayBinding(GatewayBinding &&) noexcept;
    GatewayBinding &operator=(GatewayBinding &&) noexcept;
    ~GatewayBinding();

    bool loaded() const { return m_lib != nullptr; }
    const Functions &fn() const { return m_fn; }
    QString error() const { return m_error; } // why loading failed, for the status bar tip

    void free();

private:
    template <class F> friend GatewayBinding<F> bindLibrary(const QString &path);
    std::unique_ptr<QLibrary> m_lib;
    Functions m_fn;
    QString m_error;
};
template <class Functions> GatewayBinding<Functions> bindLibrary(const QString &path);
using SmsBinding = GatewayBinding<SmsFunctions>;
using MmsBinding = GatewayBinding<MmsFunctions>;

// Binds the library from its configured absolute path. When it is missing, and a download
// address and a SHA-256 for it are configured, the download dialog is offered first.
SmsBinding LoadSmsLibrary(QWidget *owner);
MmsBinding LoadMmsLibrary(QWidget *owner);
// Binds a given file; the path must be absolute. No download.
SmsBinding BindSmsLibrary(const QString &path);
MmsBinding BindMmsLibrary(const QString &path);
void FreeSmsLibrary(SmsBinding &binding);
void FreeMmsLibrary(MmsBinding &binding);
// Tells the user that a library the action needs is not bound: one text for every window.
void ReportLibraryMissing();

// Shows the download dialog for a library file into targetPath; true when it ended with OK.
// Only offered when both the download server and the file's SHA-256 are configured.
bool DownloadGatewayLibrary(QWidget *owner, const QString &targetPath);
bool GatewayDownloadConfigured(const QString &targetPath);

QString SmsResultText(int32_t code);
QString MmsResultText(int32_t code);
