#include "common/widgets/PrintJob.h"
#include "common/Dialogs.h"
#include "common/StringUtils.h"
#include <QLibrary>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>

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

void ShowPrintPreview(QPrinter &printer, QWidget *owner, const PrintPreviewSetup &setup,
                      const std::function<void(QPrinter *)> &paint)
{
    QPrintPreviewDialog preview(&printer, owner);
    if (!setup.name.isEmpty())
        preview.setObjectName(setup.name);
    if (!setup.caption.isEmpty())
        preview.setWindowTitle(setup.caption);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, paint);
    if (setup.wholePage)
        if (auto *view = preview.findChild<QPrintPreviewWidget *>())
            view->setZoomMode(QPrintPreviewWidget::FitInView);
    if (setup.maximised)
        preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    // The preview closes accepted only after it printed.
    if (Dlg::execModal(&preview) == QDialog::Accepted)
        TellPrintOutcome(PrintJobOutcome(printer), setup.what);
}
