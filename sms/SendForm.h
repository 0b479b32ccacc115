#pragma once
#include <QWidget>

// What the hidden main object needs of either send window.
class TSendForm : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    // True while a sending run is under way; channel messages wait until it ends.
    bool sendRunning() const { return m_sendRunning; }
    // Set by a sending run; ending it lets waiting channel messages through.
    void setSendRunning(bool on)
    {
        const bool ended = m_sendRunning && !on;
        m_sendRunning = on;
        if (ended)
            emit sendFinished();
    }
    // Writes what the user keeps (settings, saved messages) before the window is dropped for
    // the other one without being closed.
    virtual void keepState() {}

signals:
    void sendFinished();
    void closedByUser(); // the user closed the window: the program ends

private:
    bool m_sendRunning = false;
};
