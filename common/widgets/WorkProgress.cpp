/*
 * Keeps the user informed while long work holds the main thread. The constructor sets up a modal
 * box with a bar of 0 to 1000; the work then calls step() again and again, which moves the bar and
 * lets Qt handle waiting events. A caller that allows stopping has to ask canceled() between
 * steps, as nothing here interrupts the work. The box goes away with the object.
 */
#include "common/widgets/WorkProgress.h"
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

// The owner has to outlive this object: as the box's parent it would delete the box that m_dialog
// deletes too.
WorkProgress::WorkProgress(QWidget *owner, const QString &text, bool cancellable)
    : m_cancellable(cancellable), m_dialog(std::make_unique<QProgressDialog>(text, QString(), 0, 1000, owner))
{
    m_dialog->setObjectName(QStringLiteral("WorkProgress"));
    m_dialog->setWindowTitle(owner ? owner->window()->windowTitle() : QString());
    // The box's caption is its window's, often longer than the box's text: the box is as wide as
    // the caption in a title bar's bold letters and room for its buttons, as far as the screen goes.
    if (!m_dialog->windowTitle().isEmpty()) {
        QFont bold = m_dialog->font();
        bold.setBold(true);
        const int bar = m_dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_dialog.get());
        // For example, a caption of 200 and a title bar of 30 ask for 350. The 20 is a floor for
        // styles that report a very low bar.
        int width = QFontMetrics(bold).horizontalAdvance(m_dialog->windowTitle()) + 5 * std::max(bar, 20);
        if (const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
            width = std::min(width, screen->availableGeometry().width() * 9 / 10);
        m_dialog->setMinimumWidth(std::max(m_dialog->minimumWidth(), width));
    }
    if (m_cancellable)
        m_dialog->setCancelButton(new QPushButton(QStringLiteral("취소"), m_dialog.get()));
    else
        m_dialog->setCancelButton(nullptr);
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(m_cancellable ? 0 : 500);
    // Otherwise reaching 1000 would reset and hide the box, though the caller may still have work
    // to do or start counting afresh.
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
    if (m_cancellable) {
        // A box that can stop the work is there from the start, painted before the work begins.
        m_dialog->show();
        QCoreApplication::processEvents();
    }
    m_sinceEvents.start();
}

// Closing the box's window counts as cancelling for QProgressDialog too, so a box that is not
// stoppable has to answer false here itself.
bool WorkProgress::canceled() const { return m_cancellable && m_dialog->wasCanceled(); }

void WorkProgress::setCancelEnabled(bool enabled)
{
    if (!m_cancellable)
        return;
    if (auto *button = m_dialog->findChild<QPushButton *>())
        button->setEnabled(enabled);
}

// The text is only stored here; the other step() shows it when it next handles events, and later
// steps without a text keep it.
void WorkProgress::step(qint64 done, qint64 total, const QString &text)
{
    m_text = text;
    step(done, total);
}

// Defined here because the header only declares QProgressDialog, and deleting it needs the whole
// type.
WorkProgress::~WorkProgress() = default;

void WorkProgress::step(qint64 done, qint64 total)
{
    // In thousandths: 3 of 8 gives 375. A total of 0 or less leaves the bar empty, and a done
    // beyond the total stops at 1000.
    const int value = total > 0 ? int(qBound(qint64(0), done * 1000 / total, qint64(1000))) : 0;
    // On a modal box setValue() handles events itself, so it is called only when the thousandth
    // changes, not for every row.
    if (value != m_dialog->value())
        m_dialog->setValue(value);
    // At most about every 50 ms, so that short steps don't spend their time on repainting; the
    // last step always gets through.
    if (m_sinceEvents.elapsed() >= 50 || done >= total) {
        if (!m_text.isNull() && m_text != m_dialog->labelText())
            m_dialog->setLabelText(m_text);
        QCoreApplication::processEvents(m_cancellable ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        m_sinceEvents.restart();
    }
}

bool WriteTableShowingProgress(QWidget *owner, const TableData &table, TableExport::Format format,
                               const QString &path, QString *error, const QString &title)
{
    WorkProgress progress(owner, QStringLiteral("저장하는 중입니다..."));
    // The lambda refers to progress, which lives until write() has returned.
    return TableExport::write(table, format, path, error, title,
                              [&progress](qint64 done, qint64 total) { progress.step(done, total); });
}
