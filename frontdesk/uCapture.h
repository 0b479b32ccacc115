#pragma once
#include <QDialog>
#include <memory>

class FrameSource;
class PictureView;
class QMenu;
class QMenuBar;
class QPainter;
class QPushButton;
class QTabWidget;
struct CropLayer;
struct RubberBand;

// "사진 촬영 하기": takes the current member's photo (the current row of DbGomast) with a camera.
// The live picture of the chosen device shows on the first tab; "촬영" freezes a frame onto the
// second, where a crop rectangle of the photo's size can be moved and resized over the zoomable
// frame; "저장" writes that part as the member's JPEG photo and closes.
class TFrmCapture : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmCapture(QWidget *parent = nullptr);
    ~TFrmCapture() override;

    QMenuBar *MainMenu = nullptr;
    QMenu *Devices = nullptr;           // "카메라 선택": one item per device, its data the index
    QPushButton *btnSnapShot = nullptr; // "촬영"
    QPushButton *btnSave = nullptr;     // "저장"
    QPushButton *btnClose = nullptr;    // "닫기"
    QTabWidget *PageControl = nullptr;
    QWidget *tabCamera = nullptr;
    QWidget *TabSnapshot = nullptr;
    QWidget *VideoWindow = nullptr;
    PictureView *ImgView = nullptr;

    int Fdriverindex = -1;            // the chosen device; -1 none
    CropLayer *FSelection = nullptr;  // the selected crop rectangle
    RubberBand *RBLayer = nullptr;    // the handles around the selection

    FrameSource *source() const { return m_source.get(); }
    void CaptureImage();

public slots:
    void OnSelectDevice(int index);
    void btnSnapShotClick();
    void btnSaveClick();
    void btnCloseClick();
    void SampleGrabberBuffer();
    void FilterGraphGraphDeviceLost();
    void ImgViewMouseDown(CropLayer *layer);
    void ImgViewMouseWheelDown();
    void ImgViewMouseWheelUp();

public:
    void done(int r) override;

private:
    void buildLayout();
    void FormCreate();
    void FormCloseQuery();
    void OpenDevice(int index);
    void SelectCropLayer(CropLayer *layer);
    CropLayer *NewCropLayer();
    void CropLayerMouseDown(CropLayer *layer);
    void ImgViewPaintStage(QPainter &p, QSize size);

    std::unique_ptr<FrameSource> m_source;
    bool m_frozen = false; // the snapshot tab holds a real frame
    bool m_closed = false;
};

// The member screen's "캠": the capture dialog for the current member of DbGomast.
void CaptureMemberPhoto(QWidget *owner);
