#pragma once
#include "sms/uDariq.h"

class QLabel;
class QStatusBar;

// The parts of the group window, kept to itself: only its own files (uDariq.cpp for the
// recipients and messages, uDariqSend.cpp for the log-in and sending) include this.
struct TFrmDariq::Parts
{
    GroupLogInBar *logIn = nullptr;
    GroupMessagePanel *message = nullptr;
    GroupSymbolTabs *tabs = nullptr;
    GroupRecipients *recipients = nullptr;
    QStatusBar *statusBar = nullptr;
    QLabel *statusPanels[4] = {};
};
