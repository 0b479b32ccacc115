#pragma once
#include <QCloseEvent>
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
    // Writes what the user keeps (settings, saved messages), once: when the window closes, or
    // before it is dropped for the other one without being closed.
    void keepState()
    {
        if (m_stateKept)
            return;
        m_stateKept = true;
        saveState();
    }

signals:
    void sendFinished();
    void closedByUser(); // the user closed the window: the program ends

protected:
    virtual void saveState() {}
    // A window does not close under a running send; closing it ends the program.
    void closeEvent(QCloseEvent *event) override
    {
        if (sendRunning()) {
            event->ignore();
            return;
        }
        keepState();
        event->accept();
        emit closedByUser();
    }

private:
    bool m_sendRunning = false;
    bool m_stateKept = false;
};
