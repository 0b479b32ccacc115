#pragma once
#include "data/widgets/DbControls.h"

// A bound box that can never be typed in (codes given by the program, copied names, the
// member's number), whatever its field allows.
class DbReadOnlyEdit : public DbEdit
{
    Q_OBJECT
public:
    explicit DbReadOnlyEdit(QWidget *parent = nullptr) : DbEdit(parent) { setAlwaysReadOnly(true); }
};
