#pragma once
#include "common/TableExport.h"
#include "common/widgets/WaitCursor.h"
#include <QElapsedTimer>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;
class TableData;

// Long work on the main thread that shows it is working: the wait cursor at once and, when the
// work lasts, a progress box with the text whose bar follows step(). Each step lets the window
// paint and its timers run, but takes no input, so nothing is started a second time meanwhile.
//
// A stoppable one (cancellable) shows its box at once with a "취소" button and, while it steps,
// takes the user's input too (the box is modal, so that input reaches only the box): canceled()
// then says whether the user stopped the work.
class WorkProgress
{
public:
    WorkProgress(QWidget *owner, const QString &text, bool cancellable = false);
    ~WorkProgress();
    WorkProgress(const WorkProgress &) = delete;
    WorkProgress &operator=(const WorkProgress &) = delete;

    void step(qint64 done, qint64 total);
    // step(), with the text shown beside the bar changed first.
    void step(qint64 done, qint64 total, const QString &text);
    bool canceled() const;
    // Whether "취소" may still stop the work (a stoppable box only).
    void setCancelEnabled(bool enabled);
    QProgressDialog *dialog() const { return m_dialog.get(); }

private:
    WaitCursor m_cursor;
    bool m_cancellable = false;
    QString m_text; // shown at the next repaint
    std::unique_ptr<QProgressDialog> m_dialog;
    QElapsedTimer m_sinceEvents;
};

// Every grid saved to a file goes through here: TableExport::write with the wait cursor and the
// progress box "저장하는 중입니다...".
bool WriteTableShowingProgress(QWidget *owner, const TableData &table, TableExport::Format format,
                               const QString &path, QString *error = nullptr, const QString &title = {});
