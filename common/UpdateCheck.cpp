#include "common/UpdateCheck.h"
#include "common/CommonUtils.h"
#include "common/Dialogs.h"
#include "common/HttpGet.h"
#include "common/ServerSettings.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSaveFile>

namespace {

const QString kCaption = QStringLiteral("업데이트");

bool parseVersion(const QString &text, QList<uint> &out)
{
    out.clear();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (const QString &p : t.split(QLatin1Char('.'))) {
        bool ok = false;
        uint n = p.toUInt(&ok);
        if (!ok)
            return false;
        out.append(n);
    }
    return true;
}

// Copies the verified file over the program: the rename is atomic, a running copy keeps its
// old image, and the new file is made executable once it is complete.
bool replaceProgram(const QString &staged, const QString &program, QString &error)
{
    QFile src(staged);
    if (!src.open(QIODevice::ReadOnly)) {
        error = src.errorString();
        return false;
    }
    QSaveFile dst(program);
    if (!dst.open(QIODevice::WriteOnly)) {
        error = dst.errorString();
        return false;
    }
    dst.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    while (!src.atEnd()) {
        QByteArray chunk = src.read(1 << 20);
        if (chunk.isEmpty() || dst.write(chunk) != chunk.size()) {
            error = dst.errorString();
            dst.cancelWriting();
            return false;
        }
    }
    if (!dst.commit()) {
        error = dst.errorString();
        return false;
    }
    return QFile::setPermissions(program, HttpGet::executablePermissions());
}

} // namespace

int CompareVersions(const QString &a, const QString &b, bool *ok)
{
    QList<uint> x, y;
    const bool good = parseVersion(a, x) && parseVersion(b, y);
    if (ok)
        *ok = good;
    if (!good)
        return 0;
    for (int i = 0; i < qMax(x.size(), y.size()); ++i) {
        uint p = i < x.size() ? x[i] : 0, q = i < y.size() ? y[i] : 0;
        if (p != q)
            return p < q ? -1 : 1;
    }
    return 0;
}

QString UpdateInfoFileName(const QString &programFileName)
{
    QString base = programFileName;
    if (base.endsWith(QLatin1String("exe")))
        base.chop(3);
    if (!base.endsWith(QLatin1Char('.')))
        base += QLatin1Char('.');
    return base.toLower() + QStringLiteral("inf");
}

TAutoUpgrader::Outcome TAutoUpgrader::CheckNow()
{
    m_lastError.clear();
    const QString program = ProgramPath.isEmpty() ? QCoreApplication::applicationFilePath() : ProgramPath;
#ifdef VANTOREL_VERSION
    const QString current = CurrentVersion.isEmpty() ? QStringLiteral(VANTOREL_VERSION) : CurrentVersion;
#else
    const QString current = CurrentVersion;
#endif

    HttpGet http;
    http.setMaxBodySize(64 * 1024);
    QByteArray info;
    HttpGet::Result got = http.get(QUrl(InfoFileURL), info);
    if (!got.ok) {
        m_lastError = got.errorText;
        return Outcome::InfoUnavailable;
    }
    const QJsonObject obj = QJsonDocument::fromJson(info).object();
    const QJsonValue v = obj.value(QStringLiteral("version"));
    const QString offered = v.isDouble() ? QString::number(v.toInteger()) : v.toString();
    const QByteArray digest = ServerSettings::normalizedSha256(obj.value(QStringLiteral("sha256")).toString().toLatin1());
    bool ok = false;
    const int cmp = CompareVersions(offered, current, &ok);
    if (!ok || digest.isEmpty()) {
        m_lastError = QStringLiteral("The update information is not readable.");
        return Outcome::InfoInvalid;
    }
    if (cmp <= 0)
        return Outcome::UpToDate;

    const QFileInfo fi(program);
    if (!fi.isFile() || !fi.isWritable() || !QFileInfo(fi.absolutePath()).isWritable()) {
        m_lastError = program;
        Dlg::messageBox(QStringLiteral("새로운 버전이 있지만 프로그램 파일을 바꿀 수 없습니다.\r\n(쓰기 권한 없음: %1)")
                            .arg(program),
                        kCaption, Dlg::Ok, Dlg::Type::Warning);
        return Outcome::NotWritable;
    }

    const QString staged = GetTempFolder() + fi.fileName() + QStringLiteral(".update");
    HttpGet::FileOptions opt;
    opt.sha256 = digest;
    opt.requireSha256 = true;
    got = http.download(QUrl(UpgradeFileURL), staged, opt);
    if (!got.ok) {
        m_lastError = got.errorText;
        const bool mismatch = got.errorText == HttpGet::digestMismatchText();
        Dlg::messageBox(mismatch ? QStringLiteral("내려받은 파일이 올바르지 않아 업데이트를 취소합니다.")
                                 : QStringLiteral("새 버전 파일을 내려받을 수 없습니다.\r\n서버에 파일이 없거나 연결이 끊어졌습니다."),
                        kCaption, Dlg::Ok, Dlg::Type::Warning);
        return mismatch ? Outcome::DigestMismatch : Outcome::DownloadFailed;
    }

    const QString question = UpgradeMsg
        + QStringLiteral("새로운 버전(%1)이 있습니다.\r\n지금 업데이트하시겠습니까?").arg(offered);
    if (Dlg::messageBox(question, kCaption, Dlg::Yes | Dlg::No, Dlg::Type::Confirmation) != Dlg::mrYes) {
        QFile::remove(staged);
        return Outcome::Declined;
    }
    if (OnBeginUpgrade)
        OnBeginUpgrade();
    QString error;
    const bool replaced = replaceProgram(staged, program, error);
    QFile::remove(staged);
    if (!replaced) {
        m_lastError = error;
        Dlg::messageBox(QStringLiteral("프로그램 파일을 바꾸지 못했습니다.\r\n") + error, kCaption, Dlg::Ok,
                        Dlg::Type::Error);
        return Outcome::ReplaceFailed;
    }
    Dlg::messageBox(QStringLiteral("업데이트가 완료되었습니다.\r\n프로그램을 다시 실행하면 새 버전이 시작됩니다."),
                    kCaption, Dlg::Ok, Dlg::Type::Information);
    return Outcome::Updated;
}

TAutoUpgrader::Outcome StartUpdateCheck(TAutoUpgrader &upgrader)
{
    const QString program = upgrader.ProgramPath.isEmpty() ? QCoreApplication::applicationFilePath()
                                                            : upgrader.ProgramPath;
    const QString name = QFileInfo(program).fileName();
    const QString server = ServerSettings::updateBase();
    upgrader.InfoFileURL = ServerSettings::join(server, QStringLiteral("update/") + UpdateInfoFileName(name)).toString();
    upgrader.UpgradeFileURL = ServerSettings::join(server, QStringLiteral("upfile/") + name).toString();
    return upgrader.CheckNow();
}
