#include "members/GonoChange.h"
#include "common/MemberNumber.h"
#include "data/SqliteDb.h"
#include "data/UserAction.h"
#include "masterdata/MemberRow.h"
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

Outcome changeMemberNumber(SqliteDb &db, qint64 member, const QString &newGono, const QString &imagesPath,
                           const std::function<void(const QString &imgpath)> &saveTyped)
{
    Outcome out;
    QString oldImg, from, to;
    RunUserAction(db, {}, [&] {
        if (exists(db, newGono)) {
            out.taken = true;
            return;
        }
        QString oldGono;
        if (member > 0) {
            const MemberValues stored(db, member, {QStringLiteral("Gono"), QStringLiteral("imgpath")});
            oldGono = stored.text(QStringLiteral("Gono"));
            oldImg = stored.text(QStringLiteral("imgpath"));
        }
        QString img = oldImg;
        // The photo moves only from a file of its own to a name nobody uses yet.
        const QString newImg = newGono + QStringLiteral(".jpg");
        if (isBareFileName(oldImg) && QFileInfo(imagesPath + oldImg).isFile() && oldImg != newImg
            && !QFileInfo::exists(imagesPath + newImg)) {
            from = imagesPath + oldImg;
            to = imagesPath + newImg;
            img = newImg;
        }
        if (!oldGono.isEmpty())
            for (const char *t : kNumberedTables)
                db.exec(QStringLiteral("UPDATE %1 SET Gono = ? WHERE Gono = ? COLLATE NOCASE").arg(QLatin1String(t)), {newGono, oldGono});
        if (member > 0)
            db.exec(QStringLiteral("UPDATE Gomast SET Gono = ?, imgpath = ? WHERE rowid = ?"),
                    {newGono, img.isEmpty() ? QVariant() : QVariant(img), member});
        if (saveTyped)
            saveTyped(img);
    });
    if (out.taken)
        return out;

    if (!from.isEmpty()) {
        if (QFile::rename(from, to)) {
            out.photoMoved = true;
        } else {
            // The member goes on pointing at the file that still has the old name.
            RunUserAction(db, {}, [&] {
                db.exec(QStringLiteral("UPDATE Gomast SET imgpath = ? WHERE rowid = ?"), {oldImg, member});
            });
            out.photoKept = true;
        }
    } else if (isBareFileName(oldImg) && QFileInfo(imagesPath + oldImg).isFile()) {
        out.photoKept = true;
    }
    return out;
}

} // namespace GonoChange
