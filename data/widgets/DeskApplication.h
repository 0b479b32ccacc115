#pragma once
#include <QApplication>

// The application object of both programs. Qt cannot carry an exception through its event loop:
// an error escaping an event's handler (a read while another program holds the data file for
// longer than the engine waits, a damaged file) would end the program. Here it is logged, the
// user is told once in Korean after the event, and the program goes on.
class DeskApplication : public QApplication
{
    Q_OBJECT
public:
    DeskApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
