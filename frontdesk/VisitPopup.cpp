#include "frontdesk/VisitPopup.h"
#include "data/UserAction.h"
#include "common/AppPaths.h"
#include "common/BitmapRgn.h"
#include "common/Clock.h"
#include "common/DTCalc.h"
#include "data/DbError.h"
#include "data/SqliteDb.h"
#include "common/Dialogs.h"
#include "common/IniFile.h"
#include "common/KorFont.h"
#include "common/Sound.h"
#include "common/widgets/SelectOnEntry.h"
#include "data/uDm.h"
#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSpinBox>
#include <QTimer>
#include <climits>

namespace {

QString iniPath()
{
    return IniFileName.isEmpty() ? AppPaths::homeFile(QStringLiteral("Vantorel.ini")) : IniFileName;
}

void setLineColour(QLabel *label, const QColor &c)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, c);
    label->setPalette(p);
}

} // namespace

QImage TVisitPopup::picture()
{
    // Drawn without smoothing, so the outline holds no half-white pixels that would show as a
    // fringe around the window.
    QImage img(470, 300, QImage::Format_RGB888);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 80, 200));
    p.drawRoundedRect(QRectF(14, 44, 442, 222), 70, 70);
    for (const QRectF &bump : {QRectF(40, 14, 140, 110), QRectF(150, 4, 170, 110), QRectF(290, 16, 150, 104),
                               QRectF(30, 190, 150, 84), QRectF(300, 186, 140, 86)})
        p.drawEllipse(bump);
    const QPointF tail[] = {{90, 250}, {44, 298}, {150, 258}};
    p.drawPolygon(tail, 3);
    p.setBrush(QColor(110, 160, 235));
    p.drawRoundedRect(QRectF(50, 124, 372, 100), 24, 24);
    return img;
}

TVisitPopup::TVisitPopup(QWidget *owner, const QString &caption, const LinePlaces &places)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowTitle(caption);
    FormCreate(places);
}

void TVisitPopup::FormCreate(const LinePlaces &places)
{
    setFixedSize(470, 299);
    setFont(KorFont::gulim(9));
    setModal(true);

    // The picture and its outline never change: made once, at the first check-in.
    static const QImage kPicture = picture();
    static const QRegion kShape = CreateRgnFromBitmap(kPicture);
    Bitmap = kPicture;
    Image = new QLabel(this);
    Image->setGeometry(0, 0, 470, 300);
    Image->setPixmap(QPixmap::fromImage(Bitmap));
    Image->installEventFilter(this);
    const QRegion &shape = kShape;
    if (!shape.isEmpty())
        setMask(shape);

    QFont lineFont = KorFont::gulim(11);
    lineFont.setBold(true);
    auto line = [&](int left, int top, int width, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setFont(lineFont);
        l->setGeometry(left, top, width, 19);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        setLineColour(l, Qt::white);
        return l;
    };
    lblFirstLine = line(places.left, places.top1, 420 - places.left, QString());
    lblSecondLine = line(places.left, places.top2, 420 - places.left, QString());
    lblThirdLine = line(places.left, places.top3, 364 - places.left, QString());
    lblCloth = line(368, 193, 50, QStringLiteral("."));

    CheckSound = new QCheckBox(QStringLiteral("음성 알림  닫기"), this);
    CheckSound->setFocusPolicy(Qt::NoFocus);
    // White on the desk's old $FF8000, that is blue 255, green 128, red 0.
    CheckSound->setStyleSheet(QStringLiteral("QCheckBox { color: white; background-color: #0080FF; }"));
    CheckSound->setGeometry(236, 236, 116, 20);

    edtCloseSec = new QSpinBox(this);
    edtCloseSec->setRange(INT_MIN, INT_MAX); // no bounds: 0 or less closes at the first tick
    edtCloseSec->setValue(2);
    selectWholeOnEntry(edtCloseSec); // seconds typed replace the ones shown
    edtCloseSec->setGeometry(354, 234, 48, 22);

    // Holds the keyboard focus so that Enter closes; it lies above the window's top edge.
    edtKeyCatcher = new QLineEdit(QStringLiteral("포커스 때문"), this);
    edtKeyCatcher->setObjectName(QStringLiteral("Edit1"));
    edtKeyCatcher->setGeometry(10, -40, 80, 21);
    edtKeyCatcher->installEventFilter(this);

    elapsed = new TDTCalc(this);
    closeTimer = new QTimer(this);
    closeTimer->setInterval(1000);
    connect(closeTimer, &QTimer::timeout, this, &TVisitPopup::closeTimerTick);
    readSettings();
}

TVisitPopup::~TVisitPopup()
{
    saveSettings();
}

void TVisitPopup::readSettings()
{
    IniFile ini(iniPath());
    CheckSound->setChecked(ini.readBool(QStringLiteral("SOUND"), QStringLiteral("0"), false));
    edtCloseSec->setValue(ini.readInteger(QStringLiteral("VISIT"), QStringLiteral("0"), 2));
}

void TVisitPopup::saveSettings()
{
    IniFile ini(iniPath());
    ini.writeBool(QStringLiteral("SOUND"), QStringLiteral("0"), CheckSound->isChecked());
    ini.writeInteger(QStringLiteral("VISIT"), QStringLiteral("0"), edtCloseSec->value());
}

void TVisitPopup::startOver()
{
    // As a freshly built pop-up: blank white lines, settings as the file holds them now.
    m_decided = false;
    m_outcome = CheckIn::Outcome();
    for (QLabel *l : {lblFirstLine, lblSecondLine, lblThirdLine}) {
        l->clear();
        setLineColour(l, Qt::white);
    }
    lblCloth->setText(QStringLiteral("."));
    edtKeyCatcher->setText(QStringLiteral("포커스 때문"));
    readSettings();
}

void TVisitPopup::runCheckIn(const QString &gono)
{
    setMemberNumber(gono);
    startOver();
    // Decided and recorded before the pop-up shows: a failure is told in its box alone, with no
    // pop-up behind it whose timer could end it before its loop has begun.
    FormActivate();
    if (m_failed)
        return;
    closeTimer->start(); // the seconds count from the decision
    Dlg::execModal(this);
    closeTimer->stop();
    hide();
    saveSettings();
}

void TVisitPopup::FormActivate()
{
    // Switching away and back must not decide (and record) a second time.
    if (m_decided)
        return;
    m_decided = true;
    m_failed = false;
    TimeStart = Clock::currentDateTime();
    lblFirstLine->clear();
    lblSecondLine->clear();
    lblThirdLine->clear();
    qint64 visitRow = 0;
    bool storedShown = false;
    try {
        const QDateTime now = Clock::currentDateTime();
        const CheckIn::Done done = CheckIn::checkIn(Dm->Database, m_gono, now, [this](const CheckIn::Facts &facts, const QDateTime &at) {
            return decide(facts, at);
        });
        m_outcome = done.outcome;
        visitRow = done.visitRow;
        storedShown = showsStored(done.facts);
    } catch (const DbError &e) {
        // Nothing was recorded: show why instead of a welcome.
        m_outcome = CheckIn::Outcome();
        m_failed = true;
        ShowDbError(QStringLiteral("입장을 기록하지 못했습니다."), e);
        showStored(0, false);
        return;
    }
    // A refusal wrote nothing: the member is read again only when another desk changed what the
    // screen shows of the member (its check-in, its edit) since the screen read it.
    if (m_outcome.record || !storedShown)
        showStored(m_outcome.record ? visitRow : 0, true);
    showOutcome();
}

bool TVisitPopup::showsStored(const CheckIn::Facts &f) const
{
    Table *member = Dm->DbGomast;
    if (!member->active() || !member->hasRow() || member->state() != DataSet::dsBrowse || member->bookmark() != f.row)
        return false;
    auto text = [member](const char *field) { return member->fieldByName(QLatin1String(field)).asString(); };
    auto number = [member](const char *field) { return member->fieldByName(QLatin1String(field)).asFloat(); };
    return text("Gono") == f.gono && text("Name") == f.name && text("Sex") == f.sex && text("Gubun") == f.gubun
           && text("StartDate") == f.startDate && text("EndDate") == f.endDate && text("StartTime") == f.startTime
           && text("EndTime") == f.endTime && number("Jancount") == f.jancount && text("ExpireDate") == f.expireDate
           && text("RacaNo") == f.racaNo && text("Cloth") == f.cloth && number("Incount") == f.incount;
}

void TVisitPopup::showStored(qint64 visitRow, bool wait)
{
    // The member's counts as stored. A new visit becomes the current one of the member's visits.
    // After a failed check-in the rows are read only when the file is free at once.
    Table *member = Dm->DbGomast;
    Table *visits = Dm->DbVisit;
    SqliteDb &db = Dm->Database;
    const int busyWait = db.busyWait();
    if (!wait)
        db.setBusyWait(0);
    try {
        if (member->active())
            member->refresh();
        if (visits->active()) {
            visits->refresh();
            if (visitRow)
                visits->gotoBookmark(visitRow);
        }
    } catch (const DbError &e) {
        ReportReadFailure(e);
    }
    db.setBusyWait(busyWait);
}

void TVisitPopup::showOutcome()
{
    QLabel *lines[3] = {lblFirstLine, lblSecondLine, lblThirdLine};
    for (int i = 0; i < 3; ++i) {
        lines[i]->setText(m_outcome.lines[i].text);
        if (m_outcome.lines[i].red)
            setLineColour(lines[i], Qt::red);
    }
    if (CheckSound->isChecked() && !m_outcome.prompt.isEmpty()) {
        const QString path = CheckIn::promptPath(m_outcome.prompt);
        if (QFileInfo(path).isFile())
            Sound::play(path);
    }
    if (m_outcome.cloth)
        lblCloth->setText(QStringLiteral("대여"));
    edtKeyCatcher->setFocus();
}

void TVisitPopup::closeTimerTick()
{
    if (!m_decided)
        return; // the seconds count from the decision
    TimeEnd = Clock::currentDateTime();
    elapsed->SetStartTime(TimeStart);
    elapsed->SetEndTime(TimeEnd);
    const qint64 seconds = qAbs(elapsed->MSeconds()) / 1000;
    if (seconds >= edtCloseSec->value())
        closePopup();
}

void TVisitPopup::ImageDblClick()
{
    closePopup();
}

bool TVisitPopup::edtKeyCatcherKeyPress(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    closePopup();
    return true;
}

bool TVisitPopup::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == Image && e->type() == QEvent::MouseButtonDblClick) {
        ImageDblClick();
        return true;
    }
    if (watched == edtKeyCatcher && e->type() == QEvent::KeyPress)
        return edtKeyCatcherKeyPress(static_cast<QKeyEvent *>(e)->key());
    return QDialog::eventFilter(watched, e);
}

void TVisitPopup::closePopup()
{
    closeTimer->stop();
    done(QDialog::Accepted);
}
