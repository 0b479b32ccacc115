#include "common/Dialogs.h"
#include "common/InputQuery.h"
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace Dlg {
namespace {

QPointer<QWidget> g_parent;

QWidget *parentWidget()
{
    if (g_parent)
        return g_parent;
    return QApplication::activeWindow();
}

struct ButtonInfo { int button; Result result; const char16_t *caption; QMessageBox::ButtonRole role; };
const ButtonInfo kButtons[] = {
    {Yes, mrYes, u"예(&Y)", QMessageBox::YesRole},
    {No, mrNo, u"아니오(&N)", QMessageBox::NoRole},
    {Ok, mrOk, u"확인", QMessageBox::AcceptRole},
    {Cancel, mrCancel, u"취소", QMessageBox::RejectRole},
    {Abort, mrAbort, u"중단(&A)", QMessageBox::RejectRole},
    {Retry, mrRetry, u"다시 시도(&R)", QMessageBox::AcceptRole},
    {Ignore, mrIgnore, u"무시(&I)", QMessageBox::AcceptRole},
};

class ScreenService : public Service
{
public:
    int message(const Request &req) override
    {
        QMessageBox box(parentWidget());
        box.setWindowTitle(req.caption);
        box.setText(displayText(req.text));
        switch (req.type) {
        case Type::Warning: box.setIcon(QMessageBox::Warning); break;
        case Type::Error: box.setIcon(QMessageBox::Critical); break;
        case Type::Information: box.setIcon(QMessageBox::Information); break;
        case Type::Confirmation: box.setIcon(QMessageBox::Question); break;
        case Type::Custom: box.setIcon(QMessageBox::NoIcon); break;
        }
        QList<QPair<QAbstractButton *, Result>> made;
        for (const auto &b : kButtons)
            if (req.buttons & b.button) {
                auto *pb = box.addButton(QString::fromUtf16(b.caption), b.role);
                made.append({pb, b.result});
                if (req.defaultButton == b.button)
                    box.setDefaultButton(pb);
                if (b.button == Cancel || b.button == No)
                    box.setEscapeButton(pb);
            }
        if (made.isEmpty())
            made.append({box.addButton(QStringLiteral("확인"), QMessageBox::AcceptRole), mrOk});
        box.exec();
        for (const auto &m : made)
            if (box.clickedButton() == m.first)
                return m.second;
        return (req.buttons & Cancel) ? mrCancel : (req.buttons & No) ? mrNo : mrOk;
    }

    bool input(const QString &caption, const QString &prompt, QString &value, bool masked) override
    {
        return InputQueryDialog::run(parentWidget(), caption, prompt, value, masked);
    }

    QString openFileName(const QString &caption, const QString &dir, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parentWidget(), caption, dir, filter);
    }
    QString saveFileName(const QString &caption, const QString &dir, const QString &filter) override
    {
        return QFileDialog::getSaveFileName(parentWidget(), caption, dir, filter);
    }
    QString saveFileNameIndexed(const QString &caption, const QString &dir, const QString &filter,
                                int &filterIndex) override
    {
        const QStringList filters = filter.split(QStringLiteral(";;"));
        QString chosen = filters.value(filterIndex - 1);
        QString name = QFileDialog::getSaveFileName(parentWidget(), caption, dir, filter, &chosen);
        if (!name.isEmpty())
            filterIndex = int(filters.indexOf(chosen)) + 1;
        return name;
    }
    QString folderName(const QString &caption, const QString &dir) override
    {
        return QFileDialog::getExistingDirectory(parentWidget(), caption, dir);
    }
};

ScreenService g_screen;
Service *g_current = nullptr;

} // namespace

Service &service() { return g_current ? *g_current : g_screen; }
void setService(Service *s) { g_current = s; }
void setParentWidget(QWidget *w) { g_parent = w; }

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
}

int execModal(QDialog *dialog)
{
    if (g_modalHook)
        return g_modalHook->exec(dialog);
    return dialog->exec();
}

void setModalHook(ModalHook *hook) { g_modalHook = hook; }
ModalHook *modalHook() { return g_modalHook; }

QString displayText(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

} // namespace Dlg
