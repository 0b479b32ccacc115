/*
 * Shows live camera frames, freezes one on request and saves the part inside a crop rectangle as
 * the photo of the member on the current row. Frames come from m_source by signal; CaptureImage
 * hands the latest to ImgView and selects a fresh rectangle, and btnSaveClick passes picture and
 * rectangle to SaveCapturedPhoto. FSelection and RBLayer point at objects that ImgView owns, so
 * they are dropped before its layers are cleared. Whichever way the dialog ends, done() stores the
 * camera choice and closes the source.
 */
#include "frontdesk/uCapture.h"
#include "common/Dialogs.h"
#include "common/IniFile.h"
#include "common/KorFont.h"
#include "common/widgets/OkCancelRow.h"
#include "data/DbError.h"
#include "data/UserAction.h"
#include "data/Table.h"
#include "data/uDm.h"
#include "frontdesk/CapturePhoto.h"
#include "frontdesk/CropRect.h"
#include "frontdesk/FrameSource.h"
#include "frontdesk/PictureView.h"
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kCameraTab = QStringLiteral("  카메라 영상  ");
const QString kSnapshotTab = QStringLiteral("  스냅사진  ");

// The live picture: the latest frame on black, kept in proportion.
class LiveVideo : public QWidget
{
public:
    explicit LiveVideo(QWidget *parent) : QWidget(parent) { setFixedSize(640, 480); }
    void setFrame(const QImage &frame)
    {
        m_frame = frame;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (m_frame.isNull())
            return;
        // The frame is fitted and centred: 1280 x 720 becomes 640 x 360, drawn from y (480 - 360)
        // / 2 = 60 with black above and below.
        QSize fit = m_frame.size().scaled(size(), Qt::KeepAspectRatio);
        p.drawImage(QRect(QPoint((width() - fit.width()) / 2, (height() - fit.height()) / 2), fit), m_frame);
    }

private:
    QImage m_frame;
};

} // namespace

TFrmCapture::TFrmCapture(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCapture"));
    setWindowTitle(QStringLiteral("사진 촬영 하기"));
    setFont(KorFont::gulim(9));
    // The widgets come first, because FormCreate fills the menu and may open a camera that draws
    // into them.
    buildLayout();
    FormCreate();
}

TFrmCapture::~TFrmCapture()
{
    // Covers a dialog destroyed without having passed through done().
    if (m_source)
        m_source->close();
}

void TFrmCapture::buildLayout()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setNativeMenuBar(false);
    Devices = MainMenu->addMenu(QStringLiteral("카메라 선택"));
    Devices->setObjectName(QStringLiteral("Devices"));

    btnSnapShot = new QPushButton(QStringLiteral("촬영"), this);
    btnSave = new QPushButton(QStringLiteral("저장"), this);
    btnClose = new QPushButton(QStringLiteral("닫기"), this);
    btnSnapShot->setObjectName(QStringLiteral("btnSnapShot"));
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // The first frame to arrive enables the snapshot button, and a successful capture enables the
    // save button.
    btnSnapShot->setEnabled(false);
    btnSave->setEnabled(false);
    for (QPushButton *b : {btnSnapShot, btnSave, btnClose}) {
        // Push buttons in a QDialog are auto-default, so Enter pressed elsewhere in the dialog
        // could set one off.
        b->setAutoDefault(false);
        pressOnEnter(b);
    }

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setTabPosition(QTabWidget::South);
    tabCamera = new QWidget;
    TabSnapshot = new QWidget;
    PageControl->addTab(tabCamera, kCameraTab);
    PageControl->addTab(TabSnapshot, kSnapshotTab);

    auto *live = new LiveVideo(tabCamera);
    VideoWindow = live;
    VideoWindow->setObjectName(QStringLiteral("VideoWindow"));
    auto *cameraBox = new QVBoxLayout(tabCamera);
    cameraBox->setContentsMargins(0, 0, 0, 0);
    cameraBox->addWidget(VideoWindow, 0, Qt::AlignLeft | Qt::AlignTop);

    ImgView = new PictureView(TabSnapshot);
    ImgView->setObjectName(QStringLiteral("ImgView"));
    auto *snapBox = new QVBoxLayout(TabSnapshot);
    snapBox->setContentsMargins(0, 0, 0, 0);
    snapBox->addWidget(ImgView);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSnapShot);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    buttons->addStretch(1);
    auto *box = new QVBoxLayout(this);
    box->setMenuBar(MainMenu);
    box->addLayout(buttons);
    box->addWidget(PageControl, 1);

    connect(btnSnapShot, &QPushButton::clicked, this, &TFrmCapture::btnSnapShotClick);
    connect(btnSave, &QPushButton::clicked, this, &TFrmCapture::btnSaveClick);
    connect(btnClose, &QPushButton::clicked, this, &TFrmCapture::btnCloseClick);
    connect(ImgView, &PictureView::mouseDown, this, &TFrmCapture::ImgViewMouseDown);
    connect(ImgView, &PictureView::wheelDown, this, &TFrmCapture::ImgViewMouseWheelDown);
    connect(ImgView, &PictureView::wheelUp, this, &TFrmCapture::ImgViewMouseWheelUp);
}

void TFrmCapture::FormCreate()
{
    m_source = CreateFrameSource();
    const QStringList names = m_source->deviceNames();
    for (int i = 0; i < names.size(); ++i) {
        QAction *item = Devices->addAction(names.at(i));
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, i] { OnSelectDevice(i); });
    }
    if (names.isEmpty()) {
        // Otherwise the black preview and the empty menu would leave the user guessing.
        auto *none = new QLabel(QStringLiteral("카메라를 찾을 수 없습니다."), VideoWindow);
        none->setObjectName(QStringLiteral("lblNoCamera"));
        none->setAlignment(Qt::AlignCenter);
        none->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
        none->setGeometry(VideoWindow->rect());
    }
    // Connected before a device is opened, so that its first frame is not missed.
    connect(m_source.get(), &FrameSource::frameArrived, this, &TFrmCapture::SampleGrabberBuffer);
    connect(m_source.get(), &FrameSource::deviceLost, this, &TFrmCapture::FilterGraphGraphDeviceLost);
    resize(664, 610);
    Fdriverindex = IniFile(IniFileName).readInteger(QStringLiteral("CAMDRV"), QStringLiteral("0"), -1);
    ImgView->backgroundStage = [this](QPainter &p, QSize size) { ImgViewPaintStage(p, size); };
    // A stored index that names no device present opens nothing, as no choice at all.
    if (Fdriverindex >= 0 && Fdriverindex < names.size())
        OpenDevice(Fdriverindex);
}

void TFrmCapture::OnSelectDevice(int index)
{
    // Only remembered here; FormCloseQuery writes it to the settings, even when the dialog is
    // cancelled.
    Fdriverindex = index;
    OpenDevice(index);
}

void TFrmCapture::OpenDevice(int index)
{
    PageControl->setCurrentWidget(tabCamera);
    m_source->close();
    m_source->open(index);
}

void TFrmCapture::SampleGrabberBuffer()
{
    // Done at each frame, so the button also comes back when frames resume after a lost device.
    btnSnapShot->setEnabled(true);
    static_cast<LiveVideo *>(VideoWindow)->setFrame(m_source->latestFrame());
}

// Only new snapshots stop. A picture already frozen lives in ImgView and can still be saved.
void TFrmCapture::FilterGraphGraphDeviceLost() { btnSnapShot->setEnabled(false); }

void TFrmCapture::btnSnapShotClick() { CaptureImage(); }

void TFrmCapture::CaptureImage()
{
    // Deselecting writes to the band through RBLayer, so it must precede clearLayers, which
    // destroys the band. RBLayer is then emptied so that the next selection creates a new one
    // instead of using a dead pointer.
    SelectCropLayer(nullptr);
    RBLayer = nullptr;
    ImgView->clearLayers();
    ImgView->setScale(1);
    const QImage frame = m_source->latestFrame();
    // A grab that failed leaves nothing to save: never a blank picture over a member's photo.
    m_frozen = !frame.isNull();
    ImgView->setPicture(frame);
    // The tab is brought up and the picture set before the rectangle is made, since NewCropLayer
    // reads the viewport's size and the picture's.
    PageControl->setCurrentWidget(TabSnapshot);
    if (m_frozen)
        SelectCropLayer(NewCropLayer());
    btnSave->setEnabled(m_frozen && FSelection);
}

CropLayer *TFrmCapture::NewCropLayer()
{
    return ImgView->addCropLayer(NewCropRect(ImgView->visibleCentre(), ImgView->picture().size()));
}

// One band serves all rectangles: it is detached from the old one, which then shows as a dotted
// outline, and attached to the new. Null only detaches. Selecting the same rectangle again changes
// nothing, so a press on it can go straight on to a drag.
void TFrmCapture::SelectCropLayer(CropLayer *layer)
{
    if (layer == FSelection)
        return;
    if (RBLayer) {
        RBLayer->child = nullptr;
        RBLayer->visible = false;
        RBLayer->mouseAware = false;
        ImgView->viewport()->update();
    }
    FSelection = layer;
    if (!layer)
        return;
    if (!RBLayer) {
        RBLayer = ImgView->createRubberBand();
        RBLayer->minWidth = 1;
        RBLayer->minHeight = 1;
    }
    RBLayer->child = layer;
    RBLayer->visible = true;
    RBLayer->mouseAware = true;
    // Runs at each step of a drag, before the view stores the location, and reads the picture's
    // size at that moment.
    RBLayer->onResizing = [this](const QRectF &oldLoc, QRectF &newLoc, DragKind kind) {
        newLoc = ClampCropRect(oldLoc, newLoc, kind, ImgView->picture().size());
    };
    RBLayer->cursor = Qt::SizeAllCursor;
    ImgView->viewport()->update();
}

void TFrmCapture::ImgViewMouseDown(CropLayer *layer)
{
    if (layer)
        CropLayerMouseDown(layer);
    else
        SelectCropLayer(nullptr);
}

void TFrmCapture::CropLayerMouseDown(CropLayer *layer) { SelectCropLayer(layer); }

// The rectangles are held in picture coordinates, so they stay on the same part of the photo
// through a zoom.
void TFrmCapture::ImgViewMouseWheelDown() { ImgView->setScale(ZoomedIn(ImgView->scale())); }

void TFrmCapture::ImgViewMouseWheelUp() { ImgView->setScale(ZoomedOut(ImgView->scale())); }

void TFrmCapture::ImgViewPaintStage(QPainter &p, QSize size) { PaintCheckerboard(p, size); }

void TFrmCapture::btnSaveClick()
{
    // A press beside the rectangles deselects without disabling the button, so the state is tested
    // again; with nothing selected the click does nothing.
    if (!m_frozen || !FSelection || !RBLayer || !RBLayer->child)
        return;
    CapturedPhoto r;
    try {
        // The member table's current row decides whose photo this is. The location is in picture
        // pixels, so zoom and scrolling do not affect the crop.
        r = SaveCapturedPhoto(Dm->Database, Dm->DbGomast->bookmark(), ImgView->picture(), RBLayer->child->location,
                              ImagesPath);
    } catch (const DbError &e) {
        // Here and when r.saved is false the dialog stays open with picture and rectangle intact,
        // so the user can try again.
        ShowDbError(QStringLiteral("회원의 사진 정보를 저장하지 못했습니다."), e);
        return;
    }
    if (!r.saved) {
        Dlg::error(r.error);
        return;
    }
    try {
        // The photo is already saved at this point, so a failed read is reported and the dialog
        // still closes as accepted.
        Dm->DbGomast->refresh(); // the photo's name as stored
    } catch (const DbError &e) {
        ShowDbError(ReadFailedSentence(), e);
    }
    accept();
}

void TFrmCapture::btnCloseClick() { reject(); }

void TFrmCapture::done(int r)
{
    // accept(), reject() and the window's close button all end here, so the camera is released on
    // each of these ways out.
    FormCloseQuery();
    QDialog::done(r);
}

void TFrmCapture::FormCloseQuery()
{
    if (m_closed)
        return;
    // Set at once, so a second call neither writes the settings nor closes the source again. An
    // index of -1 is written too when no camera was ever chosen.
    m_closed = true;
    IniFile(IniFileName).writeInteger(QStringLiteral("CAMDRV"), QStringLiteral("0"), Fdriverindex);
    SelectCropLayer(nullptr);
    RBLayer = nullptr;
    m_source->close();
}

void CaptureMemberPhoto(QWidget *owner)
{
    TFrmCapture dlg(owner);
    // The result is not passed on; a saved photo shows through the refreshed member table.
    Dlg::execModal(&dlg);
}
