#include "shell/uZipcodeDownload.h"
#include "common/AppPaths.h"
#include "common/CommonUtils.h"
#include "common/Dialogs.h"
#include "common/FormatFloat.h"
#include "common/ServerSettings.h"
#include "data/uDm.h"
#include "shell/MaintenanceDownload.h"
#include "shell/RoadZipcodeImport.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

TFrmZipcodeDownload::TFrmZipcodeDownload(QWidget *owner)
    : TDownloadWindow({QStringLiteral("FrmZipcodeDownload"), QStringLiteral("우편번호 다운로드"), QSize(484, 356),
                       QStringLiteral("내려받기 완료."), false},
                      owner)
{
    setFixedSize(484, 356);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setGeometry(16, 12, 452, 84);
    auto *page = new QWidget;
    PageControl->addTab(page, QStringLiteral("도로명 주소 우편번호"));

    auto *label = new QLabel(QStringLiteral("시도선택"), page);
    label->setGeometry(8, 14, 60, 16);
    cbSido = new QComboBox(page);
    cbSido->setObjectName(QStringLiteral("cbSido"));
    cbSido->setGeometry(72, 10, 190, 24);
    cbSido->setStyleSheet(QStringLiteral("QComboBox { background-color: #C0FFC0; }"));
    cbSido->setMaxVisibleItems(18);
    for (const auto &p : MaintenanceDownload::provinces())
        cbSido->addItem(p.name);
    cbSido->setCurrentIndex(-1);

    btnDownload = addCommandButton(QStringLiteral("전송 받기"), QRect(279, 5, 104, 37), page);
    btnDownload->setObjectName(QStringLiteral("BitBtn1"));
    connect(btnDownload, &QPushButton::clicked, this, &TFrmZipcodeDownload::btnDownloadClick);

    DebugListBox->setGeometry(16, 108, 452, 356 - 19 - 108 - 44);
}

QString TFrmZipcodeDownload::importingText(qint64 rows)
{
    return QStringLiteral("우편번호 가져오는 중: %1건").arg(FormatFloat(QStringLiteral("#,##0"), double(rows)));
}

QString TFrmZipcodeDownload::removingText() { return QStringLiteral("기존 우편번호를 지우는 중입니다..."); }

QString TFrmZipcodeDownload::unpackingText() { return QStringLiteral("받은 파일의 압축을 푸는 중입니다..."); }

void TFrmZipcodeDownload::btnDownloadClick()
{
    const int index = cbSido->currentIndex();
    if (index < 0 || index >= MaintenanceDownload::provinces().size()) {
        Dlg::messageDlg(QStringLiteral("다운로드할 시도를 선택하세요."), Dlg::Type::Error, Dlg::Ok);
        return;
    }
    const MaintenanceDownload::Province &province = MaintenanceDownload::provinces().at(index);
    const QString archive = AppPaths::homeFile(province.archive);
    const HttpGet::Result r = fetch(ServerSettings::join(ServerSettings::downloadBase(), QStringLiteral("/zipcode/") + province.archive),
                                    archive, MaintenanceDownload::fileOptionsFor(province.archive, false));
    if (!r.ok) {
        showFailure(r, MaintenanceDownload::zipcodeFailureText(province.archive));
        return;
    }

    // Millions of rows take a while: the window shows how many went in and keeps painting. It
    // takes no input and no device or channel event meanwhile: what they wrote would go into the
    // import's transaction.
    setBusy(true);
    StatusText->setText(importingText(0));
    ProgressBar->setRange(0, 1000);
    ProgressBar->setValue(0);
    auto show = [this](const QString &text, qint64 done, qint64 total) {
        StatusText->setText(text);
        ProgressBar->setValue(total > 0 ? int(qBound(qint64(0), done * 1000 / total, qint64(1000))) : 0);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    };
    // A province imported before first loses its old rows, which is told as it goes too.
    const RoadZipcodeImport::Result imported = RoadZipcodeImport::importArchive(
        Dm->Database, archive, GetTempFolder(), province.sidoNames,
        [&show](qint64 rows, qint64 read, qint64 total) { show(importingText(rows), read, total); },
        [&show](qint64 done, qint64 total) { show(removingText(), done, total); },
        [&show](qint64 done, qint64 total) { show(unpackingText(), done, total); });
    setBusy(false);
    ProgressBar->setValue(0);
    if (!imported.ok) {
        StatusText->setText(QStringLiteral("우편번호 가져오기 실패."));
        Dlg::messageDlg(QStringLiteral("압축을 풀는 과정에서 오류가 발생 하였습니다."), Dlg::Type::Error, Dlg::Ok);
        return;
    }
    StatusText->setText(QStringLiteral("우편번호 %1건 가져오기 완료.").arg(FormatFloat(QStringLiteral("#,##0"), double(imported.rows))));
    Dlg::messageBox(QStringLiteral("받기가 완료 되었습니다.프로그램을 다시 실행하세요"), QStringLiteral("Status Message"), Dlg::Ok);
    QFile::remove(archive);
    accept();
}
