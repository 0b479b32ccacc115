#include "common/DeskDialogs.h"

DeskDialogs &deskDialogs()
{
    static DeskDialogs dialogs;
    return dialogs;
}
