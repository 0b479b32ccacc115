/*
 * Shows a modal dialog that recomputes the members' birthdays for the current year and displays
 * the progress. The work runs directly in the click handler of btnOk, which moves the bar through
 * a callback and then reloads the member table. Controls bound to that table are disabled
 * meanwhile and must be enabled again on both the success and the error path.
 */
#include "members/uBirthDayCalcu.h"
#include "data/UserAction.h"
#include "members/Birthday.h"
#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/KorFont.h"
#include "common/SolarLunar.h"
#include "data/uDm.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A small cake for the dialog's picture.
QPixmap cakePicture()
{
    QPixmap pm(96, 96);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf4, 0xc2, 0xc2));
    p.drawRoundedRect(QRectF(14, 50, 68, 34), 6, 6);
    p.setBrush(QColor(0xff, 0xf5, 0xe0));
    p.drawRoundedRect(QRectF(14, 44, 68, 12), 6, 6);
    p.setBrush(QColor(0x6c, 0x9b, 0xd2));
    // Three candles; the flames below use the same x values and start one pixel further left, so
    // that their 7 pixels centre on the 5 pixel candles.
    for (int x : {30, 46, 62})
        p.drawRect(QRectF(x, 28, 5, 16));
    p.setBrush(QColor(0xff, 0xb3, 0x00));
    for (int x : {30, 46, 62})
        p.drawEllipse(QRectF(x - 1, 20, 7, 9));
    return pm;
}

} // namespace

TFrmBirthDayCalcu::TFrmBirthDayCalcu(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmBirthDayCalcu"));
    SolarLunar1 = new TSolarLunar(this);
    SolarLunar1->setObjectName(QStringLiteral("SolarLunar1"));
    buildLayout();
}

void TFrmBirthDayCalcu::buildLayout()
{
    setWindowTitle(QStringLiteral("금년 생일 정리"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont f = KorFont::gulim(9);
    // A pixel size replaces the point size given above, so the text height does not follow the
    // screen's DPI.
    f.setPixelSize(13);
    setFont(f);
    resize(475, 317);

    imgCake = new QLabel(this);
    imgCake->setObjectName(QStringLiteral("Image1"));
    imgCake->setPixmap(cakePicture());
    imgCake->setAlignment(Qt::AlignCenter);
    lblInfo = new QLabel(QStringLiteral("금년 생일를 양력으로 정리합니다."), this);
    lblInfo->setObjectName(QStringLiteral("Label1"));
    lblInfo->setAlignment(Qt::AlignCenter);
    bar1 = new QProgressBar(this);
    bar1->setObjectName(QStringLiteral("bar1"));
    bar1->setRange(0, 100);
    bar1->setValue(0);
    btnOk = new QPushButton(QStringLiteral("정리하기"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnQuit = new QPushButton(QStringLiteral("닫기"), this);
    btnQuit->setObjectName(QStringLiteral("btnQuit"));
    connect(btnOk, &QPushButton::clicked, this, &TFrmBirthDayCalcu::btnOkClick);
    connect(btnQuit, &QPushButton::clicked, this, &TFrmBirthDayCalcu::btnQuitClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnQuit);
    auto *layout = new QVBoxLayout(this);
    // The stretch factor gives the picture the spare height when the dialog grows.
    layout->addWidget(imgCake, 1);
    layout->addWidget(lblInfo);
    layout->addWidget(bar1);
    layout->addLayout(buttons);
}

void TFrmBirthDayCalcu::btnOkClick()
{
    Table *members = Dm->DbGomast;
    if (members->isEmpty())
        return;
    members->disableControls();
    // No percentage equals -1, so the first callback paints even at 0 percent.
    int shown = -1;
    try {
        members->checkBrowseMode();
        RecomputeBirthdays(Dm->Database, Clock::today().year(), *SolarLunar1, [&](int done, int total) {
            // The total becomes known with the first callback; until then the range is the 0 to
            // 100 from buildLayout.
            if (done == 1)
                bar1->setMaximum(total);
            // Repainting every row of a large table would cost more than the work itself.
            const int percent = int(qint64(done) * 100 / total);
            // With 250 members, rows 1 and 2 give 0 percent and row 3 gives 1, so the bar is
            // painted 101 times at most instead of 250.
            if (percent != shown) {
                shown = percent;
                bar1->setValue(done);
                // Paints at once, because the loop does not return to the event loop, where a
                // plain update would wait.
                bar1->repaint();
            }
        });
        members->refresh(); // the members as recomputed
    } catch (const DbError &e) {
        members->enableControls();
        ShowDbError(QStringLiteral("생일을 계산하지 못했습니다."), e);
        return;
    }
    // Fills the bar even if no callback came.
    bar1->setValue(bar1->maximum());
    members->enableControls();
    Dlg::showMessage(QStringLiteral("완료 되었습니다."));
}

void TFrmBirthDayCalcu::btnQuitClick() { reject(); }

void ShowBirthDayCalcu(QWidget *owner)
{
    TFrmBirthDayCalcu dlg(owner);
    Dlg::execModal(&dlg);
}
