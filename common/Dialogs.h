#pragma once
#include <QString>
#include <QStringList>

class QDialog;

// Message, question, input and file boxes go through one replaceable service, so that tests
// read a box's caption and text and give the answer they chose. Texts keep their "\r" and "\n"
// as written; the screen service turns them into line breaks only when it shows the box.
namespace Dlg {

enum class Type { Warning, Error, Information, Confirmation, Custom };

// Buttons (combinable) and the answers, numbered as the desk has always numbered them.
enum Button { Ok = 0x1, Cancel = 0x2, Yes = 0x4, No = 0x8, Abort = 0x10, Retry = 0x20, Ignore = 0x40 };
enum Result { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

struct Request
{
    Type type = Type::Information;
    QString caption;
    QString text;
    int buttons = Ok;
    int defaultButton = 0; // one Button, 0 = the first
};

class Service
{
public:
    virtual ~Service() = default;
    virtual int message(const Request &req) = 0; // returns a Result
    // Returns false when cancelled; value holds the start text and receives the answer.
    virtual bool input(const QString &caption, const QString &prompt, QString &value, bool masked) = 0;
    virtual QString openFileName(const QString &caption, const QString &dir, const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &dir, const QString &filter) = 0;
    // The same, also telling which of the filter's entries (";;"-separated, counted from 1) the
    // user chose; filterIndex comes in as the one offered first. Services that cannot tell keep it.
    virtual QString saveFileNameIndexed(const QString &caption, const QString &dir, const QString &filter,
                                        int &filterIndex)
    {
        (void)filterIndex;
        return saveFileName(caption, dir, filter);
    }
    virtual QString folderName(const QString &caption, const QString &dir) = 0;
};

Service &service();
void setService(Service *s); // nullptr restores the on-screen service
// The on-screen service: the widgets library installs its message boxes here when the program
// links it (common/widgets/ScreenServices.h). A program without widgets answers every box as if
// it were closed at once and writes its text to the log.
void setScreenService(Service *s);

QString appTitle(); // caption of plain messages: the application title
// Sets the program's title ("반토렐", "메세지전송모듈"). It is not the platform's application
// display name: that one is appended to every window's caption and cuts the short ones.
void setAppTitle(const QString &title);

// Convenience forms used by the screens.
void showMessage(const QString &text);                                   // caption: app title
int messageDlg(const QString &text, Type type, int buttons, int defaultButton = 0);
int messageBox(const QString &text, const QString &caption, int buttons, Type type = Type::Information,
               int defaultButton = 0);
void error(const QString &text, const QString &caption = {});
bool confirm(const QString &text, const QString &caption = {});          // Yes/No, true on Yes
bool inputQuery(const QString &caption, const QString &prompt, QString &value, bool masked = false);

// Every screen shows its modal dialogs through this, so that a test can act on a dialog
// (fill it, press its buttons) instead of waiting on a screen nobody looks at. Without a hook
// it is QDialog::exec().
class ModalHook
{
public:
    virtual ~ModalHook() = default;
    virtual int exec(QDialog *dialog) = 0; // the dialog's result
};
int execModal(QDialog *dialog);
void setModalHook(ModalHook *hook); // nullptr restores exec()
ModalHook *modalHook();
// What runs a dialog when no hook is set: QDialog::exec(), installed with the on-screen service.
void setScreenModalHook(ModalHook *hook);

// Line breaks as shown: CR LF, CR and LF all become one "\n".
QString displayText(const QString &text);

} // namespace Dlg
