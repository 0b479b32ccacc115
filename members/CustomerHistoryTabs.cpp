#include "members/CustomerHistoryTabs.h"
#include "members/CustomerScreen.h"
#include "data/widgets/DbControls.h"
#include "data/uDm.h"
#include <QHBoxLayout>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace CustomerScreen;

CustomerHistoryTabs::CustomerHistoryTabs(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("pnBottom"));
    splitterBottom = new QSplitter(Qt::Horizontal, this);
    splitterBottom->setChildrenCollapsible(false);
    DBGridVisit = dataGrid(QStringLiteral("DBGridVisit"), Dm->DbVisit, splitterBottom);
    DBGridVisit->setMinimumWidth(1);
    pgSalesInfo = new QTabWidget(splitterBottom);
    pgSalesInfo->setObjectName(QStringLiteral("pgSalesInfo"));
    pgSalesInfo->setFocusPolicy(Qt::NoFocus);
    auto tab = [this](const char *name, const char16_t *caption, const char *gridName, DataSet *ds, DbGrid *&grid) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        grid = dataGrid(QString::fromLatin1(gridName), ds, page);
        auto *l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(grid);
        pgSalesInfo->addTab(page, QString::fromUtf16(caption));
        return page;
    };
    tab("tabProgReg", u"프로그램 등록 현황  ", "DBGridRegist", Dm->DbRegistry, DBGridRegist);
    tab("tabGoodsSales", u"상품 판매 내역  ", "DBGridSales", Dm->DbInout, DBGridSales);
    tab("tabCouponSales", u"쿠폰 판매 내역 ", "DBGridCoupone", Dm->DbInout3, DBGridCoupone);
    tab("tabTicketSales", u"입장권 판매 내역 ", "DBGridTicket", Dm->DbInout2, DBGridTicket);
    tab("tabLockerUsed", u"라카 판매 내역 ", "DBGridLocker", Dm->DbRacaUsed, DBGridLocker);
    splitterBottom->addWidget(DBGridVisit);
    splitterBottom->addWidget(pgSalesInfo);
    splitterBottom->setStretchFactor(0, 0);
    splitterBottom->setStretchFactor(1, 1);
    connect(splitterBottom, &QSplitter::splitterMoved, this, [this](int pos, int) { m_visitWidth = pos; });
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(splitterBottom);
}

void CustomerHistoryTabs::setVisitGridWidth(int w)
{
    m_visitWidth = w;
    splitterBottom->setSizes({w, std::max(1, splitterBottom->width() - w)});
}

void CustomerHistoryTabs::keepVisitGridWidth()
{
    if (splitterBottom->sizes().value(0) != m_visitWidth)
        splitterBottom->setSizes({m_visitWidth, std::max(1, splitterBottom->width() - m_visitWidth)});
}
