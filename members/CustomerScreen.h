#pragma once
#include "common/Dialogs.h"
#include <QPushButton>
#include <QString>

// Helpers the files of the member screen share.
namespace CustomerScreen {

inline bool yes(const QString &question)
{
    return Dlg::messageDlg(question, Dlg::Type::Confirmation, Dlg::Yes | Dlg::No) == Dlg::mrYes;
}

// Buttons of the screen never take the focus: the focused grid decides what edit and delete act on.
inline QPushButton *commandButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    return b;
}

} // namespace CustomerScreen
