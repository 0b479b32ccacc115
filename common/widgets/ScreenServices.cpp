/*
 * Shows message boxes, text input, file pickers, modal dialogs and sound prompts behind the
 * interfaces of Dlg and Sound. Three static objects are registered while the program's globals are
 * being initialised. A request then reaches the registered object, which builds a Qt box, runs it
 * modally and hands the user's choice back as a plain value. The boxes share one parent, looked up
 * anew for each call, and the sounds share one effect.
 */
#include "common/widgets/ScreenServices.h"
#include "common/Dialogs.h"
#include "common/Sound.h"
#include "common/widgets/CaptionFit.h"
#include "common/widgets/InputQuery.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSoundEffect>
#include <QUrl>

namespace Dlg {
namespace {

// Not owned. QPointer turns null when the widget is destroyed, so a closed window is never used as
// a parent and the active window takes over again.
QPointer<QWidget> g_parent;

QWidget *parentWidget()
{
    if (g_parent)
        return g_parent;
    return QApplication::activeWindow();
}

// Ties a request's button bit to the result it returns and to its look. The table's order matters:
// message() adds the buttons in this order, and No has to stay before Cancel for the choice of the
// escape button.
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
        // req.buttons is a set of bits, so Yes | No adds two buttons. Each one is kept with its
        // result, to be looked up after the box closes.
        for (const auto &b : kButtons)
            if (req.buttons & b.button) {
                auto *pb = box.addButton(QString::fromUtf16(b.caption), b.role);
                made.append({pb, b.result});
                if (req.defaultButton == b.button)
                    box.setDefaultButton(pb);
                // Escape and the window's close button answer as this button. With Yes | No |
                // Cancel the call is made for No and then for Cancel, and the later one stands;
                // with Yes | No it stays No.
                if (b.button == Cancel || b.button == No)
                    box.setEscapeButton(pb);
            }
        // A request without a known button bit still gets one, so that the box can be answered.
        if (made.isEmpty())
            made.append({box.addButton(QStringLiteral("확인"), QMessageBox::AcceptRole), mrOk});
        // The box sizes itself to its text: a row as wide as the caption keeps that whole too.
        if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
            const QMargins m = grid->contentsMargins();
            // The spacer gets a row of its own below the others, across all columns. The margins
            // are taken off because the layout adds them again: a caption of 300 with margins of
            // 10 and 10 needs a spacer of 280.
            grid->addItem(new QSpacerItem(CaptionWidth(&box) - m.left() - m.right(), 0, QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
        box.exec();
        for (const auto &m : made)
            if (box.clickedButton() == m.first)
                return m.second;
        // Reached when no button made here was clicked. The answer is then the most cautious one
        // the request offered: Cancel before No, and mrOk when it had neither.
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
        // filterIndex counts from 1: with "A;;B" an index of 2 preselects "B". value() gives an
        // empty string for an index outside the list, so no filter is preselected then.
        QString chosen = filters.value(filterIndex - 1);
        QString name = QFileDialog::getSaveFileName(parentWidget(), caption, dir, filter, &chosen);
        // The index is written back only when a name was chosen; after a cancel the caller keeps
        // its own. A filter not found in the list gives 0, as indexOf() answers -1.
        if (!name.isEmpty())
            filterIndex = int(filters.indexOf(chosen)) + 1;
        return name;
    }
    QString folderName(const QString &caption, const QString &dir) override
    {
        return QFileDialog::getExistingDirectory(parentWidget(), caption, dir);
    }
};

class ExecHook : public ModalHook
{
public:
    int exec(QDialog *dialog) override
    {
        // The width has to be settled before exec(), which shows the dialog and returns only when
        // it is closed.
        FitCaption(dialog);
        return dialog->exec();
    }
};

} // namespace

void setParentWidget(QWidget *w) { g_parent = w; }

} // namespace Dlg

namespace Sound {
namespace {

// One effect for the whole program: like the desk's old sound call, a new prompt cuts off the
// one before it instead of talking over it.
class EffectPlayer : public Player
{
public:
    void play(const QString &path) override
    {
        if (!QCoreApplication::instance())
            return;
        // Made at the first sound, because no application object exists yet when the player is
        // installed. The application owns the effect, and the QPointer turns null when it goes.
        if (!m_effect)
            m_effect = new QSoundEffect(QCoreApplication::instance());
        m_effect->stop();
        const QUrl url = QUrl::fromLocalFile(path);
        // Setting a source makes the effect load the file, so a prompt that is repeated keeps the
        // one it has.
        if (m_effect->source() != url)
            m_effect->setSource(url);
        m_effect->play();
    }

private:
    QPointer<QSoundEffect> m_effect;
};

} // namespace
} // namespace Sound

void InstallScreenServices()
{
    // Static, because only their addresses are handed over: they have to outlive this call. A
    // second call passes the same addresses again.
    static Dlg::ScreenService screen;
    static Dlg::ExecHook exec;
    static Sound::EffectPlayer speaker;
    Dlg::setScreenService(&screen);
    Dlg::setScreenModalHook(&exec);
    Sound::setDefaultPlayer(&speaker);
}

namespace {
// The comma expression runs the installation as this constant is initialised. That comes before a
// QApplication is made in main(), so the constructors of the three services must not create
// widgets.
const bool g_screenServicesInstalled = (InstallScreenServices(), true);
}

// Nothing calls into this file, so the linker would leave it out of a program: every program
// that links the library names this symbol as undefined (common/CMakeLists.txt), which keeps it.
extern "C" void vantorel_screen_services() {}
