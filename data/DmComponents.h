#pragma once
#include <QString>
#include <vector>

// The table components of the data module as data: which table each one opens, in which index
// order, which master it follows and whether its posts and deletes are forced to disk at once.
namespace DmComponents {

struct Component
{
    QString name;         // "DbVisit"
    QString table;        // as the module names it: "Visit.DB", "GoMast.DB", "Inout.Db"
    QString dataSource;   // the data source bound to it: "DsVisit"
    QString indexName;    // empty: primary order
    QString masterSource; // "DsGomast" for the member detail tables, else empty
    QString masterFields; // "Gono" with a master, else empty
    bool saveChanges = true; // false: posts and deletes are left to the engine (DbTemp)
};

// The table components in the module's order (the order in which they are opened and closed).
const std::vector<Component> &components();
// Case-insensitive look-up by component name ("DbGomast"); nullptr when unknown.
const Component *component(const QString &name);
// The component bound to a data source ("DsGomast" -> DbGomast); nullptr when unknown.
const Component *bySource(const QString &dataSource);

} // namespace DmComponents
