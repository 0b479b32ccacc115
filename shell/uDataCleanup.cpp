#include "shell/uDataCleanup.h"
#include "data/UserAction.h"
#include "common/Dialogs.h"
#include "common/widgets/InputQuery.h"
#include "data/DbError.h"
#include "data/uDm.h"
#include "shell/DataCleanup.h"
#include "common/widgets/DateBox.h"
#include "shell/uMain.h"
#include "shell/uSelecetVisitDelete.h"
#include <QApplication>
#include <QFrame>
#include <QProgressBar>

namespace {

Table *tableOf(DataCleanup::Period kind)
{
    switch (kind) {
    case DataCleanup::Period::Visits: return Dm->DbVisit;
    case DataCleanup::Period::EnrolmentAmounts: return Dm->DbRegistry;
    case DataCleanup::Period::DayTickets: return Dm->DbInout2;
    case DataCleanup::Period::GoodsSales: return Dm->DbInout;
    }
    return nullptr;
}

// Runs a command and refreshes the table the screens show, also after an error.
bool runAndRefresh(Table *table, const std::function<void()> &work)
{
    bool ok = true;
    try {
        work();
    } catch (const DbError &e) {
        ok = false;
        ShowDbError(QStringLiteral("자료를 정리하지 못했습니다."), e);
    }
    if (table && table->active())
        table->refresh();
    return ok;
}

// The main window's progress panel while the re-format runs; hidden again whatever happens.
class ProgressPanel
{
public:
    explicit ProgressPanel(QWidget *owner) : m_main(qobject_cast<TFrmMain *>(owner))
    {
        if (m_main)
            m_main->pnProgressBar->show();
    }
    ~ProgressPanel()
    {
        if (m_main)
            m_main->pnProgressBar->hide();
    }
    void set(int done, int count)
    {
        if (!m_main)
            return;
        m_main->ProgressBar->setMaximum(count);
        m_main->ProgressBar->setValue(done);
        if (done % 200 == 0 || done == count)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

private:
    TFrmMain *m_main;
};

} // namespace

void menuClearPeriod(int period, QWidget *owner)
{
    if (!Dm)
        return;
    const auto kind = DataCleanup::Period(period);
    TFrmSelecetVisitDelete dialog(owner);
    if (Dlg::execModal(&dialog) != QDialog::Accepted)
        return;
    const QString start = dialog.StartDate->dateText();
    const QString end = dialog.EndDate->dateText();
    if (start.isEmpty() || end.isEmpty())
        return;
    if (Dlg::messageDlg(DataCleanup::periodQuestion(kind, start, end), Dlg::Type::Warning, Dlg::Yes | Dlg::No)
        != Dlg::mrYes)
        return;
    runAndRefresh(tableOf(kind), [&] { DataCleanup::runPeriod(Dm->Database, kind, start, end); });
}

void menuClearMembers(int kind, QWidget *owner)
{
    if (!Dm)
        return;
    const auto k = DataCleanup::Members(kind);
    if (Dlg::messageDlg(DataCleanup::membersQuestion(k), Dlg::Type::Confirmation, Dlg::Yes | Dlg::No) != Dlg::mrYes)
        return;
    runAndRefresh(Dm->DbGomast, [&] { DataCleanup::runMembers(Dm->Database, k); });
}

void RunTelephoneReformat(QWidget *owner)
{
    if (!Dm)
        return;
    QString area;
    for (;;) {
        if (!InputQuery(QStringLiteral("지역번호 확인"), QStringLiteral("지역번호를 입력하세요."), area))
            return;
        area = area.trimmed();
        if (DataCleanup::isValidAreaCode(area))
            break;
        Dlg::messageDlg(QStringLiteral("지역번호는 숫자로만 입력하세요."), Dlg::Type::Warning, Dlg::Ok);
    }
    bool ok;
    {
        ProgressPanel panel(owner);
        Dm->DbGomast->disableControls();
        ok = runAndRefresh(Dm->DbGomast, [&] {
            DataCleanup::reformatTelephones(Dm->Database, area, [&](int done, int count) { panel.set(done, count); });
        });
        Dm->DbGomast->enableControls();
    }
    if (ok)
        Dlg::messageBox(QStringLiteral("완료하였습니다."), QString(), Dlg::Ok, Dlg::Type::Information);
}
