#pragma once
#include "common/Dialogs.h"
#include <QPushButton>
#include <QString>
#include <functional>

class DataSet;
class DbGrid;
class Table;

// Helpers the files of the member screen and its parts share.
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

// A grid of the screen on a data-module table, its current row in a light blue.
DbGrid *dataGrid(const QString &name, DataSet *ds, QWidget *parent);

// Runs a command; an error of the engine or of a file is shown, as the desk always showed them.
void run(const std::function<void()> &command);

} // namespace CustomerScreen
