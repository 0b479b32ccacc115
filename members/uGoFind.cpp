/*
 * Runs the member search dialog on two shared objects of the data module: the query QrAnalyze,
 * which fills the grid, and the table DbGomast, whose position is the result handed back to the
 * caller. A search by number goes straight to DbGomast, while the other kinds fill the grid first
 * and btnSelectClick then looks up the chosen row's Gono in DbGomast. Buttons, grid activation and
 * the keys caught in eventFilter all end in the same click handlers. Closing passes through
 * done(), which stores the search kind for the next opening and closes the query.
 */
#include "members/uGoFind.h"
#include "common/widgets/OkCancelRow.h"
#include "data/DataSetModel.h"
#include "data/widgets/DbControls.h"
#include "common/Dialogs.h"
#include "common/IniFile.h"
#include "common/KorFont.h"
#include "members/MemberRowColor.h"
#include "members/MemberSearch.h"
#include "data/uDm.h"
#include <QButtonGroup>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kIniSection = QStringLiteral("GoFind");
const QString kIniKey = QStringLiteral("0");
}

TFrmGoFind::TFrmGoFind(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmGoFind"));
    setWindowTitle(QStringLiteral("고객찾기"));
    buildLayout();
}

void TFrmGoFind::buildLayout()
{
    setFont(KorFont::gulim(9));
    resize(825, 425);

    grpFindBy = new QGroupBox(QStringLiteral("찾는 조건"), this);
    RadioItems = new QButtonGroup(this);
    auto *radios = new QHBoxLayout(grpFindBy);
    // The position here becomes the button id, which btnFindClick passes on as the search kind.
    // The order must therefore follow the kinds in MemberSearch, with at least kKindCount
    // captions.
    const char16_t *items[] = {u"자택전화", u"이동전화", u"성명", u"영문이름", u"고객번호"};
    for (int i = 0; i < MemberSearch::kKindCount; ++i) {
        auto *b = new QRadioButton(QString::fromUtf16(items[i]), grpFindBy);
        // The radio buttons stay out of the Tab order, and grpFindByClick puts the cursor back in
        // the text box after a click.
        b->setFocusPolicy(Qt::NoFocus);
        RadioItems->addButton(b, i);
        radios->addWidget(b);
    }
    connect(RadioItems, &QButtonGroup::idClicked, this, &TFrmGoFind::grpFindByClick);

    edtFindName = new QLineEdit(this);
    edtFindName->setAttribute(Qt::WA_InputMethodEnabled, true);
    edtFindName->installEventFilter(this);
    btnFind = new QPushButton(QStringLiteral("검색"), this);
    btnSelect = new QPushButton(QStringLiteral("선택"), this);
    btnCancel = new QPushButton(QStringLiteral("닫기"), this);
    for (auto *b : {btnFind, btnSelect, btnCancel}) {
        // Without this, QDialog would let Enter click one of these buttons from elsewhere in the
        // dialog.
        b->setAutoDefault(false);
        pressOnEnter(b);
        b->setMinimumHeight(28);
    }
    connect(btnFind, &QPushButton::clicked, this, &TFrmGoFind::btnFindClick);
    connect(btnSelect, &QPushButton::clicked, this, &TFrmGoFind::btnSelectClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmGoFind::btnCancelClick);

    DBGrid = new DbGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setDataSet(Dm->QrAnalyze);
    DBGrid->installEventFilter(this);
    connect(DBGrid, &DbGrid::rowActivated, this, &TFrmGoFind::DBGridDblClick);
    // The delegate gets these fields by name, so the list query has to supply them as well as the
    // columns meant for reading.
    m_colors = new MemberRowDelegate(DBGrid->dataModel(),
                                     {QStringLiteral("gubun"), QStringLiteral("StartDate"), QStringLiteral("EndDate"),
                                      QStringLiteral("jancount")},
                                     DBGrid);
    DBGrid->setItemDelegate(m_colors);
    QPalette p = DBGrid->palette();
    p.setColor(QPalette::Highlight, QColor(0xcc, 0xe4, 0xff));
    p.setColor(QPalette::HighlightedText, Qt::black);
    DBGrid->setPalette(p);

    auto *search = new QHBoxLayout;
    search->addWidget(grpFindBy, 1);
    auto *typed = new QHBoxLayout;
    typed->addWidget(edtFindName, 1);
    typed->addWidget(btnFind);
    typed->addWidget(btnSelect);
    typed->addWidget(btnCancel);
    auto *main = new QVBoxLayout(this);
    main->addLayout(search);
    main->addLayout(typed);
    main->addWidget(DBGrid, 1);
    setItemIndex(0);
}

int TFrmGoFind::itemIndex() const { return RadioItems->checkedId(); }

void TFrmGoFind::setItemIndex(int index)
{
    // An id without a button is ignored and the old choice stays. setChecked() does not emit
    // idClicked, so grpFindByClick does not run from here.
    if (auto *b = RadioItems->button(index))
        b->setChecked(true);
}

void TFrmGoFind::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. Skipping them keeps a choice made since opening from being overwritten by the
    // stored one.
    if (!e->spontaneous())
        FormShow();
}

void TFrmGoFind::FormShow()
{
    int kind = 0;
    if (QFileInfo::exists(IniFileName)) {
        kind = IniFile(IniFileName).readInteger(kIniSection, kIniKey, 0);
        // A stored kind outside the range falls back to 0: with five kinds, 4 is kept but 5 or -1
        // becomes 0.
        if (kind < 0 || kind >= MemberSearch::kKindCount)
            kind = 0;
    }
    setItemIndex(kind);
    edtFindName->setFocus();
}

void TFrmGoFind::grpFindByClick() { edtFindName->setFocus(); }

void TFrmGoFind::btnFindClick()
{
    const QString text = MemberSearch::cleanText(edtFindName->text());
    edtFindName->setText(text);
    // Text that is empty after cleaning ends the search here, leaving an earlier list on screen.
    if (text.isEmpty())
        return;
    const int kind = itemIndex();
    // A number search leaves the list alone: a hit positions DbGomast and closes the dialog, while
    // a miss or a malformed number shows a message and keeps it open.
    if (kind == MemberSearch::Number) {
        QString number;
        if (!MemberSearch::paddedNumber(text, qRound(Dm->DbSetUp->fieldByName(QStringLiteral("ReadEnd")).asFloat()), number)) {
            Dlg::messageDlg(QStringLiteral("회원번호를 잘못 입력하였습니다."), Dlg::Type::Information, Dlg::Ok);
            return;
        }
        Dm->DbGomast->setIndexName(QStringLiteral("IGono"));
        if (Dm->DbGomast->findKey({number}))
            accept();
        else
            Dlg::messageDlg(QStringLiteral("해당 회원번호가 없습니다."), Dlg::Type::Information, Dlg::Ok);
        return;
    }
    Query *q = Dm->QrAnalyze;
    // The query is reused for each search, so the previous result and its parameters go before the
    // new statement is set.
    q->close();
    q->clearParams();
    const MemberSearch::ListStatement list = MemberSearch::listStatement(kind, text);
    q->setSql(list.sql);
    for (auto it = list.params.begin(); it != list.params.end(); ++it)
        q->setParam(it.key(), it.value());
    q->open();
    showList();
    // With no rows the focus stays where it was, so another text can be tried at once.
    if (q->hasRow())
        DBGrid->setFocus();
}

// Captions and widths (in characters) of the list's columns.
void TFrmGoFind::showList()
{
    struct Col { const char *field; const char16_t *label; int width; };
    const Col cols[] = {{"Gono", u"회원번호", 8},      {"Name", u"성명", 10},     {"Tel1", u"자택전화", 15},
                        {"HandPhone", u"이동전화", 15}, {"NameEng", u"영문이름", 10}, {"StartDate", u"시작일", 0},
                        {"EndDate", u"만료일", 0},      {"gubun", u"구분", 0},      {"jancount", u"잔여횟수", 0}};
    Query *q = Dm->QrAnalyze;
    for (const Col &c : cols) {
        // Fields the current statement does not return are skipped.
        int i = q->fieldIndex(QString::fromLatin1(c.field));
        if (i < 0)
            continue;
        q->fieldInfo(i).label = QString::fromUtf16(c.label);
        q->fieldInfo(i).width = c.width;
    }
    // The model is reloaded last, once the new captions and widths are in place.
    DBGrid->dataModel()->reload();
}

void TFrmGoFind::btnSelectClick()
{
    Query *q = Dm->QrAnalyze;
    // Select can be pressed before any search or after one that found nothing, and then does
    // nothing.
    if (!q->active() || !q->hasRow())
        return;
    const QString gono = q->fieldByName(QStringLiteral("Gono")).asString();
    Dm->DbGomast->setIndexName(QStringLiteral("IGono"));
    // The list is closed only after the member is found, so a failed lookup leaves the dialog and
    // its rows as they were.
    if (!Dm->DbGomast->findKey({gono}))
        return;
    q->close();
    accept();
}

void TFrmGoFind::DBGridDblClick() { btnSelectClick(); }

void TFrmGoFind::btnCancelClick()
{
    if (Dm->QrAnalyze->active())
        Dm->QrAnalyze->close();
    reject();
}

// Returning true consumes the key before the box or grid handles it. Keys not handled here
// continue to the base class.
bool TFrmGoFind::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == edtFindName) {
            if (enter) {
                btnFindClick();
                // Enter empties the box after the search, while the search button leaves the
                // cleaned text in it. After a number hit this still runs, because accept() returns
                // here.
                edtFindName->clear();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                reject();
                return true;
            }
        } else if (watched == DBGrid) {
            if (enter) {
                btnSelectClick();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                reject();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, e);
}

// accept() and reject() both end here, and the window's close button arrives through reject().
void TFrmGoFind::done(int r)
{
    FormClose();
    QDialog::done(r);
}

void TFrmGoFind::FormClose()
{
    // checkedId() is -1 when nothing is checked, so that is stored as 0. Closing with id 1 checked
    // writes 1, which FormShow selects next time.
    IniFile(IniFileName).writeInteger(kIniSection, kIniKey, std::max(0, itemIndex()));
    // Select and cancel have already closed the query by now; Esc and a number hit may leave it
    // open.
    if (Dm->QrAnalyze->active())
        Dm->QrAnalyze->close();
}
