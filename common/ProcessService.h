#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// Starting, finding and ending other programs goes through one replaceable service, so tests
// and screens can control it. Only processes of the current user are ever seen or ended.
// When VANTOREL_PROCESS_SCOPE is set (a test run sets it), only this process and the processes
// whose environment carries the same value are seen: the programs that run started, never the
// programs the user has open.
class ProcessService
{
public:
    struct Process
    {
        qint64 pid = 0;
        QString exeName; // file name of the executable, without folder
    };

    virtual ~ProcessService() = default;

    // Every running process of the current user (within the scope, when one is set).
    virtual QList<Process> processes() const;
    // Asks the process to end (SIGTERM); false when it was not ours or already gone.
    virtual bool terminate(qint64 pid);
    // Starts a program detached from us; false when it could not be started.
    virtual bool start(const QString &program, const QStringList &args, const QString &workDir);

    static ProcessService &instance();
    static void setInstance(ProcessService *s); // nullptr restores the real service
};

// True when an executable name and a wanted name denote the same program: ASCII case is ignored
// and a trailing ".exe" on either side does not count ("brisquel.exe" finds "Brisquel").
bool sameProgramName(const QString &exeName, const QString &wanted);

// The name of the variable that narrows what the service sees (see above).
inline constexpr char kProcessScopeVariable[] = "VANTOREL_PROCESS_SCOPE";
