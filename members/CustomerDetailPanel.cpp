/*
 * Shows the current member of the shared member table with photo and note, and carries out the
 * photo and clothes commands on that row. The text fields and the note are bound to the table,
 * while the photo is loaded by showPhoto whenever the table reports a move, a post or a cancel.
 * The commands write to the same table through edit and post, so their changes come back through
 * those signals. Each command first checks that its button is enabled and that there is a current
 * row.
 */
#include "members/CustomerDetailPanel.h"
#include "data/UserAction.h"
#include "members/CustomerScreen.h"
#include "members/DeskActions.h"
#include "members/MemberPhoto.h"
#include "common/AppPaths.h"
#include "data/widgets/DbControls.h"
#include "data/uDm.h"
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace CustomerScreen;

namespace {
const int kDetailPanelWidth = 504;
} // namespace

CustomerDetailPanel::CustomerDetailPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("AutoPanel6"));
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(kDetailPanelWidth);

    auto *fields = new QGridLayout;
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setHorizontalSpacing(4);
    fields->setVerticalSpacing(3);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    // Creates a bound text and files it in detailFields under its field name, which later code
    // uses to find it.
    auto value = [this](const QString &field) {
        auto *t = new DbText(this);
        t->setObjectName(QStringLiteral("DBText") + field);
        t->setField(Dm->DbGomast, field);
        t->setMinimumHeight(20);
        t->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #9a9a9a; padding: 0 3px; }"));
        detailFields.insert(field, t);
        return t;
    };
    auto label = [this](const QString &caption) {
        auto *l = new QLabel(caption, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // col counts pairs, not grid columns: pair 0 takes columns 0 and 1, pair 1 takes columns 2 and
    // 3. The value columns 1 and 3 are the ones that stretch.
    auto pair = [&](int row, int col, const char16_t *caption, const char *field) {
        QLabel *l = label(QString::fromUtf16(caption));
        fields->addWidget(l, row, col * 2);
        fields->addWidget(value(QString::fromLatin1(field)), row, col * 2 + 1);
        return l;
    };
    lblName = pair(0, 0, u"성 명", "Name");
    lblName->setObjectName(QStringLiteral("Label42"));
    lblName->setCursor(Qt::PointingHandCursor);
    // The caption is a plain label, so its clicks reach lblNameClick through the event filter.
    lblName->installEventFilter(this);
    pair(0, 1, u"생 일", "yBirthDay");
    pair(1, 0, u"구 분", "Gubun");
    pair(1, 1, u"라 카", "RacaNo");
    pair(2, 0, u"전 화", "Tel1");
    pair(2, 1, u"휴대폰", "HandPhone");
    pair(3, 0, u"매 출", "OutPay");
    pair(3, 1, u"담 당", "DamdangName");
    pair(4, 0, u"미 수", "MiPay");
    pair(4, 1, u"적립금", "BonusJanPay");
    fields->addWidget(label(QStringLiteral("주 소")), 5, 0);
    // The address spans three columns, the whole width right of its caption.
    fields->addWidget(value(QStringLiteral("Juso11")), 5, 1, 1, 3);
    fields->addWidget(value(QStringLiteral("Juso12")), 6, 1, 1, 3);
    fields->addWidget(label(QStringLiteral("메 모")), 7, 0, Qt::AlignTop | Qt::AlignRight);
    memNote = new DbMemo(this);
    memNote->setObjectName(QStringLiteral("DBMemo1"));
    memNote->setField(Dm->DbGomast, QStringLiteral("Memo"));
    // The note is only displayed here: it takes neither input nor focus.
    memNote->setReadOnly(true);
    memNote->setFocusPolicy(Qt::NoFocus);
    memNote->setFixedHeight(44);
    fields->addWidget(memNote, 7, 1, 1, 3);
    pair(8, 0, u"방문횟수", "Incount");
    pair(8, 1, u"잔여횟수", "Jancount");
    pair(9, 0, u"쿠폰만료", "ExpireDate");
    pair(9, 1, u"기간시작", "StartDate");
    pair(10, 0, u"기간만료", "EndDate");
    pair(10, 1, u"의류대여", "Cloth");
    // These names must match those passed to pair letter for letter, since a name without an entry
    // would give no label to align.
    for (const char *number : {"OutPay", "MiPay", "BonusJanPay", "Incount", "Jancount"})
        detailFields.value(QString::fromLatin1(number))->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *frame = new QFrame(this);
    frame->setFixedSize(116, 136);
    frame->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #808080; background: #f4f4f4; }"));
    imgPhoto = new QLabel(frame);
    imgPhoto->setObjectName(QStringLiteral("Image1"));
    imgPhoto->setGeometry(3, 3, 110, 130);
    // The picture is stretched to 110 by 130 pixels whatever its own proportions.
    imgPhoto->setScaledContents(true);
    imgPhoto->setStyleSheet(QStringLiteral("QLabel { background: white; border: none; }"));
    btnPhotoIn = commandButton(QStringLiteral("btnPhotoIn"), QStringLiteral("사진"), this);
    btnCapture = commandButton(QStringLiteral("btnCapture"), QStringLiteral("캠"), this);
    btnPhotoDel = commandButton(QStringLiteral("btnPhotoDel"), QStringLiteral("삭제"), this);
    btnCloth = commandButton(QStringLiteral("btnCloth"), QStringLiteral("대/반"), this);
    connect(btnPhotoIn, &QPushButton::clicked, this, &CustomerDetailPanel::btnPhotoInClick);
    connect(btnCapture, &QPushButton::clicked, this, &CustomerDetailPanel::btnCaptureClick);
    connect(btnPhotoDel, &QPushButton::clicked, this, &CustomerDetailPanel::btnPhotoDelClick);
    connect(btnCloth, &QPushButton::clicked, this, &CustomerDetailPanel::btnClothClick);
    auto *photoButtons = new QGridLayout;
    photoButtons->setSpacing(2);
    photoButtons->addWidget(btnPhotoIn, 0, 0);
    photoButtons->addWidget(btnCapture, 0, 1);
    photoButtons->addWidget(btnPhotoDel, 1, 0);
    photoButtons->addWidget(btnCloth, 1, 1);
    auto *photo = new QVBoxLayout;
    photo->setSpacing(3);
    photo->addWidget(frame);
    photo->addLayout(photoButtons);
    photo->addStretch(1);

    Log = new QPlainTextEdit(this);
    Log->setObjectName(QStringLiteral("Log"));
    Log->setReadOnly(true);
    Log->setFocusPolicy(Qt::NoFocus);
    Log->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: white; }"));
    // Hidden at the start; a click on the name caption shows it.
    Log->setVisible(false);

    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    top->addLayout(fields, 1);
    top->addLayout(photo);
    auto *panel = new QVBoxLayout(this);
    panel->setContentsMargins(4, 4, 4, 4);
    panel->addLayout(top);
    panel->addWidget(Log, 1);
    panel->addStretch(0);

    // Moving to another row, saving and cancelling can each change which photo belongs on show, so
    // all three signals lead to the same slot.
    connect(Dm->DbGomast, &DataSet::currentChanged, this, &CustomerDetailPanel::DsimgViewDataChange);
    connect(Dm->DbGomast, &DataSet::afterPost, this, &CustomerDetailPanel::DsimgViewDataChange);
    connect(Dm->DbGomast, &DataSet::afterCancel, this, &CustomerDetailPanel::DsimgViewDataChange);
    // The table may already stand on a member, and no signal would announce that, so the first
    // photo is loaded by hand.
    DsimgViewDataChange();
}

// isHidden tells the log's own state. isVisible would also be false while the window itself is not
// shown, and the toggle would then go wrong.
void CustomerDetailPanel::lblNameClick() { Log->setHidden(!Log->isHidden()); }

bool CustomerDetailPanel::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease && watched == lblName) {
        auto *m = static_cast<QMouseEvent *>(e);
        // The release has to fall inside the caption, so dragging off it cancels the click.
        if (m->button() == Qt::LeftButton && lblName->isEnabled() && lblName->rect().contains(m->position().toPoint()))
            lblNameClick();
    }
    return QFrame::eventFilter(watched, e);
}

// ---------------------------------------------------------------------------------------------
// Photo

void CustomerDetailPanel::showPhoto()
{
    // Without a current row the field is not read at all, and the empty name leads to clearing the
    // picture.
    const QString file = Dm->DbGomast->hasRow()
                             ? MemberPhoto::existingFile(ImagesPath, Dm->DbGomast->fieldByName(QStringLiteral("imgpath")).asString())
                             : QString();
    QPixmap pix;
    // A file that cannot be loaded also clears the label, or the photo of the member shown before
    // would remain.
    if (!file.isEmpty() && pix.load(file))
        imgPhoto->setPixmap(pix);
    else
        imgPhoto->clear();
}

void CustomerDetailPanel::DsimgViewDataChange()
{
    // Without a member no photo stays on show.
    showPhoto();
}

void CustomerDetailPanel::btnPhotoInClick()
{
    // A disabled button sends no clicks; the test covers direct calls of the slot.
    if (!btnPhotoIn->isEnabled())
        return;
    run([this] {
        Table *g = Dm->DbGomast;
        if (!g->hasRow())
            return;
        // The folder has to exist before the file dialog opens in it and the photo is imported
        // into it.
        if (!AppPaths::makePrivatePath(ImagesPath)) {
            Dlg::error(QStringLiteral("사진 폴더를 만들 수 없습니다.\n%1").arg(ImagesPath));
            return;
        }
        const QString source = Dlg::service().openFileName(QStringLiteral("열기"), ImagesPath, QString());
        // An empty name means nothing was chosen, and both file and row stay untouched.
        if (source.isEmpty())
            return;
        const auto r = MemberPhoto::importPhoto(source, ImagesPath, g->fieldByName(QStringLiteral("Gono")).asString());
        switch (r.outcome) {
        case MemberPhoto::LoadResult::Failed:
            Dlg::error(r.error);
            return;
        // The picture appears but nothing is stored, so the next refresh returns to the photo
        // recorded in the row.
        case MemberPhoto::LoadResult::NotSupported:
            imgPhoto->setPixmap(QPixmap::fromImage(r.image));
            Dlg::showMessage(QStringLiteral("파일을 형식이 BMP 또는 JPG 형식만 지원됩니다."));
            return;
        case MemberPhoto::LoadResult::Saved:
            // The row gets the file name alone; showPhoto joins it with ImagesPath when reading.
            // The post can itself reload the photo through afterPost, and the imported image is
            // set after that.
            g->edit();
            g->fieldByName(QStringLiteral("imgpath")).setAsString(r.fileName);
            g->post();
            imgPhoto->setPixmap(QPixmap::fromImage(r.image));
            return;
        }
    });
}

void CustomerDetailPanel::btnPhotoDelClick()
{
    if (!btnPhotoDel->isEnabled())
        return;
    run([this] {
        Table *g = Dm->DbGomast;
        if (!g->hasRow())
            return;
        const QString file = MemberPhoto::existingFile(ImagesPath, g->fieldByName(QStringLiteral("imgpath")).asString());
        // The question comes only when a photo file exists. Without one, or after a no, the row
        // keeps its imgpath.
        if (file.isEmpty() || !yes(QStringLiteral("회원의 사진를 삭제합니다.\r\r삭제 할까요?")))
            return;
        QFile::remove(file);
        // With the field cleared, later refreshes find no photo for this member.
        g->edit();
        g->fieldByName(QStringLiteral("imgpath")).clear();
        g->post();
        imgPhoto->clear();
    });
}

void CustomerDetailPanel::btnCaptureClick()
{
    if (!btnCapture->isEnabled())
        return;
    run([this] {
        const auto &form = deskDialogs().capture;
        // The capture form is an optional hook: while none is set, the button does nothing.
        if (!form || !Dm->DbGomast->hasRow())
            return;
        form(window()); // owned by the member screen
        // Loads the photo again once the form returns, without relying on a signal from the table.
        showPhoto();
    });
}

void CustomerDetailPanel::btnClothClick()
{
    if (!btnCloth->isEnabled())
        return;
    run([] {
        Table *g = Dm->DbGomast;
        if (!g->hasRow())
            return;
        const QString cloth = g->fieldByName(QStringLiteral("Cloth")).asString();
        const QString next = NextClothMark(cloth);
        // An unchanged mark means there is nothing to switch, so the row is neither opened for
        // editing nor posted.
        if (next == cloth)
            return;
        g->edit();
        // Made straight after edit, so that its scope covers both the assignment and the post.
        const PendingRowGuard pending(*g);
        g->fieldByName(QStringLiteral("Cloth")).setAsString(next);
        g->post();
    });
}
