#pragma once
#include "common/ProcessService.h"

// No real process is seen, ended or started while an object of this lives (a main window
// looks for and starts programs of its own).
class NoProcesses : public ProcessService
{
public:
    NoProcesses() { ProcessService::setInstance(this); }
    ~NoProcesses() override { ProcessService::setInstance(nullptr); }
    QList<Process> processes() const override { return {}; }
    bool terminate(qint64) override { return false; }
    bool start(const QString &, const QStringList &, const QString &) override { return false; }
};
