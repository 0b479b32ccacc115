#include "shell/uSetup.h"
#include "common/AppPaths.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "data/widgets/DbControls.h"
#include "data/DbError.h"
#include "data/UserAction.h"
#include "data/Table.h"
#include "data/uDm.h"
#include "masterdata/EntryKeys.h"
#include "shell/SingleRowEdit.h"
#include "shell/SetupRules.h"
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QStringList kPorts{QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4"),
                         QStringLiteral("COM5"), QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8"),
                         QStringLiteral("NONE")};
}

TFrmSetup::TFrmSetup(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmSetup"));
    setWindowTitle(QStringLiteral("기초설정"));
    setFont(KorFont::gulim(9));
    Table *setup = Dm->DbSetUp;
    m_opened = EditSingleRow(setup);
    Field path = setup->fieldByName(QStringLiteral("BackupPath"));
    m_openedBackupPath = path.value();
    if (path.asString().trimmed().isEmpty()) {
        m_defaultBackupPath = AppPaths::homeFile(QStringLiteral("Backup"));
        path.setAsString(m_defaultBackupPath);
    }
    buildLayout();
}

void TFrmSetup::buildLayout()
{
    Table *setup = Dm->DbSetUp;
    auto *keys = new EntryKeys(this);
    auto combo = [&](const char *field, const QStringList &items, bool editable) {
        auto *c = new DbComboBox(this);
        c->setObjectName(QStringLiteral("cb") + QLatin1String(field));
        c->addItems(items);
        c->setEditable(editable);
        c->setField(setup, QLatin1String(field));
        keys->add(c, EntryKeys::EnterNext);
        return c;
    };
    auto edit = [&](const char *field) {
        auto *e = new DbEdit(this);
        e->setObjectName(QStringLiteral("ed") + QLatin1String(field));
        e->setField(setup, QLatin1String(field));
        keys->add(e);
        return e;
    };
    auto label = [this](const char *text) { return new QLabel(QString::fromUtf8(text), this); };

    cbReader = combo("Reader", {QStringLiteral("KBTYPE"), QStringLiteral("KT2220"), QStringLiteral("JST1320"),
                                QStringLiteral("WMR-100"), QStringLiteral("MST1222"), QStringLiteral("ZEBRA"),
                                QStringLiteral("NONE")}, true);
    cbPort = combo("Port", kPorts, false);
    edReadStart = edit("ReadStart");
    edReadEnd = edit("ReadEnd");
    auto *reader = new QGroupBox(QStringLiteral("리더기 설정"), this);
    auto *rg = new QGridLayout(reader);
    rg->addWidget(label("종  류"), 0, 0);
    rg->addWidget(cbReader, 0, 1, 1, 4);
    rg->addWidget(label("사용포트"), 1, 0);
    rg->addWidget(cbPort, 1, 1, 1, 4);
    rg->addWidget(label("유효자리"), 2, 0);
    rg->addWidget(edReadStart, 2, 1);
    rg->addWidget(label("부터"), 2, 2);
    rg->addWidget(edReadEnd, 2, 3);
    rg->addWidget(label("자리"), 2, 4);

    edBirthChk = edit("BirthChk");
    edBackupChk = edit("BackupChk");
    cbPrinterUse = new DbCheckBox(QStringLiteral("일일중복방문 허용"), this);
    cbPrinterUse->setObjectName(QStringLiteral("cbPrinterUse"));
    cbPrinterUse->setField(setup, QStringLiteral("PrinterUse"));
    edBackupPath = edit("BackupPath");
    // The backup folder shows whole: the box is as wide as the path, up to two thirds of the
    // screen; a longer path shows its end, and the whole of it as the box's tip.
    const QString backupPath = edBackupPath->text();
    int pathWidth = edBackupPath->fontMetrics().horizontalAdvance(backupPath) + 16;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        pathWidth = qMin(pathWidth, screen->availableGeometry().width() * 2 / 3);
    edBackupPath->setMinimumWidth(qMax(edBackupPath->minimumSizeHint().width(), pathWidth));
    edBackupPath->setToolTip(backupPath);
    connect(edBackupPath, &QLineEdit::textChanged, edBackupPath, &QWidget::setToolTip);
    cbAutoUpdate = new QCheckBox(QStringLiteral("온라인 버전 확인후 자동업데이트 실행"), this);
    cbAutoUpdate->setObjectName(QStringLiteral("cbAutoUpdate"));
    auto *other = new QGroupBox(QStringLiteral("기타 설정"), this);
    auto *og = new QGridLayout(other);
    og->addWidget(label("생일 체크 기간"), 0, 0);
    og->addWidget(edBirthChk, 0, 1);
    og->addWidget(label("일"), 0, 2);
    og->addWidget(label("자료 백업 주기"), 1, 0);
    og->addWidget(edBackupChk, 1, 1);
    og->addWidget(label("일"), 1, 2);
    og->addWidget(cbPrinterUse, 2, 0, 1, 3);
    og->addWidget(label("백업경로"), 3, 0);
    og->addWidget(edBackupPath, 3, 1, 1, 2);
    og->addWidget(cbAutoUpdate, 4, 0, 1, 3);

    cbPrinter = combo("Printer", {QStringLiteral("SRP-350"), QStringLiteral("SEEID"), QStringLiteral("NONE")}, true);
    cbPort2 = combo("Port2", kPorts, false);
    auto *printer = new QGroupBox(QStringLiteral("영수증 프린터 / 발신자표시(CID) 설정"), this);
    auto *pg = new QGridLayout(printer);
    pg->addWidget(label("종  류"), 0, 0);
    pg->addWidget(cbPrinter, 0, 1);
    pg->addWidget(label("사용포트"), 1, 0);
    pg->addWidget(cbPort2, 1, 1);

    edCashRate = edit("CashRate");
    edCreditRate = edit("CreditRate");
    auto *rates = new QGroupBox(QStringLiteral("상품 판매시 적립율 설정"), this);
    auto *tg = new QGridLayout(rates);
    tg->addWidget(label("현금 적립율"), 0, 0);
    tg->addWidget(edCashRate, 0, 1);
    tg->addWidget(label("%"), 0, 2);
    tg->addWidget(label("카드적립율"), 1, 0);
    tg->addWidget(edCreditRate, 1, 1);
    tg->addWidget(label("%"), 1, 2);

    QBoxLayout *buttons = SingleRowButtons(this, btnOk, btnCancel);

    auto *grid = new QGridLayout;
    grid->addWidget(reader, 0, 0);
    grid->addWidget(other, 0, 1, 2, 1);
    grid->addWidget(printer, 1, 0);
    grid->addWidget(rates, 2, 0);
    auto *root = new QVBoxLayout(this);
    root->addLayout(grid);
    root->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &TFrmSetup::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmSetup::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TFrmSetup::FormActivate()
{
    if (m_activated)
        return;
    m_activated = true;
    cbAutoUpdate->setChecked(GetAutoUpdate(IniFileName) == 1);
    if (!edBackupPath->hasFocus())
        edBackupPath->end(false); // where the path is longer than the box, its end tells the folder
}

void TFrmSetup::btnOkClick()
{
    Table *setup = Dm->DbSetUp;
    auto number = [setup](const char *field) { return setup->fieldByName(QLatin1String(field)).asFloat(); };
    SetupRules::Values v;
    v.port = setup->fieldByName(QStringLiteral("Port")).asString();
    v.port2 = setup->fieldByName(QStringLiteral("Port2")).asString();
    v.readStart = number("ReadStart");
    v.readEnd = number("ReadEnd");
    v.birthChk = number("BirthChk");
    v.backupChk = number("BackupChk");
    v.cashRate = number("CashRate");
    v.creditRate = number("CreditRate");
    const QString refusal = SetupRules::refusal(v);
    if (!refusal.isEmpty()) {
        Dlg::messageDlg(refusal, Dlg::Type::Information, Dlg::Ok);
        return;
    }
    try {
        RunUserAction(Dm->Database, {setup}, [this, setup] {
            // The folder the dialog filled in is no change of the user's: the write decides it
            // on what is stored, as it does the last backup date.
            Field path = setup->fieldByName(QStringLiteral("BackupPath"));
            const bool defaultKept = !m_defaultBackupPath.isEmpty() && path.asString() == m_defaultBackupPath;
            if (defaultKept)
                path.setValue(m_openedBackupPath);
            const qint64 row = PostSingleRow(setup, m_opened);
            SetupRules::FillBlanks(Dm->Database, row, defaultKept ? m_defaultBackupPath : QString(),
                                   Dates::toText(Clock::today()));
        });
        setup->refresh();
        setup->first();
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("설정을 저장하지 못했습니다."), e);
        return;
    }
    accept();
}

void TFrmSetup::done(int r)
{
    SetAutoUpdate(IniFileName, cbAutoUpdate->isChecked() ? 1 : 0);
    QDialog::done(r);
}

void OpenSetup(QWidget *owner)
{
    if (!Dm)
        return;
    TFrmSetup dialog(owner);
    const int r = Dlg::execModal(&dialog);
    Table *setup = Dm->DbSetUp;
    if (setup->editing()) {
        try {
            if (r == QDialog::Accepted)
                setup->post();
            else
                setup->cancel();
        } catch (const DbError &e) {
            setup->cancel();
            ShowDbError(QStringLiteral("설정을 저장하지 못했습니다."), e);
        }
    }
}
