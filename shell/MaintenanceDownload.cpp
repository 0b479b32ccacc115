/*
 * Holds the download rules that need no window: progress text, failure texts, file checks, the
 * voice prompt replacement and the province table. replaceVoicePrompts takes the transfer as a
 * function, gathers the prompts in a temporary folder and hands it to swapFolder, which exchanges
 * whole folders by renaming. Until that swap the folder in use is untouched.
 */
#include "shell/MaintenanceDownload.h"
#include "common/FormatFloat.h"
#include "common/ServerSettings.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace MaintenanceDownload {

QString speedLine(qint64 done, qint64 total, qint64 elapsedMs)
{
    const double seconds = double(elapsedMs) / 1000.0;
    double speed = 0; // KB/s
    // The first report can come at 0 ms, and a clock set back gives a negative time. Speed then
    // stays 0, which also suppresses the remaining time and its division.
    if (seconds > 0)
        speed = (double(done) / 1024.0) / seconds;
    QString timeText;
    if (speed > 0 && total > 0) {
        // For 1 MiB of 11 MiB after 2000 ms the speed is 512 KB/s and 10240 KB remain, so 20
        // seconds are left, shown as " 0: 0:20". The bound keeps the conversion to int in range;
        // its upper limit shows as 18:12:15.
        const double left = double(total - done) / 1024.0 / speed;
        const int secs = int(qBound(0.0, left, 65535.0));
        timeText = QStringLiteral("남은 시간 : ")
            + QString::asprintf("%2d:%2d:%2d", secs / 3600, secs % 3600 / 60, secs % 60);
    }
    return QStringLiteral("Download Speed ") + FormatFloat(QStringLiteral("0.00 KB/s"), speed)
        + QStringLiteral("; ") + timeText;
}

QString genericFailureText() { return QStringLiteral("서버에 파일이 없거나, 서버에 연결할 수 없습니다."); }

QString zipcodeFailureText(const QString &archive)
{
    return QStringLiteral("서버에 파일 [") + archive + QStringLiteral("]이 없거나, 서버에 연결할 수 없습니다.");
}

Failure failureFor(const HttpGet::Result &result, const QString &otherText)
{
    // The redirect is recognised by the text of the error. For other failures the client's own
    // text is dropped in favour of otherText.
    if (result.errorText.contains(QLatin1String("302 Found")))
        return {result.errorText, QStringLiteral("Exception!")};
    return {otherText, QStringLiteral("Status Message")};
}

HttpGet::FileOptions fileOptionsFor(const QString &fileName, bool runnable)
{
    HttpGet::FileOptions o;
    // The digest is looked up by local file name, not by server path, so the configured name must
    // match fileName.
    o.sha256 = ServerSettings::sha256For(fileName);
    o.requireSha256 = runnable;
    o.executable = runnable;
    return o;
}

QStringList voicePromptNames()
{
    return {QStringLiteral("NO1.wav"), QStringLiteral("NO2.wav"), QStringLiteral("NO3.wav"), QStringLiteral("NO4.wav"),
            QStringLiteral("NO5.wav"), QStringLiteral("NO6.wav"), QStringLiteral("OK.wav")};
}

bool swapFolder(const QString &staged, const QString &target, QString *error)
{
    // The old folder is kept beside the target, where a rename can move it without copying. A
    // leftover of that name must go first or the rename would fail. The staged folder should be on
    // the same file system too, since a directory rename cannot cross to another.
    const QString old = target + QStringLiteral(".old");
    QDir(old).removeRecursively(); // left over from an interrupted swap
    // exists follows links and is false for a dangling one, which would still occupy the name;
    // isSymLink catches that case.
    const bool hadOld = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
    if (hadOld && !QDir().rename(target, old)) {
        if (error)
            *error = QStringLiteral("%1 cannot be moved aside.").arg(target);
        return false;
    }
    // Target's name is free at this point. If the new folder cannot take it, the old one is
    // renamed back before reporting failure.
    if (!QDir().rename(staged, target)) {
        if (hadOld)
            QDir().rename(old, target);
        if (error)
            *error = QStringLiteral("%1 cannot be put in place.").arg(target);
        return false;
    }
    if (hadOld) {
        // A link is removed by itself; removing recursively through it would delete the contents
        // of the folder it points to.
        if (QFileInfo(old).isSymLink())
            QFile::remove(old);
        else
            QDir(old).removeRecursively();
    }
    return true;
}

HttpGet::Result replaceVoicePrompts(const QString &soundFolder, const QString &tempFolder, const Fetch &fetch)
{
    HttpGet::Result r;
    if (!QDir().mkpath(tempFolder)) {
        r.errorText = QStringLiteral("%1 cannot be made.").arg(tempFolder);
        return r;
    }
    // Deletes itself when the function returns, so a failed fetch or swap leaves no partial set
    // behind.
    QTemporaryDir staged(tempFolder + QStringLiteral("/sound-XXXXXX")); // owner-only
    if (!staged.isValid()) {
        r.errorText = staged.errorString();
        return r;
    }
    for (const QString &name : voicePromptNames()) {
        r = fetch(name, staged.filePath(name));
        if (!r.ok)
            return r;
    }
    QString error;
    if (!swapFolder(staged.path(), soundFolder, &error)) {
        // r still holds the last fetch's success here, so ok has to be cleared as well as the text
        // set.
        r.ok = false;
        r.errorText = error;
        return r;
    }
    staged.setAutoRemove(false); // it is the sound folder now
    return r;
}

const QVector<Province> &provinces()
{
    // A combined entry lists each Sido value its archive covers: 전라남북도 has three, counting the new
    // name of one province. A name missing from sidoNames would not be counted as part of that
    // archive. The list is built on first use and the reference stays valid afterwards.
    static const QVector<Province> list = {
        {QStringLiteral("서울특별시"), QStringLiteral("seoul.zip"), {QStringLiteral("서울특별시")}},
        {QStringLiteral("부산광역시"), QStringLiteral("busan.zip"), {QStringLiteral("부산광역시")}},
        {QStringLiteral("대구광역시"), QStringLiteral("taegu.zip"), {QStringLiteral("대구광역시")}},
        {QStringLiteral("인천광역시"), QStringLiteral("inchon.zip"), {QStringLiteral("인천광역시")}},
        {QStringLiteral("광주광역시"), QStringLiteral("kwangju.zip"), {QStringLiteral("광주광역시")}},
        {QStringLiteral("대전광역시"), QStringLiteral("daejeon.zip"), {QStringLiteral("대전광역시")}},
        {QStringLiteral("울산광역시"), QStringLiteral("ulsan.zip"), {QStringLiteral("울산광역시")}},
        // Renamed provinces keep their archive; rows may carry the old or the new name.
        {QStringLiteral("강원도"), QStringLiteral("kangwon.zip"), {QStringLiteral("강원도"), QStringLiteral("강원특별자치도")}},
        {QStringLiteral("경기도"), QStringLiteral("kyungki.zip"), {QStringLiteral("경기도")}},
        {QStringLiteral("경상남북도"), QStringLiteral("kyungsang.zip"), {QStringLiteral("경상남도"), QStringLiteral("경상북도")}},
        {QStringLiteral("전라남북도"), QStringLiteral("jula.zip"),
         {QStringLiteral("전라남도"), QStringLiteral("전라북도"), QStringLiteral("전북특별자치도")}},
        {QStringLiteral("제주특별자치도"), QStringLiteral("jeju.zip"), {QStringLiteral("제주특별자치도")}},
        {QStringLiteral("충청남북도"), QStringLiteral("chungchong.zip"), {QStringLiteral("충청남도"), QStringLiteral("충청북도")}},
    };
    return list;
}

} // namespace MaintenanceDownload
