#include "members/GonoChange.h"
#include "common/MemberNumber.h"
#include "data/uDm.h"
#include <QFile>
#include <QFileInfo>

namespace GonoChange {

namespace {

// Tables whose rows carry the member's number besides the member table.
const char *const kNumberedTables[] = {"Inout", "Inout3", "Visit", "Registry", "RacaUsed", "Raca", "Raca1"};

// A stored photo name is followed only when it is a plain file name inside the images folder.
bool isBareFileName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

} // namespace

Form checkForm(const QString &gono)
{
    return gono.isEmpty() ? Form::Empty : MemberNumber::isWellFormed(gono) ? Form::Ok : Form::BadForm;
}

bool exists(SqliteDb &db, const QString &gono)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM Gomast WHERE Gono = ? COLLATE NOCASE"), {gono}).toInt() > 0;
}

Outcome changeMemberNumber(TDm &dm, const QString &newGono, const QString &imagesPath)
{
    Table &members = *dm.DbGomast;
    if (members.state() == DataSet::dsBrowse)
        members.edit();
    Field gonoField = members.fieldByName(QStringLiteral("Gono"));
    Field imgField = members.fieldByName(QStringLiteral("imgpath"));
    const QString oldGono = gonoField.asString();
    const QString oldImg = imgField.asString();

    // The photo moves only from a file of its own to a name nobody uses yet.
    const QString newImg = newGono + QStringLiteral(".jpg");
    QString from, to;
    if (isBareFileName(oldImg) && QFileInfo(imagesPath + oldImg).isFile()) {
        from = imagesPath + oldImg;
        to = imagesPath + newImg;
        if (oldImg == newImg || QFileInfo::exists(to))
            from.clear();
    }

    Outcome out;
    try {
        Transaction tx(dm.Database);
        if (!oldGono.isEmpty())
            for (const char *t : kNumberedTables)
                dm.Database.exec(QStringLiteral("UPDATE %1 SET Gono = ? WHERE Gono = ? COLLATE NOCASE").arg(QLatin1String(t)),
                                 {newGono, oldGono});
        gonoField.setAsString(newGono);
        if (!from.isEmpty())
            imgField.setAsString(newImg);
        members.post();
        tx.commit();
    } catch (...) {
        // Nothing was stored: the row being edited keeps its old number.
        if (members.state() == DataSet::dsEdit || members.state() == DataSet::dsInsert) {
            gonoField.setAsString(oldGono);
            imgField.setAsString(oldImg);
        } else {
            members.refresh();
        }
        throw;
    }

    if (!from.isEmpty()) {
        if (QFile::rename(from, to)) {
            out.photoMoved = true;
        } else {
            // The member goes on pointing at the file that still has the old name.
            members.edit();
            imgField.setAsString(oldImg);
            members.post();
            out.photoKept = true;
        }
    } else if (isBareFileName(oldImg) && QFileInfo(imagesPath + oldImg).isFile()) {
        out.photoKept = true;
    }

    // The locker tables are not details of the member: show them again.
    for (Table *t : {dm.DbRaca, dm.DbRaca1})
        if (t && t->active() && t->state() == DataSet::dsBrowse)
            t->refresh();
    return out;
}

} // namespace GonoChange
