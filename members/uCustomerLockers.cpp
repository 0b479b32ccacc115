#include "members/uCustomer.h"
#include "members/CustomerScreen.h"
#include "members/MemberLookups.h"
#include "common/Clock.h"
#include "common/CommonUtils.h"
#include "members/CouponEdit.h"
#include "members/CustomerRights.h"
#include "data/DataSetModel.h"
#include "masterdata/DateEdit.h"
#include "data/DbControls.h"
#include "members/DeskActions.h"
#include "common/Dialogs.h"
#include "common/FormatFloat.h"
#include "common/IniFile.h"
#include "common/InputQuery.h"
#include "common/KorFont.h"
#include "members/MemberCounts.h"
#include "members/MemberDelete.h"
#include "members/MemberPhoto.h"
#include "members/MemberRowColor.h"
#include "common/StringUtils.h"
#include "common/mUrlLabel.h"
#include "data/uDm.h"
#include "masterdata/uGloval.h"
#include "members/uGoFind.h"
#include "members/uGoInput.h"
#include "members/uReader.h"
#include "members/uSeeId.h"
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

QWidget *TFrmCustomer::buildLockerTab(bool man)
{
    const QString x = man ? QStringLiteral("Man") : QStringLiteral("Woman");
    auto *page = new QWidget;
    page->setObjectName(man ? QStringLiteral("tabManLocker") : QStringLiteral("tabWomanLoacker"));
    auto button = [&](const char *stem, const char16_t *caption) {
        return commandButton(QString::fromLatin1(stem) + x, QString::fromUtf16(caption), page);
    };
    QPushButton *create = button("btnCreateLocker", u"라카 생성");
    QPushButton *init = button("btnInitLocker", u"초기화");
    QPushButton *close = button("btnViewCustInfo", u"닫기");
    QPushButton *view = button("btnViewLocker", u"보기");
    QPushButton *left = button("btnViewLeft", u"<<-- 보기");
    QPushButton *right = button("btnViewRight", u"보기-->>");
    auto *board = new QTableWidget(27, 10, page);
    board->setObjectName(x + QStringLiteral("Grid"));
    board->horizontalHeader()->setVisible(false);
    board->verticalHeader()->setVisible(false);
    board->setEditTriggers(QAbstractItemView::NoEditTriggers);
    board->setWordWrap(true);
    if (man) {
        btnCreateLockerMan = create, btnInitLockerMan = init, btnViewCustInfoMan = close;
        btnViewLockerMan = view, btnViewLeftMan = left, btnViewRightMan = right, ManGrid = board;
        connect(create, &QPushButton::clicked, this, &TFrmCustomer::btnCreateLockerManClick);
        connect(init, &QPushButton::clicked, this, &TFrmCustomer::btnInitLockerManClick);
        connect(view, &QPushButton::clicked, this, &TFrmCustomer::btnViewLockerManClick);
        connect(left, &QPushButton::clicked, this, &TFrmCustomer::btnViewLeftManClick);
        connect(right, &QPushButton::clicked, this, &TFrmCustomer::btnViewRightManClick);
        connect(board, &QTableWidget::cellDoubleClicked, this, &TFrmCustomer::ManGridDblClick);
    } else {
        btnCreateLockerWoman = create, btnInitLockerWoman = init, btnViewCustInfoWoman = close;
        btnViewLockerWoman = view, btnViewLeftWoman = left, btnViewRightWoman = right, WomanGrid = board;
        connect(create, &QPushButton::clicked, this, &TFrmCustomer::btnCreateLockerWomanClick);
        connect(init, &QPushButton::clicked, this, &TFrmCustomer::btnInitLockerWomanClick);
        connect(view, &QPushButton::clicked, this, &TFrmCustomer::btnViewLockerWomanClick);
        connect(left, &QPushButton::clicked, this, &TFrmCustomer::btnViewLeftWomanClick);
        connect(right, &QPushButton::clicked, this, &TFrmCustomer::btnViewRightWomanClick);
        connect(board, &QTableWidget::cellDoubleClicked, this, &TFrmCustomer::WomanGridDblClick);
    }
    connect(close, &QPushButton::clicked, this, &TFrmCustomer::btnViewCustInfoManClick);
    auto *strip = new QHBoxLayout;
    for (QPushButton *b : {create, init, close, view, left, right}) {
        b->setFixedHeight(30);
        strip->addWidget(b);
    }
    strip->addStretch(1);
    auto *l = new QVBoxLayout(page);
    l->setContentsMargins(2, 2, 2, 2);
    l->addLayout(strip);
    l->addWidget(board, 1);
    return page;
}


// ---------------------------------------------------------------------------------------------
// Lockers: their work follows.

void TFrmCustomer::ShowManLockers(int) {}
void TFrmCustomer::ShowWomanLockers(int) {}
void TFrmCustomer::btnCreateLockerManClick() {}
void TFrmCustomer::btnInitLockerManClick() {}
void TFrmCustomer::btnViewLockerManClick() {}
void TFrmCustomer::btnViewLeftManClick() {}
void TFrmCustomer::btnViewRightManClick() {}
void TFrmCustomer::ManGridDblClick() {}
void TFrmCustomer::tabManLockerResize() {}
void TFrmCustomer::btnCreateLockerWomanClick() {}
void TFrmCustomer::btnInitLockerWomanClick() {}
void TFrmCustomer::btnViewLockerWomanClick() {}
void TFrmCustomer::btnViewLeftWomanClick() {}
void TFrmCustomer::btnViewRightWomanClick() {}
void TFrmCustomer::WomanGridDblClick() {}
void TFrmCustomer::tabWomanLoackerResize() {}
void TFrmCustomer::MenuLockDeleteClick() {}

void TFrmCustomer::btnViewCustInfoManClick() { pgClient->setCurrentIndex(0); }
