#pragma once
#include <QApplication>

// The application object of both programs. Qt cannot carry an exception through its event loop:
// an error escaping an event's handler (a read while another program holds the data file for
// longer than the engine waits, a damaged file) would end the program. Here it is logged and the
// program goes on: a key or a mouse button is one action of the user's, whose failure is told in
// one box (ActionScope); any other event's failed read is told once after the event.
class DeskApplication : public QApplication
{
    Q_OBJECT
public:
    DeskApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
