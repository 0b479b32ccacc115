#include "members/uCustomer.h"
#include "data/UserAction.h"
#include "common/AppPaths.h"
#include "members/CustomerScreen.h"
#include "members/MemberLookups.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "members/CouponEdit.h"
#include "members/CustomerRights.h"
#include "data/DataSetModel.h"
#include "common/widgets/DateEdit.h"
#include "data/widgets/DbControls.h"
#include "members/DeskActions.h"
#include "common/Dialogs.h"
#include "common/FormatFloat.h"
#include "common/IniFile.h"
#include "common/widgets/InputQuery.h"
#include "common/KorFont.h"
#include "members/MemberCounts.h"
#include "members/MemberDelete.h"
#include "members/MemberPhoto.h"
#include "members/MemberRowColor.h"
#include "common/StringUtils.h"
#include "common/widgets/mUrlLabel.h"
#include "data/uDm.h"
#include "masterdata/uGloval.h"
#include "members/uGoFind.h"
#include "members/uGoInput.h"
#include "members/devices/uReader.h"
#include "members/devices/uSeeId.h"
#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace CustomerScreen;

namespace {

// The dealer whose notices the banners show, and the site they open; settings of "Vantorel.ini".
const QString kDealerSection = QStringLiteral("DEALER");
QString dealerBrandName()
{
    return IniFile(IniFileName).readString(kDealerSection, QStringLiteral("BrandName"), QStringLiteral("펠람시스템"));
}
QString dealerNoticeSite()
{
    return IniFile(IniFileName).readString(kDealerSection, QStringLiteral("NoticeSite"),
                                           QStringLiteral("http://www.pelamsystem.example"));
}

const int kDefaultVisitWidth = 300;

QString countText(int n) { return FormatFloat(QStringLiteral("###,0"), n); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Activation, rights, counts, layouts

void TFrmCustomer::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        FormShow();
}

void TFrmCustomer::FormShow() {}

void TFrmCustomer::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TFrmCustomer::FormActivate()
{
    if (m_activating || m_closed)
        return;
    m_activating = true;
    run([this] {
        if (!isMaximized())
            showMaximized();
        // A created locker board starts on its first page.
        if (LockersExist(Dm->Database, true)) {
            DspManRacaCnt = 0;
            ShowManLockers(DspManRacaCnt);
        }
        if (LockersExist(Dm->Database, false)) {
            DspWomanRacaCnt = 0;
            ShowWomanLockers(DspWomanRacaCnt);
        }
        pgClient->setCurrentIndex(0);
        DBGridCust->setFocus();
        ApplyRights();
        ShowMemberCounts();
    });
    m_activating = false;
}

void TFrmCustomer::ApplyRights()
{
    CustomerRights::ScreenState state;
    if (Dm && Dm->isOpen()) {
        state.manLockersExist = LockersExist(Dm->Database, true);
        state.womanLockersExist = LockersExist(Dm->Database, false);
    }
    const auto states = CustomerRights::controlStates(CustomerRights::levelOf(EffectiveLevel(LoginUserLevel)), state);
    for (auto it = states.begin(); it != states.end(); ++it) {
        if (auto *w = findChild<QWidget *>(it.key()))
            w->setEnabled(it.value());
        else if (auto *a = findChild<QAction *>(it.key()))
            a->setEnabled(it.value());
    }
}

void TFrmCustomer::ShowMemberCounts()
{
    const MemberCounts c = CountMembers(Dm->Database, DateToYmd(Clock::today()), chkCounts->isChecked());
    dspTotalCnt->setText(countText(c.total));
    dspProCnt->setText(c.period >= 0 ? countText(c.period) : QString());
    dspCouponeCnt->setText(c.coupon >= 0 ? countText(c.coupon) : QString());
}

void TFrmCustomer::chkCountsClick()
{
    run([this] { ShowMemberCounts(); });
}

namespace {
struct GridSection { DbGrid *TFrmCustomer::*grid; const char *section; };
const GridSection kGridSections[] = {{&TFrmCustomer::DBGridCust, "CUST"},      {&TFrmCustomer::DBGridRegist, "PROREG"},
                                     {&TFrmCustomer::DBGridSales, "SALES"},    {&TFrmCustomer::DBGridCoupone, "COUPONE"},
                                     {&TFrmCustomer::DBGridTicket, "TICKET"}, {&TFrmCustomer::DBGridLocker, "LOCKER"}};
} // namespace

void TFrmCustomer::LoadGridLayouts()
{
    IniFile ini(IniFileName);
    for (const auto &s : kGridSections) {
        DbGrid *g = this->*s.grid;
        g->restoreLayout(ini, QString::fromLatin1(s.section));
        g->viewport()->update();
    }
    const QSignalBlocker quiet(chkCounts);
    chkCounts->setChecked(ini.readBool(QStringLiteral("Cnt"), QStringLiteral("0"), true));
    int width = ini.readInteger(QStringLiteral("VWidth"), QStringLiteral("0"), kDefaultVisitWidth);
    setVisitGridWidth(width <= 5 ? kDefaultVisitWidth : width);
}

void TFrmCustomer::SaveGridLayouts()
{
    IniFile ini(IniFileName);
    for (const auto &s : kGridSections)
        (this->*s.grid)->saveLayout(ini, QString::fromLatin1(s.section));
    ini.writeBool(QStringLiteral("Cnt"), QStringLiteral("0"), chkCounts->isChecked());
    ini.writeInteger(QStringLiteral("VWidth"), QStringLiteral("0"), m_visitWidth);
}

void TFrmCustomer::setVisitGridWidth(int w)
{
    m_visitWidth = w;
    splitterBottom->setSizes({w, std::max(1, splitterBottom->width() - w)});
}

// ---------------------------------------------------------------------------------------------
// Size and banners

void TFrmCustomer::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    FormResize();
}

void TFrmCustomer::FormResize()
{
    pnBottom->setFixedHeight(std::max(0, pgClient->height() - 415));
    // Keep the visit grid as wide as it was set; the history tabs take what is left.
    if (splitterBottom->sizes().value(0) != m_visitWidth)
        splitterBottom->setSizes({m_visitWidth, std::max(1, splitterBottom->width() - m_visitWidth)});
    ShowBanners(SalerInfo.FSangho);
}

void TFrmCustomer::ShowBanners(const QString &FirmName)
{
    const QString brand = dealerBrandName();
    if (brand.isEmpty() || FirmName != brand)
        return;
    const bool wide = width() >= 1024;
    for (QLabel *b : {banner1, banner2, banner3}) {
        b->setVisible(wide);
        b->setEnabled(wide);
    }
    if (wide && !m_bannerTimer->isActive())
        m_bannerTimer->start();
    else if (!wide)
        m_bannerTimer->stop();
}

bool TFrmCustomer::bannersAnimated() const { return m_bannerTimer->isActive(); }

void TFrmCustomer::openNotice(const QString &path)
{
    QString site = dealerNoticeSite();
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    // Only a web address leaves the program.
    const QUrl url = TmUrlLabel::openableUrl(site + path);
    if (url.isValid() && openUrl)
        openUrl(url);
}

void TFrmCustomer::banner1Click() { openNotice(QStringLiteral("/notice/notice_List3_02.asp")); }
void TFrmCustomer::banner2Click() { openNotice(QStringLiteral("/notice/notice_List3_04.asp")); }
void TFrmCustomer::banner3Click() { openNotice(QStringLiteral("/notice/notice_List3.asp")); }

void TFrmCustomer::lblNameClick() { Log->setHidden(!Log->isHidden()); }

// ---------------------------------------------------------------------------------------------
// Keys

bool TFrmCustomer::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && grids().contains(qobject_cast<DbGrid *>(watched))) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (DBGridCustKeyDown(k) || DBGridCustKeyPress(k))
            return true;
    } else if (e->type() == QEvent::MouseButtonRelease) {
        auto *m = static_cast<QMouseEvent *>(e);
        auto *w = qobject_cast<QWidget *>(watched);
        if (m->button() == Qt::LeftButton && w && w->isEnabled() && w->rect().contains(m->position().toPoint())) {
            if (watched == lblName)
                lblNameClick();
            else if (watched == banner1)
                banner1Click();
            else if (watched == banner2)
                banner2Click();
            else if (watched == banner3)
                banner3Click();
        }
    }
    return QDialog::eventFilter(watched, e);
}

bool TFrmCustomer::DBGridCustKeyDown(QKeyEvent *e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString name = CustomerRights::buttonForKey(e->key());
    if (name.isEmpty())
        return false;
    // A key stands for its button and acts only while that button may be used.
    if (auto *b = findChild<QPushButton *>(name); b && b->isEnabled())
        b->click();
    return true;
}

bool TFrmCustomer::DBGridCustKeyPress(QKeyEvent *e)
{
    // Enter belongs to the check-in; it never reaches the dialog's default button.
    switch (Wedge::keyPress(KeyIn, e->key(), e->text())) {
    case Wedge::Action::Digit:
        return false;
    case Wedge::Action::LookUp: {
        const QString typed = KeyIn;
        KeyIn.clear(); // used up, whatever the look-up brings
        run([this, typed] { lookUpTypedNumber(typed); });
        return true;
    }
    case Wedge::Action::CheckInCurrent:
        if (btnVisit->isEnabled())
            btnVisitClick();
        return true;
    case Wedge::Action::None:
        break;
    }
    return false;
}

void TFrmCustomer::lookUpTypedNumber(const QString &typed)
{
    const QString number = Wedge::number(typed);
    if (FindMemberByNumber(*Dm->DbGomast, number)) {
        checkIn();
    } else if (btnInput->isEnabled() && !number.isEmpty()) {
        if (yes(QStringLiteral("등록되어 있지  않은 번호입니다.\r\r신규로 등록할 까요?..")))
            AppendMemberWithNumber(number);
    } else {
        Dlg::showMessage(QStringLiteral("등록되어 있지  않은 번호입니다."));
    }
}

// ---------------------------------------------------------------------------------------------
// Commands

void TFrmCustomer::run(const std::function<void()> &command)
{
    try {
        command();
    } catch (const DbError &e) {
        ShowDbError(QStringLiteral("작업을 마치지 못했습니다."), e);
    } catch (const DbAbort &) {
    } catch (const std::exception &e) {
        Dlg::error(QString::fromLocal8Bit(e.what()));
    }
}

void TFrmCustomer::btnCloseClick() { reject(); }

void TFrmCustomer::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TFrmCustomer::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    m_bannerTimer->stop();
    SaveGridLayouts();
}

void TFrmCustomer::btnInPutClick()
{
    if (!btnInput->isEnabled())
        return;
    run([this] {
        QString name;
        if (!InputQuery(QStringLiteral("신규고객등록"), QStringLiteral("성명을 입력하세요"), name))
            return;
        Table *g = Dm->DbGomast;
        g->setIndexName(QStringLiteral("IName"));
        const bool exists = g->findKey({name});
        if (!exists || yes(QStringLiteral("같은 이름이 이미 있습니다.\r\r 등록하시겠습니까?")))
            AppendNewMember(name);
        // The list stays in name order, the new member current.
        g->setIndexName(QStringLiteral("IName"));
        ShowMemberCounts();
    });
}

void TFrmCustomer::btnFindClick()
{
    run([this] {
        TFrmGoFind dlg(this);
        Dlg::execModal(&dlg);
    });
}

void TFrmCustomer::btnEditClick()
{
    if (!btnEdit->isEnabled())
        return;
    run([this] {
        DbGrid *g = focusedGrid();
        const bool limited = CustomerRights::levelOf(EffectiveLevel(LoginUserLevel)) != CustomerRights::Level::Full;
        if (g == DBGridCust && Dm->DbGomast->hasRow()) {
            Dm->DbGomast->edit();
            ShowMemberEntry(this, limited);
            // The dialog saves or drops the row; nothing stays half edited after the command.
            if (Dm->DbGomast->state() == DataSet::dsEdit)
                Dm->DbGomast->cancel();
        } else if (g == DBGridRegist && Dm->DbRegistry->hasRow()) {
            if (limited)
                Dlg::showMessage(QStringLiteral("사용할 권한이 없습니다."));
            else
                editRegistRow();
        } else if (g == DBGridCoupone && Dm->DbInout3->hasRow()) {
            if (limited)
                Dlg::showMessage(QStringLiteral("사용할 권한이 없습니다."));
            else
                editCouponeRow();
        }
        ShowMemberCounts();
    });
}

void TFrmCustomer::editRegistRow()
{
    // The enrolment dialog saves the row and the member's totals, or drops the row.
    if (const auto &form = deskDialogs().changeEnrolment)
        form(this);
}

void TFrmCustomer::editCouponeRow()
{
    const auto &form = deskDialogs().couponSale;
    if (!form)
        return;
    Table *sale = Dm->DbInout3;
    const double oldAmount = sale->fieldByName(QStringLiteral("OutPay")).asFloat();
    const double oldCount = sale->fieldByName(QStringLiteral("Cnt")).asFloat();
    QString saleDate = sale->fieldByName(QStringLiteral("GDate")).asString();
    QString expireDate = sale->fieldByName(QStringLiteral("ExpireDate")).asString();
    sale->edit();
    try {
        if (form(this, saleDate, expireDate))
            SaveEditedCouponSale(*sale, *Dm->DbGomast, StrRemoveAll(saleDate, QStringLiteral(" ")),
                                 StrRemoveAll(expireDate, QStringLiteral(" ")), oldAmount, oldCount,
                                 Clock::currentDateTime().time());
    } catch (...) {
        sale->cancel();
        throw;
    }
    if (sale->state() == DataSet::dsEdit)
        sale->cancel();
}

void TFrmCustomer::btnDeleteClick()
{
    if (!btnDelete->isEnabled())
        return;
    run([this] {
        DbGrid *g = focusedGrid();
        if (!g || !g->dataSet() || !g->dataSet()->hasRow())
            return;
        if (g == DBGridCust) {
            if (!yes(QStringLiteral("고객의 모든 자료가 삭제됩니다.\r\r삭제 할까요?")))
                return;
            bool photoRemoved = false;
            MemberDelete::deleteMember(&photoRemoved);
            if (photoRemoved)
                imgPhoto->clear();
            ShowManLockers(0);
            ShowWomanLockers(0);
            ShowMemberCounts();
        } else if (g == DBGridRegist) {
            if (yes(QStringLiteral("프로그램 등록 자료가 삭제됩니다.\r\r삭제 할까요?")))
                MemberDelete::deleteEnrolment();
        } else if (g == DBGridVisit) {
            if (yes(QStringLiteral("방문내역이 삭제됩니다.\r\r삭제 할까요?")))
                MemberDelete::deleteVisit();
        } else if (g == DBGridSales) {
            if (yes(QStringLiteral("상품 판매 자료가 삭제됩니다.\r\r삭제 할까요?")))
                MemberDelete::deleteSale();
        } else if (g == DBGridTicket) {
            if (yes(QStringLiteral("일일 입장권 판매 자료가 삭제됩니다.\r\r삭제 할까요?")))
                MemberDelete::deleteTicket();
        } else if (g == DBGridCoupone) {
            if (yes(QStringLiteral("쿠폰 판매 자료가 삭제됩니다.\r\r삭제 할까요?")))
                MemberDelete::deleteCoupon();
        } else if (g == DBGridLocker) {
            if (yes(QStringLiteral("라카 판매 자료가 삭제됩니다.\r\r삭제 할까요?")))
                MemberDelete::deleteLockerLog();
        }
    });
}

void TFrmCustomer::SortGonoClick()
{
    run([] { Dm->DbGomast->setIndexName(QStringLiteral("IGono")); });
}

void TFrmCustomer::SortNameClick()
{
    run([] { Dm->DbGomast->setIndexName(QStringLiteral("IName")); });
}

// ---------------------------------------------------------------------------------------------
// Photo

void TFrmCustomer::showPhoto()
{
    const QString file = Dm->DbGomast->hasRow()
                             ? MemberPhoto::existingFile(ImagesPath, Dm->DbGomast->fieldByName(QStringLiteral("imgpath")).asString())
                             : QString();
    QPixmap pix;
    if (!file.isEmpty() && pix.load(file))
        imgPhoto->setPixmap(pix);
    else
        imgPhoto->clear();
}

void TFrmCustomer::DsimgViewDataChange()
{
    // Without a member no photo stays on show.
    showPhoto();
}

void TFrmCustomer::btnPhotoInClick()
{
    if (!btnPhotoIn->isEnabled())
        return;
    run([this] {
        Table *g = Dm->DbGomast;
        if (!g->hasRow())
            return;
        if (!AppPaths::makePrivatePath(ImagesPath)) {
            Dlg::error(QStringLiteral("사진 폴더를 만들 수 없습니다.\n%1").arg(ImagesPath));
            return;
        }
        const QString source = Dlg::service().openFileName(QStringLiteral("열기"), ImagesPath, QString());
        if (source.isEmpty())
            return;
        const auto r = MemberPhoto::importPhoto(source, ImagesPath, g->fieldByName(QStringLiteral("Gono")).asString());
        switch (r.outcome) {
        case MemberPhoto::LoadResult::Failed:
            Dlg::error(r.error);
            return;
        case MemberPhoto::LoadResult::NotSupported:
            imgPhoto->setPixmap(QPixmap::fromImage(r.image));
            Dlg::showMessage(QStringLiteral("파일을 형식이 BMP 또는 JPG 형식만 지원됩니다."));
            return;
        case MemberPhoto::LoadResult::Saved:
            g->edit();
            g->fieldByName(QStringLiteral("imgpath")).setAsString(r.fileName);
            g->post();
            imgPhoto->setPixmap(QPixmap::fromImage(r.image));
            return;
        }
    });
}

void TFrmCustomer::btnPhotoDelClick()
{
    if (!btnPhotoDel->isEnabled())
        return;
    run([this] {
        Table *g = Dm->DbGomast;
        if (!g->hasRow())
            return;
        const QString file = MemberPhoto::existingFile(ImagesPath, g->fieldByName(QStringLiteral("imgpath")).asString());
        if (file.isEmpty() || !yes(QStringLiteral("회원의 사진를 삭제합니다.\r\r삭제 할까요?")))
            return;
        QFile::remove(file);
        g->edit();
        g->fieldByName(QStringLiteral("imgpath")).clear();
        g->post();
        imgPhoto->clear();
    });
}
