#include "common/widgets/PrintJob.h"
#include "common/Dialogs.h"
#include "common/StringUtils.h"
#include "common/widgets/WorkProgress.h"
#include <QLibrary>
#include <QLocale>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <optional>

namespace {

PrintOutcomeCheck &outcomeCheck()
{
    static PrintOutcomeCheck c;
    return c;
}

// The printing library Qt hands system printers' jobs to keeps the status of its last request
// per thread; codes from 0x0400 on are refusals (client and server errors).
bool CupsTookLastJob()
{
    using LastError = int (*)();
    static LastError lastError = [] {
        QLibrary cups(QStringLiteral("cups"), 2);
        return reinterpret_cast<LastError>(cups.resolve("cupsLastError"));
    }();
    return !lastError || lastError() < 0x0400;
}

PrintOutcome SystemOutcome(const QPrinter &printer)
{
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return PrintOutcome::Printed;
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted || !CupsTookLastJob())
        return PrintOutcome::Refused;
    // Qt reads a queue that is neither idle nor printing, that is a stopped one, as an error.
    const QPrinterInfo queue = QPrinterInfo::printerInfo(printer.printerName());
    if (!queue.isNull() && queue.state() == QPrinter::Error)
        return PrintOutcome::Waiting;
    return PrintOutcome::Printed;
}

} // namespace

void SetPrintOutcomeCheck(PrintOutcomeCheck check)
{
    outcomeCheck() = std::move(check);
}

PrintOutcome PrintJobOutcome(const QPrinter &printer)
{
    return outcomeCheck() ? outcomeCheck()(printer) : SystemOutcome(printer);
}

QString PrintOutcomeText(PrintOutcome outcome, const QString &what, const QString &more)
{
    QString text;
    switch (outcome) {
    case PrintOutcome::Printed:
        return {};
    case PrintOutcome::Refused:
        text = QStringLiteral("프린터를 사용할 수 없어 %1 출력하지 못했습니다.").arg(WithParticle(what, u"을", u"를"));
        break;
    case PrintOutcome::Waiting:
        text = QStringLiteral("프린터가 일시 중지되어 있어 %1 인쇄 대기열에서 기다립니다.\r\n"
                              "프린터를 다시 시작하면 출력됩니다.").arg(WithParticle(what, u"이", u"가"));
        break;
    }
    if (!more.isEmpty())
        text += QStringLiteral("\r\n") + more;
    return text;
}

void TellPrintOutcome(PrintOutcome outcome, const QString &what, const QString &more)
{
    const QString text = PrintOutcomeText(outcome, what, more);
    if (!text.isEmpty())
        Dlg::messageDlg(text, Dlg::Type::Warning, Dlg::Ok);
}

void NamePrintJob(QPrinter &printer, const QString &docName)
{
    printer.setDocName(docName.isEmpty() ? QStringLiteral("반토렐 출력") : docName);
}

namespace {

// The preview's pages are made before it is shown (with their progress); its first showing
// would make them all again.
class PreparedPreview : public QPrintPreviewDialog
{
public:
    using QPrintPreviewDialog::QPrintPreviewDialog;
    void setVisible(bool visible) override { QDialog::setVisible(visible); }
};

QString Count(qint64 n)
{
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::DefaultNumberOptions); // with the thousands comma
    return c.toString(n);
}

// The progress of one printout onto one printer. Once pages go to a real printer they all go:
// a job cut short would print part of the document, so "취소" then stops nothing.
class PrintProgressBox
{
public:
    PrintProgressBox(QWidget *owner, bool toPaper)
        : m_box(owner, QStringLiteral("출력할 내용을 만드는 중입니다..."), true), m_toPaper(toPaper)
    {
        m_box.dialog()->setObjectName(QStringLiteral("PrintProgress"));
        m_box.dialog()->setWindowTitle(QStringLiteral("출력"));
    }

    bool step(const PrintStep &s)
    {
        if (m_box.canceled())
            return false;
        if (s.rows < 0) {
            m_box.step(0, 1, QStringLiteral("출력할 내용을 만드는 중입니다...\n%1 행").arg(Count(s.rowsDone)));
        } else if (s.pages == 0) {
            m_box.step(s.rowsDone, std::max<qint64>(1, s.rows) * 2,
                       QStringLiteral("출력할 내용을 만드는 중입니다...\n%1 / %2 행")
                           .arg(Count(s.rowsDone), Count(s.rows)));
        } else {
            if (m_toPaper)
                m_box.setCancelEnabled(false);
            m_box.step(qint64(s.pages) + s.pagesDone, qint64(s.pages) * 2,
                       QStringLiteral("페이지를 만드는 중입니다...\n%1 / %2 페이지 (%3 행)")
                           .arg(Count(s.pagesDone), Count(s.pages), Count(s.rows)));
        }
        return !m_box.canceled();
    }
    bool canceled() const { return m_box.canceled(); }

private:
    WorkProgress m_box;
    bool m_toPaper;
};

} // namespace

void ShowPrintPreview(QPrinter &printer, QWidget *owner, const PrintPreviewSetup &setup, const PrintPaint &paint)
{
    NamePrintJob(printer, !setup.docName.isEmpty() ? setup.docName : !setup.caption.isEmpty() ? setup.caption : setup.what);
    // The box of the preview's pages shows before anything else is made.
    std::optional<PrintProgressBox> first(std::in_place, owner, false);
    PreparedPreview preview(&printer, owner);
    if (!setup.name.isEmpty())
        preview.setObjectName(setup.name);
    if (!setup.caption.isEmpty())
        preview.setWindowTitle(setup.caption);
    bool stopped = false;
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter *target) {
        std::optional<PrintProgressBox> own;
        if (!first) // the pages made again, for a new page set-up or for the printer
            own.emplace(preview.isVisible() ? static_cast<QWidget *>(&preview) : owner,
                        target->paintEngine() && target->paintEngine()->type() != QPaintEngine::Picture);
        PrintProgressBox &box = first ? *first : *own;
        const bool made = paint(target, [&box](const PrintStep &s) { return box.step(s); });
        if (made && !box.canceled())
            return;
        // Stopped: the preview closes and nothing is printed.
        stopped = true;
        if (preview.isVisible())
            QMetaObject::invokeMethod(&preview, &QDialog::reject, Qt::QueuedConnection);
    });
    auto *view = preview.findChild<QPrintPreviewWidget *>();
    if (setup.wholePage)
        view->setZoomMode(QPrintPreviewWidget::FitInView);
    if (setup.maximised)
        preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    view->updatePreview();
    first.reset();
    if (stopped)
        return;
    // The preview closes accepted only after it printed.
    if (Dlg::execModal(&preview) == QDialog::Accepted && !stopped)
        TellPrintOutcome(PrintJobOutcome(printer), setup.what);
}
