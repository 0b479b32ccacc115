#pragma once
#include <QMap>
#include <QString>

// Which commands of the member screen an operator may use. The screen asks this one place after
// every change of state and applies the answer to its controls, so a control is enabled exactly
// when its state allows it and the operator's level does.
namespace CustomerRights {

enum class Level { Full, Limited, Minimal };

// "제한없음" is full and "기능제한" limited; any other text, an empty one included, gets the
// rights of "최소권한": an unknown level never opens more than the smallest one.
Level levelOf(const QString &loginUserLevel);

// What the screen's data says about its controls, apart from rights.
struct ScreenState
{
    bool manLockersExist = false;   // "Raca.DB" holds rows
    bool womanLockersExist = false; // "Raca1.DB" holds rows
};

// Object names of every control whose enabled state this decides, with that state.
QMap<QString, bool> controlStates(Level level, const ScreenState &state);

// The button a key of the member screen's grids stands for (its object name), empty for none.
// The key acts only while that button is enabled.
QString buttonForKey(int key);

} // namespace CustomerRights
