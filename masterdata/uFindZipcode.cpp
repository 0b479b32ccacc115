/*
 * Searches addresses over the internet and writes the chosen one into a member's row. A search
 * clears the grid and asks for page 1, while the next button appends the following page; both go
 * through SearchPage(), which checks the key, fetches, parses and fills the grid. Enter or a
 * double click on a row runs ApplyAddress(), which puts the address into the home or the other set
 * of fields according to Tag and closes the dialog. Column widths and order are kept in an ini
 * file and applied again after a successful search.
 */
#include "masterdata/uFindZipcode.h"
#include "common/Dialogs.h"
#include "common/HttpGet.h"
#include "common/IniFile.h"
#include "common/KorCodec.h"
#include "common/ServerSettings.h"
#include "common/widgets/OkCancelRow.h"
#include "data/Table.h"
#include "data/uDm.h"
#include "masterdata/RoadAddress.h"
#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The saved column layout is read and written under this one section, so both directions must use
// the same name.
const QString kLayoutSection = QStringLiteral("GOVDATA");

} // namespace

TFrmFindZipcode::TFrmFindZipcode(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmFindZipcode"));
    setWindowTitle(QStringLiteral("우편번호 검색"));
    buildLayout();
}

void TFrmFindZipcode::buildLayout()
{
    auto *tabs = new QTabWidget(this);
    auto *page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("인터넷 우편번호 검색"));

    edtFindText = new QLineEdit(page);
    const QString hint = QStringLiteral("도로명 + 건물번호, 읍면동+ 지번");
    edtFindText->setPlaceholderText(hint);
    edtFindText->setToolTip(hint);
    // Enter in the search box is handled by eventFilter(), which starts the search.
    edtFindText->installEventFilter(this);
    btnSearch = new QPushButton(QStringLiteral("검색"), page);
    btnNext = new QPushButton(QStringLiteral("다음 >"), page);
    btnNext->setEnabled(false);
    for (QPushButton *b : {btnSearch, btnNext}) {
        // In a dialog, push buttons are auto-default and would answer Enter pressed elsewhere;
        // here Enter presses a button only when it has the focus.
        b->setAutoDefault(false);
        pressOnEnter(b);
    }
    dspCount = new QLabel(QStringLiteral("검색 : 0 건"), page);
    dspPage = new QLabel(QStringLiteral("0/0 페이지"), page);

    DBGrid = new QTableWidget(0, 3, page);
    DBGrid->setHorizontalHeaderLabels({QStringLiteral("우편번호"), QStringLiteral("도로명 주소"), QStringLiteral("지번주소")});
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->horizontalHeader()->setSectionsMovable(true);
    DBGrid->setColumnWidth(1, 320);
    DBGrid->setColumnWidth(2, 260);
    // The filter gives the grid its own Enter and Escape.
    DBGrid->installEventFilter(this);
    DBGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *keep = new QAction(QStringLiteral("위치고정"), DBGrid);
    DBGrid->addAction(keep);
    connect(keep, &QAction::triggered, this, &TFrmFindZipcode::menuPositionSaveClick);
    connect(DBGrid, &QTableWidget::cellDoubleClicked, this, [this] { ApplyAddress(); });

    ErrLog = new QPlainTextEdit(page);
    ErrLog->setReadOnly(true);
    auto *over = new QStackedLayout;
    // The error text and the grid share one area. StackAll leaves both visible, so the text box is
    // hidden until a failure shows it and raises it above the grid.
    over->setStackingMode(QStackedLayout::StackAll);
    over->addWidget(ErrLog);
    over->addWidget(DBGrid);
    ErrLog->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("검색어"), page));
    top->addWidget(edtFindText, 1);
    top->addWidget(btnSearch);
    top->addWidget(btnNext);
    top->addWidget(dspCount);
    top->addWidget(dspPage);
    auto *pageBox = new QVBoxLayout(page);
    pageBox->addLayout(top);
    pageBox->addLayout(over, 1);
    auto *box = new QVBoxLayout(this);
    box->addWidget(tabs);

    connect(btnSearch, &QPushButton::clicked, this, &TFrmFindZipcode::btnSearchClick);
    connect(btnNext, &QPushButton::clicked, this, &TFrmFindZipcode::btnNextClick);
    resize(760, 480);
}

void TFrmFindZipcode::showEvent(QShowEvent *e)
{
    // The focus is set at each showing, so the user can type the search word at once.
    QDialog::showEvent(e);
    edtFindText->setFocus();
}

void TFrmFindZipcode::btnSearchClick()
{
    // Only a new search empties the grid; SearchPage() itself adds to what is there.
    DBGrid->setRowCount(0);
    SearchPage(edtFindText->text(), 1);
}

void TFrmFindZipcode::btnNextClick()
{
    // The page number is worked out before the call, because SearchPage() sets fcurrentpage to 0
    // at its start. The text is read from the box again, so it is the current word that is
    // searched.
    SearchPage(edtFindText->text(), fcurrentpage + 1);
}

// Fetches one page and adds its addresses below the rows already in the grid. The counters are
// cleared first and filled again only from a reply that carries a complete header.
void TFrmFindZipcode::SearchPage(const QString &text, int page)
{
    ErrLog->clear();
    ftotalCount = ftotalpage = fcurrentpage = 0;
    ErrLog->hide();
    if (text.isEmpty()) {
        Dlg::messageBox(QStringLiteral("도로명 + 건물번호, 읍면동 +지번를 입력하세요."), QStringLiteral("검색어 미입력"),
                        Dlg::Ok, Dlg::Type::Error);
        return;
    }
    const QByteArray key = ServerSettings::postalServiceKey();
    // The key goes into the URL unencoded, so it must be checked before the URL is built.
    if (!RoadAddress::isValidServiceKey(key)) {
        Dlg::error(QStringLiteral("우편번호 검색 서비스 키가 설정되지 않았거나 올바르지 않습니다."));
        return;
    }
    HttpGet http;
    http.setRawHeader("Content-Type", "application/json");
    QByteArray body;
    HttpGet::Result res = http.get(RoadAddress::pageUrl(ServerSettings::postalBase(), key, page, text), body);
    if (!res.ok) {
        Dlg::error(QStringLiteral("우편번호 검색 서버에 연결할 수 없습니다.\r\n인터넷 연결을 확인하세요."));
        return;
    }
    RoadAddress::Reply reply = RoadAddress::parseReply(body);
    // A reply that is not well-formed has no rows, so the grid stays as it was.
    if (!reply.wellFormed) {
        Dlg::error(QStringLiteral("우편번호 검색 서버의 응답을 읽을 수 없습니다."));
        return;
    }
    // Rows are added before the failure test, so addresses read ahead of a refusal are still put
    // into the grid.
    for (const RoadAddress::Address &a : reply.rows) {
        int row = DBGrid->rowCount();
        DBGrid->insertRow(row);
        // Cut to 7, 200 and 100, in the order of the columns.
        const QString values[] = {KorCodec::truncate(a.zipcode, 7), KorCodec::truncate(a.roadAddress, 200),
                                  KorCodec::truncate(a.parcelAddress, 100)};
        for (int c = 0; c < 3; ++c)
            DBGrid->setItem(row, c, new QTableWidgetItem(values[c]));
    }
    if (reply.failed) {
        ErrLog->setPlainText(reply.failMessage);
        ErrLog->show();
        // Shown alone, the text could still lie beneath the grid.
        ErrLog->raise();
        return;
    }
    if (reply.headerSeen) {
        ftotalCount = reply.totalCount;
        ftotalpage = reply.totalPage;
        fcurrentpage = reply.currentPage;
        dspCount->setText(QStringLiteral("검색 : %1 건").arg(ftotalCount));
        dspPage->setText(QStringLiteral("%1 / %2 페이지").arg(fcurrentpage).arg(ftotalpage));
        // On page 2 of 3 there is a next page; on 3 of 3, or when nothing was found with 0 of 0,
        // there is none.
        btnNext->setEnabled(fcurrentpage < ftotalpage);
    }
    restoreLayout();
    // After a further page the row already chosen stays chosen; only a grid without a current row
    // gets its first one.
    if (DBGrid->rowCount() > 0 && DBGrid->currentRow() < 0)
        DBGrid->selectRow(0);
    // With the focus in the grid, the next Enter applies the selected address.
    DBGrid->setFocus();
}

// Writes the selected address into the member's fields and closes the dialog as accepted. It only
// sets the fields and does not post the row.
void TFrmFindZipcode::ApplyAddress()
{
    int row = DBGrid->currentRow();
    if (row < 0 || row >= DBGrid->rowCount() || !Dm)
        return;
    const RoadAddress::Lines lines = RoadAddress::splitRoadAddress(DBGrid->item(row, 1)->text());
    const bool home = Tag == 1;
    // The caller's data set takes precedence; without one the address goes to the shared member
    // table.
    DataSet *m = Member ? Member : Dm->DbGomast;
    auto put = [m](const char *field, const QString &value) {
        Field f = m->fieldByName(QLatin1String(field));
        // Each value is cut to the size of its own field, so a long address loses its end.
        f.setAsString(KorCodec::truncate(value, f.info().size));
    };
    put(home ? "Juso11" : "Juso21", lines.first);
    // The second line holds the part from the first "(" on. Without a bracket it is empty and
    // clears what the field had.
    put(home ? "Juso12" : "Juso22", lines.second);
    put(home ? "Post1" : "Post2", DBGrid->item(row, 0)->text());
    accept();
}

// Puts back the saved widths and order. Without a file or section the grid keeps its present
// layout.
void TFrmFindZipcode::restoreLayout()
{
    if (!QFile::exists(IniFileName))
        return;
    IniFile ini(IniFileName);
    if (!ini.sectionExists(kLayoutSection))
        return;
    // An empty value splits into one empty text, which both loops pass over. Widths are listed by
    // logical column, the order by position on screen.
    const QStringList widths = ini.readString(kLayoutSection, QStringLiteral("Widths")).split(QLatin1Char(';'));
    const QStringList order = ini.readString(kLayoutSection, QStringLiteral("Columns")).split(QLatin1Char(';'));
    auto *header = DBGrid->horizontalHeader();
    for (int c = 0; c < 3 && c < widths.size(); ++c)
        if (int w = widths[c].toInt(); w > 0)
            DBGrid->setColumnWidth(c, w);
    // Goes from left to right, so each move leaves the positions before it settled. With "2;0;1"
    // the third column moves to the front and the other two are then already in place.
    for (int v = 0; v < 3 && v < order.size(); ++v) {
        bool ok = false;
        int logical = order[v].toInt(&ok);
        // A damaged entry is skipped; moveSection needs the present position of the column, not
        // its logical number.
        if (ok && logical >= 0 && logical < 3)
            header->moveSection(header->visualIndex(logical), v);
    }
}

void TFrmFindZipcode::menuPositionSaveClick()
{
    // Without a file name there is nowhere to keep the layout.
    if (IniFileName.isEmpty())
        return;
    IniFile ini(IniFileName);
    QStringList widths, order;
    for (int c = 0; c < 3; ++c) {
        widths << QString::number(DBGrid->columnWidth(c));
        // Here c is a position on screen and the stored number is the column shown there, just as
        // restoreLayout() reads it.
        order << QString::number(DBGrid->horizontalHeader()->logicalIndex(c));
    }
    ini.writeString(kLayoutSection, QStringLiteral("Widths"), widths.join(QLatin1Char(';')));
    ini.writeString(kLayoutSection, QStringLiteral("Columns"), order.join(QLatin1Char(';')));
}

// Handled keys return true, so that neither the widget nor the dialog acts on them a second time.
bool TFrmFindZipcode::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent *>(e)->key();
        bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (o == edtFindText && enter) {
            btnSearchClick();
            return true;
        }
        if (o == DBGrid && enter) {
            // Enter would otherwise be left to the grid, which has no editing to start.
            ApplyAddress();
            return true;
        }
        if (o == DBGrid && key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Tag and Member are set before the dialog runs, as ApplyAddress() reads them. True means that an
// address was written; closing or Escape gives false and leaves the member's fields alone.
bool FindZipcodeForMember(QWidget *owner, int tag, DataSet *member)
{
    TFrmFindZipcode dlg(owner);
    dlg.Tag = tag;
    dlg.Member = member;
    return Dlg::execModal(&dlg) == QDialog::Accepted;
}
