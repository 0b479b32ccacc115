/*
 * Finds the two messaging libraries through the ini settings, loads them at run time and turns
 * their result codes into Korean texts. A load ends in a GatewayBinding that owns the library
 * together with its table of function pointers, and a binding is filled completely or not at all.
 * When the file is absent and a download is configured, the user gets the download dialog and the
 * load is tried once more. The same templates serve both libraries; only the function table and
 * the path differ.
 */
#include "sms/dariqconst.h"
#include "common/AppPaths.h"
#include "common/Dialogs.h"
#include "common/IniFile.h"
#include "common/ServerSettings.h"
#include "common/widgets/uUrlDownload.h"
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>

// While this is empty the default file in the home folder is used. iniFileName() looks at it on
// every call, so a change takes effect with the next setting read.
QString SendIniFileName;

namespace {
const QString kSection = QStringLiteral("GATEWAY");

QString setting(const QString &key, const QString &def = {})
{
    // The ini file is opened anew for each value, so nothing is cached here; blanks around a value
    // are dropped.
    return IniFile(GatewaySettings::iniFileName()).readString(kSection, key, def).trimmed();
}

// Looks up one exported function and notes its name when it is absent, so that the error can list
// them all at once. The cast is unchecked: the pointer type in the function table has to match
// what the library really exports.
template <class F>
bool resolve(QLibrary &lib, const char *name, F &slot, QStringList &missing)
{
    slot = reinterpret_cast<F>(lib.resolve(name));
    if (!slot)
        missing << QString::fromLatin1(name);
    return slot != nullptr;
}

// bindLibrary() picks the overload by the table's type. A function added to SmsFunctions needs its
// line here too, or its slot stays unfilled while the binding still counts as complete.
void resolveAll(QLibrary &lib, SmsFunctions &f, QStringList &missing)
{
    resolve(lib, "SMSConnect", f.SMSConnect, missing);
    resolve(lib, "SMSClose", f.SMSClose, missing);
    resolve(lib, "UserLogin", f.UserLogin, missing);
    resolve(lib, "UserCashCheck", f.UserCashCheck, missing);
    resolve(lib, "SMSSend", f.SMSSend, missing);
    resolve(lib, "SMSUnitSend", f.SMSUnitSend, missing);
}

void resolveAll(QLibrary &lib, MmsFunctions &f, QStringList &missing)
{
    resolve(lib, "MMSConnect", f.MMSConnect, missing);
    resolve(lib, "MMSClose", f.MMSClose, missing);
    resolve(lib, "MMSSendDongbo", f.MMSSendDongbo, missing);
    resolve(lib, "MMSSend", f.MMSSend, missing);
}

template <class Functions>
GatewayBinding<Functions> loadWithOffer(QWidget *owner, const QString &path)
{
    GatewayBinding<Functions> b = bindLibrary<Functions>(path);
    // A download is offered only for a file that is absent. One that exists but fails to load is
    // left alone and its error returned, and a relative path is never used as a download target.
    if (b.loaded() || QFileInfo::exists(path) || !QDir::isAbsolutePath(path))
        return b;
    if (!GatewayDownloadConfigured(path) || !DownloadGatewayLibrary(owner, path))
        return b;
    return bindLibrary<Functions>(path);
}
} // namespace

namespace GatewaySettings {
QString iniFileName()
{
    return SendIniFileName.isEmpty() ? AppPaths::homeFile(QStringLiteral("brisquel.ini")) : SendIniFileName;
}
QString smsLibraryPath()
{
    return setting(QStringLiteral("SmsLibrary"), AppPaths::programFolder() + QStringLiteral("/lib/libdariq.so"));
}
QString mmsLibraryPath()
{
    return setting(QStringLiteral("MmsLibrary"), AppPaths::programFolder() + QStringLiteral("/lib/libdariqms.so"));
}
QString clientCode() { return setting(QStringLiteral("ClientCode")); }
IniFile openIni()
{
    IniFile ini(iniFileName());
    return ini;
}
QString firmTel() { return setting(QStringLiteral("FirmTel")); }
} // namespace GatewaySettings

template <class Functions> GatewayBinding<Functions>::GatewayBinding() = default;
template <class Functions> GatewayBinding<Functions>::GatewayBinding(GatewayBinding &&) noexcept = default;
template <class Functions>
GatewayBinding<Functions> &GatewayBinding<Functions>::operator=(GatewayBinding &&o) noexcept
{
    if (this != &o) {
        // The library held so far is released before the new one is taken over. The source's table
        // is cleared as well, since its pointers lead into a library it no longer owns.
        free();
        m_lib = std::move(o.m_lib);
        m_fn = o.m_fn;
        m_error = o.m_error;
        o.m_fn = Functions{};
    }
    return *this;
}
template <class Functions> GatewayBinding<Functions>::~GatewayBinding() { free(); }

// The table is emptied first because its pointers dangle once the library is unloaded. The
// explicit unload is needed, as destroying a QLibrary does not unload it. A second call does
// nothing more, and m_error is kept.
template <class Functions> void GatewayBinding<Functions>::free()
{
    m_fn = Functions{};
    if (m_lib) {
        m_lib->unload();
        m_lib.reset();
    }
}

template <class Functions> GatewayBinding<Functions> bindLibrary(const QString &path)
{
    GatewayBinding<Functions> b;
    // With a bare file name the system's loader would search its own folders and could load some
    // other library of that name.
    if (!QDir::isAbsolutePath(path)) {
        b.m_error = QStringLiteral("라이브러리 경로가 절대 경로가 아닙니다: %1").arg(path);
        return b;
    }
    auto lib = std::make_unique<QLibrary>(path);
    if (!lib->load()) {
        b.m_error = QStringLiteral("라이브러리를 불러올 수 없습니다: %1").arg(path);
        return b;
    }
    QStringList missing;
    resolveAll(*lib, b.m_fn, missing);
    // One absent function rejects the library. If only SMSSend is missing, the other five slots
    // are already set, so the table is wiped before the unload leaves them dangling, and the error
    // names SMSSend.
    if (!missing.isEmpty()) {
        b.m_fn = Functions{};
        lib->unload();
        b.m_error = QStringLiteral("라이브러리에 없는 함수: %1").arg(missing.join(QStringLiteral(", ")));
        return b;
    }
    // Ownership passes only here, so a binding returned from any earlier exit holds no library,
    // just the error text.
    b.m_lib = std::move(lib);
    return b;
}

// The member definitions are in this source file, so other units can link only against the tables
// instantiated here. A third table needs its own line and a resolveAll() overload.
template class GatewayBinding<SmsFunctions>;
template class GatewayBinding<MmsFunctions>;

SmsBinding BindSmsLibrary(const QString &path) { return bindLibrary<SmsFunctions>(path); }
MmsBinding BindMmsLibrary(const QString &path) { return bindLibrary<MmsFunctions>(path); }
void ReportLibraryMissing() { Dlg::error(QStringLiteral("DLL를 로드 하지 못 했습니다."), QStringLiteral("DLL 오류")); }

SmsBinding LoadSmsLibrary(QWidget *owner) { return loadWithOffer<SmsFunctions>(owner, GatewaySettings::smsLibraryPath()); }
MmsBinding LoadMmsLibrary(QWidget *owner) { return loadWithOffer<MmsFunctions>(owner, GatewaySettings::mmsLibraryPath()); }
// Function pointers copied out of the binding must not be called after this.
void FreeSmsLibrary(SmsBinding &binding) { binding.free(); }
void FreeMmsLibrary(MmsBinding &binding) { binding.free(); }

bool GatewayDownloadConfigured(const QString &targetPath)
{
    // Both a download address and a checksum listed for the file are needed. The checksum is
    // looked up by bare file name, so the folder in the path plays no part.
    return !ServerSettings::downloadBase().isEmpty()
        && !ServerSettings::sha256For(QFileInfo(targetPath).fileName()).isEmpty();
}

// Does not ask GatewayDownloadConfigured() itself; loadWithOffer() does so first. True means only
// that the dialog was accepted, and the library still has to be bound.
bool DownloadGatewayLibrary(QWidget *owner, const QString &targetPath)
{
    const QString fileName = QFileInfo(targetPath).fileName();
    QDir().mkpath(QFileInfo(targetPath).absolutePath());
    TFrmUrlDownLoad dlg(owner);
    dlg.wwwURL = ServerSettings::join(ServerSettings::downloadBase(), QStringLiteral("/upfile/") + fileName).toString();
    dlg.TargetFileName = targetPath;
    dlg.Kind = TFrmUrlDownLoad::FileKind::Library;
    dlg.dspExplain->setText(QStringLiteral("다리크 문자전송에 필요한 DLL 파일을 내려받습니다."));
    return Dlg::execModal(&dlg) == QDialog::Accepted;
}

// The codes belong to this service alone: 78 is a bad telephone number here but a file path error
// in MmsResultText(). Zero is not success in this table, it stands for a duplicate number. An
// unlisted code keeps its number in the text, so 99 ends in "(99)".
QString SmsResultText(int32_t code)
{
    switch (code) {
    case -3: return QStringLiteral("잘못된 패킷 사이즈 수신");
    case -2: return QStringLiteral("잘못된 패킷 사이즈 전송");
    case -1: return QStringLiteral("접속 실패");
    case 0: return QStringLiteral("전화번호 중복");
    case 11: return QStringLiteral("전화번호 이상");
    case 21: return QStringLiteral("서버 접속 실패");
    case 22: return QStringLiteral("서버 전송 실패");
    case 23: return QStringLiteral("결과 수신 실패");
    case 41: return QStringLiteral("타 회사 가입고객 또는 미가입 아이디 ");
    case 67: return QStringLiteral("잔액부족");
    case 68: return QStringLiteral("고객사 코드 이상");
    case 73: return QStringLiteral("미등록 회원 또는 기본료미납");
    case 77: return QStringLiteral("호출할 메시지의 내용이 없음.");
    case 78: return QStringLiteral("국번 또는 전화번호 뒤 4자리 이상");
    case 80: return QStringLiteral("이동통사 번호 이상");
    case 82: return QStringLiteral("\"700\",\"800\" 금지업체");
    case 84: return QStringLiteral("예약일자 이상");
    case 85: return QStringLiteral("호출 URL이 없음");
    case 88: return QStringLiteral("데이터 포맷 오류, 비밀번호 맞지 않음 ,기타 오류");
    case 90: return QStringLiteral("수신거부 전화번호");
    default: return QStringLiteral("알수 없는 오류 : (%1)").arg(code);
    }
}

// Has no entries for zero or negative codes, so -1, a failed connection in the SMS table, comes
// out here as an unknown error with "(-1)".
QString MmsResultText(int32_t code)
{
    switch (code) {
    case 67: return QStringLiteral("잔액부족");
    case 69: return QStringLiteral("알수없는 시스템 에러");
    case 70: return QStringLiteral("건수 제한");
    case 73: return QStringLiteral("미등록 아이디");
    case 78: return QStringLiteral("파일경로오류");
    case 79: return QStringLiteral("파일열기오류");
    case 80: return QStringLiteral("전화번호 이상");
    case 84: return QStringLiteral("미등록 컨텐츠 타입");
    case 85: return QStringLiteral("미지원 파일존재");
    default: return QStringLiteral("알수 없는 오류 : (%1)").arg(code);
    }
}
