// The photo capture: the crop rectangle's rules, zoom, the background, the stored camera, and a
// snapshot saved from a test picture source onto the member screen.
#include "DataFixture.h"
#include "common/DeskDialogs.h"
#include "common/IniFile.h"
#include "frontdesk/CapturePhoto.h"
#include "frontdesk/CropRect.h"
#include "frontdesk/FrameSource.h"
#include "frontdesk/PictureView.h"
#include "frontdesk/RegisterFrontdeskScreens.h"
#include "frontdesk/uCapture.h"
#include "masterdata/uGloval.h"
#include "members/uCustomer.h"
#include "members/CustomerDetailPanel.h"
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Devices that deliver one still picture once told to; records what the dialog started.
class StillSource : public FrameSource
{
public:
    // Two devices by default; a test can replace the list before the dialog receives the source,
    // for instance with an empty one.
    QStringList names{QStringLiteral("카메라 A"), QStringLiteral("카메라 B")};
    QImage picture;
    // The indexes in the order they were opened, so a switch from the second device to the first
    // reads 1, 0. Refused indexes leave no trace.
    QList<int> opened;
    bool running = false;

    QStringList deviceNames() const override { return names; }
    void open(int index) override
    {
        // An index outside the list is ignored, so a stored number whose camera is gone starts
        // nothing and running stays false.
        if (index < 0 || index >= names.size())
            return;
        opened << index;
        running = true;
    }
    void close() override { running = false; }
    // Until the first delivery the frame is null even though the picture is already set, as with a
    // camera that is open but has sent nothing yet.
    QImage latestFrame() const override { return m_delivered ? picture : QImage(); }
    // A frame arrives; a null picture stands for a grab that fails.
    void deliver()
    {
        // The flag is set before the signal goes out, because a directly connected slot may ask
        // for latestFrame at once and would otherwise get a null image.
        m_delivered = true;
        emit frameArrived();
    }
    // Only the signal is sent; the flag and the picture stay, so whatever the dialog does next
    // comes from its own handling of the loss.
    void lose() { emit deviceLost(); }

private:
    bool m_delivered = false;
};

// Every capture dialog gets a StillSource showing `picture`; `last` is the latest one made.
struct StillSources
{
    // Not owned: the dialog's side holds the source, so this pointer is good only as long as that
    // dialog lives.
    StillSource *last = nullptr;
    QImage picture;
    explicit StillSources(QImage pic) : picture(std::move(pic))
    {
        // The factory captures this object, so it must outlive every dialog made through it. Tests
        // declare it before the dialog, which C++ then destroys first.
        SetFrameSourceFactory([this] {
            auto s = std::make_unique<StillSource>();
            // The picture is copied into each source when it is made. Changing it here later
            // affects the next dialog, while an open one is changed through last.
            s->picture = picture;
            last = s.get();
            return std::unique_ptr<FrameSource>(std::move(s));
        });
    }
    // Taking the factory out again keeps later tests from calling into a destroyed object.
    ~StillSources() { SetFrameSourceFactory(nullptr); }
};

// A 640 x 480 frame whose every pixel tells where it lies.
QImage gradientFrame()
{
    // Red rises from 0 to 255 across the width and green down the height, in whole numbers. The
    // pixel at 320, 240 gets 320 * 255 / 639 = 127 for red and 240 * 255 / 479 = 127 for green.
    // Neighbours can share a value, since 640 columns fall on 256 steps.
    QImage img(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 255 / 639, y * 255 / 479, 128));
    return img;
}

QImage plainFrame(QColor c)
{
    QImage img(640, 480, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Photos are stored as JPEG, which alters colours slightly, so each channel may differ by the
// tolerance. On the gradient frame a difference of 6 equals about 15 pixels across or 11 down, so
// a crop taken from a clearly wrong place is still noticed.
bool near(QRgb a, QRgb b, int tolerance = 6)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Gives an empty string when the member has no photo name, so callers can compare directly with
// QString().
QString imgpath(const QString &gono)
{
    return Dm->Database.scalar("SELECT imgpath FROM Gomast WHERE Gono = ?", {gono}).toString();
}

} // namespace

// The rectangle rules are tested as plain functions. The dialog tests install a picture source and
// store a camera index first, then build the dialog, since it takes both at construction.
class TestCapture : public QObject
{
    Q_OBJECT
private slots:
    void clampCropRect_data()
    {
        QTest::addColumn<QRectF>("oldLoc");
        QTest::addColumn<QRectF>("newLoc");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QRectF>("expected");
        // The clamping rows use a picture of 640 x 480. A moved rectangle keeps its size and is
        // pushed back, so a right edge at 520.6 + 128 = 648.6 puts the left at 640 - 128 = 512.
        const QRectF old(10, 10, 128, 150);
        QTest::addRow("inside stays") << old << QRectF(20, 30, 128, 150) << int(DragKind::Move) << QRectF(20, 30, 128, 150);
        QTest::addRow("moved past left keeps width") << old << QRectF(-7.4, 10, 128, 150) << int(DragKind::Move)
                                                     << QRectF(0, 10, 128, 150);
        QTest::addRow("moved past top keeps height") << old << QRectF(10, -3, 128, 150) << int(DragKind::Move)
                                                     << QRectF(10, 0, 128, 150);
        QTest::addRow("moved past right keeps width") << QRectF(500, 10, 128, 150) << QRectF(520.6, 10, 128, 150)
                                                      << int(DragKind::Move) << QRectF(512, 10, 128, 150);
        QTest::addRow("moved past bottom keeps height") << QRectF(10, 320, 128, 150) << QRectF(10, 340, 128, 150)
                                                        << int(DragKind::Move) << QRectF(10, 330, 128, 150);
        QTest::addRow("moved past a corner") << old << QRectF(-5, -9, 128, 150) << int(DragKind::Move)
                                             << QRectF(0, 0, 128, 150);
        // When a side is dragged, the opposite side stays and the size gives way. The right edge
        // is at -7 + 145 = 138, so stopping the left at 0 leaves a width of 138.
        QTest::addRow("left side past the edge shortens") << old << QRectF(-7, 10, 145, 150) << int(DragKind::Left)
                                                          << QRectF(0, 10, 138, 150);
        QTest::addRow("bottom side past the edge") << QRectF(10, 300, 128, 150) << QRectF(10, 300, 128, 200)
                                                   << int(DragKind::Bottom) << QRectF(10, 300, 128, 180);
        // Both dragged sides are held at once: the right edge falls from 650 to 640, giving a
        // width of 140, and the top rises from -4 to 0 with the bottom kept at 150.
        QTest::addRow("corner holds only its sides") << QRectF(500, 10, 128, 150) << QRectF(500, -4, 150, 154)
                                                     << int(DragKind::TopRight) << QRectF(500, 0, 140, 150);
    }
    void clampCropRect()
    {
        QFETCH(QRectF, oldLoc);
        QFETCH(QRectF, newLoc);
        QFETCH(int, kind);
        QFETCH(QRectF, expected);
        QCOMPARE(ClampCropRect(oldLoc, newLoc, DragKind(kind), QSize(640, 480)), expected);
    }

    // A new rectangle is the photo's size around the centre, but always on the picture.
    void newCropRect_data()
    {
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRectF>("expected");
        // Half the photo size is taken off the centre: 320 - 64 = 256 and 240 - 75 = 165. A centre
        // too near an edge, or outside the picture, is shifted until the full 128 x 150 fits, as
        // in the next two rows.
        QTest::addRow("centred") << QPointF(320, 240) << QSize(640, 480) << QRectF(256, 165, 128, 150);
        QTest::addRow("beyond the bottom right") << QPointF(700, 600) << QSize(640, 480) << QRectF(512, 330, 128, 150);
        QTest::addRow("before the top left") << QPointF(10, 10) << QSize(640, 480) << QRectF(0, 0, 128, 150);
        // Here the full size cannot fit, so the rectangle shrinks to the whole picture instead of
        // reaching past it.
        QTest::addRow("picture smaller than a photo") << QPointF(50, 50) << QSize(100, 120) << QRectF(0, 0, 100, 120);
    }
    void newCropRect()
    {
        QFETCH(QPointF, centre);
        QFETCH(QSize, picture);
        QFETCH(QRectF, expected);
        QCOMPARE(NewCropRect(centre, picture), expected);
    }

    void zoomStepsStopAtTheirBounds()
    {
        DataFixture f;
        QVERIFY(f.start());
        StillSources sources(gradientFrame());
        TFrmCapture dlg;
        // The wheel turned towards the user zooms in.
        QWheelEvent down(QPointF(10, 10), QPointF(10, 10), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        // The event goes straight to the viewport and is handled before the call returns. One
        // notch of 120 is one step, a factor of 1.1.
        QApplication::sendEvent(dlg.ImgView->viewport(), &down);
        QCOMPARE(dlg.ImgView->scale(), 1.1);
        dlg.ImgView->setScale(1);
        // Ten steps from 1 give 1.1 to the tenth power, about 2.5937; the tolerance covers the
        // digits left off.
        for (int i = 0; i < 10; ++i)
            dlg.ImgViewMouseWheelDown();
        QVERIFY(qAbs(dlg.ImgView->scale() - 2.5937) < 0.0001);
        // The count goes on to 32 steps. After 31 the scale is about 19.2, and the next would give
        // 21.1, so it is the last step that meets the upper bound of 20.
        for (int i = 10; i < 32; ++i)
            dlg.ImgViewMouseWheelDown();
        QCOMPARE(dlg.ImgView->scale(), 20.0);
        // Sixty steps are more than the fall from 20 to 0.2 needs, so the surplus ones must leave
        // the scale at the lower bound.
        for (int i = 0; i < 60; ++i)
            dlg.ImgViewMouseWheelUp();
        QCOMPARE(dlg.ImgView->scale(), 0.2);
    }

    void backgroundIsACheckerboard()
    {
        DataFixture f;
        QVERIFY(f.start());
        StillSources sources(gradientFrame());
        TFrmCapture dlg;
        dlg.ImgView->resize(300, 200);
        const QImage shown = dlg.ImgView->render();
        // The squares are 13 pixels wide, grey where column plus row is even. Pixel 12, 12 is
        // still in the first square, 13, 13 in square 1, 1 and so grey, and 27, 14 in column 2,
        // row 1 and so white.
        const QRgb grey = qRgb(176, 176, 176), white = qRgb(255, 255, 255);
        QCOMPARE(shown.pixel(0, 0), grey);
        QCOMPARE(shown.pixel(12, 12), grey);
        QCOMPARE(shown.pixel(13, 0), white);
        QCOMPARE(shown.pixel(0, 13), white);
        QCOMPARE(shown.pixel(13, 13), grey);
        QCOMPARE(shown.pixel(27, 14), white);
    }

    // The device chosen last starts at once; the one chosen now is kept at closing.
    void storedCameraIndex_data()
    {
        QTest::addColumn<QString>("stored");  // "" : no setting
        QTest::addColumn<int>("choose");      // -1 : no choice from the menu
        QTest::addColumn<QList<int>>("opened");
        QTest::addColumn<int>("kept");
        // With nothing stored, no device is opened and -1 is written at closing.
        QTest::addRow("never chosen") << "" << -1 << QList<int>{} << -1;
        QTest::addRow("second camera") << "1" << -1 << QList<int>{1} << 1;
        QTest::addRow("switch to the first") << "1" << 0 << QList<int>{1, 0} << 0;
        // The number of a camera that is missing is kept, so the choice still holds once the
        // device is plugged in again.
        QTest::addRow("camera gone") << "5" << -1 << QList<int>{} << 5;
    }
    void storedCameraIndex()
    {
        QFETCH(QString, stored);
        QFETCH(int, choose);
        QFETCH(QList<int>, opened);
        QFETCH(int, kept);
        DataFixture f;
        QVERIFY(f.start());
        // The setting has to be written before the dialog is built, since the stored device is
        // opened right at its start.
        if (!stored.isEmpty())
            IniFile(IniFileName).writeString("CAMDRV", "0", stored);
        StillSources sources(gradientFrame());
        TFrmCapture dlg;
        const QList<QAction *> items = dlg.Devices->actions();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(1)->text(), QStringLiteral("카메라 B"));
        // Choosing from the menu opens the new device after the stored one, so both indexes appear
        // in the list.
        if (choose >= 0)
            items.at(choose)->trigger();
        QCOMPARE(sources.last->opened, opened);
        QVERIFY(!dlg.btnSnapShot->isEnabled()); // no frame yet
        dlg.btnClose->click();
        // The dialog object is still alive after the click, so the source can be asked whether
        // closing has stopped it.
        QVERIFY(!sources.last->running);
        // The default of -2 differs from every expected value, so a setting that was not written
        // cannot pass for a stored -1.
        QCOMPARE(IniFile(IniFileName).readInteger("CAMDRV", "0", -2), kept);
    }

    // Without any camera the black preview says why; with one the line is not there.
    void noCameraIsToldInThePreview_data()
    {
        QTest::addColumn<QStringList>("cameras");
        QTest::addRow("none") << QStringList{};
        QTest::addRow("one") << QStringList{QStringLiteral("카메라 A")};
    }
    void noCameraIsToldInThePreview()
    {
        QFETCH(QStringList, cameras);
        DataFixture f;
        QVERIFY(f.start());
        IniFile(IniFileName).writeInteger("CAMDRV", "0", 0);
        StillSources sources(gradientFrame());
        // This replaces the factory that sources has just installed, to hand out a different
        // device list. The destructor of sources still removes it at the end.
        SetFrameSourceFactory([&sources, cameras] {
            auto s = std::make_unique<StillSource>();
            s->names = cameras;
            s->picture = sources.picture;
            sources.last = s.get();
            return std::unique_ptr<FrameSource>(std::move(s));
        });
        TFrmCapture dlg;
        // The dialog has to be shown, because isVisible is false for the children of a hidden
        // window and the label search below would find nothing.
        dlg.show();
        QCOMPARE(dlg.PageControl->currentWidget(), dlg.tabCamera);
        QStringList shown;
        for (const QLabel *l : dlg.VideoWindow->findChildren<QLabel *>())
            if (l->isVisible())
                shown << l->text();
        QCOMPARE(shown, cameras.isEmpty() ? QStringList{QStringLiteral("카메라를 찾을 수 없습니다.")} : QStringList{});
        QCOMPARE(dlg.Devices->actions().size(), cameras.size());
        QVERIFY(!dlg.btnSnapShot->isEnabled());
        QVERIFY(!dlg.btnSave->isEnabled());
        // click() does nothing on a disabled button, so no snapshot is taken and saving must
        // remain off.
        dlg.btnSnapShot->click();
        QVERIFY(!dlg.btnSave->isEnabled());
        dlg.btnClose->click();
    }

    // The computer's own cameras (none on a test machine): the dialog opens and closes cleanly.
    void realCamerasOpenAndClose()
    {
        DataFixture f;
        QVERIFY(f.start());
        IniFile(IniFileName).writeInteger("CAMDRV", "0", 0);
        // No StillSources here, so the dialog uses the default source. The menu is compared with
        // that source's own device list, which holds on a machine with any number of cameras.
        TFrmCapture dlg;
        QCOMPARE(dlg.Devices->actions().size(), dlg.source()->deviceNames().size());
        QVERIFY(!dlg.btnSnapShot->isEnabled());
        dlg.btnSnapShot->click();
        QVERIFY(!dlg.btnSave->isEnabled());
        dlg.btnClose->click();
        // The stored index stays 0 whether or not a camera was there to open.
        QCOMPARE(IniFile(IniFileName).readInteger("CAMDRV", "0", -2), 0);
    }

    // A grab that gives no picture must never reach a member's photo.
    void noFrameNoSave()
    {
        DataFixture f;
        QVERIFY(f.start());
        addMember({{"Gono", "00001"}, {"Name", "홍길동"}, {"imgpath", "00001.jpg"}});
        QVERIFY(QDir().mkpath(ImagesPath));
        // An existing red photo gives the failed grab something to damage; its digest and the
        // stored name are compared at the end.
        QVERIFY(plainFrame(Qt::red).save(ImagesPath + "00001.jpg", "JPG"));
        const QByteArray before = TestSupport::fileDigest(ImagesPath + "00001.jpg");
        IniFile(IniFileName).writeInteger("CAMDRV", "0", 0);

        StillSources sources(gradientFrame());
        TFrmCapture dlg;
        StillSource *cam = sources.last;
        QVERIFY(!dlg.btnSnapShot->isEnabled());
        cam->deliver();
        dlg.btnSnapShot->click();
        QVERIFY(dlg.btnSave->isEnabled());
        QCOMPARE(dlg.PageControl->currentWidget(), dlg.TabSnapshot);
        // A lost camera leaves the frozen frame and its save as they are.
        cam->lose();
        QVERIFY(!dlg.btnSnapShot->isEnabled());
        QVERIFY(dlg.btnSave->isEnabled());

        // The camera now announces a frame but hands over a null image. The earlier good snapshot
        // must not remain available for saving after this failed one.
        cam->picture = QImage();
        cam->deliver();
        dlg.btnSnapShot->click();
        QVERIFY(!dlg.btnSave->isEnabled());
        // The handler is called directly, past the disabled button, so it has to refuse by itself.
        // A result of 0 shows that the dialog was not accepted.
        dlg.btnSaveClick();
        QCOMPARE(dlg.result(), 0);
        QCOMPARE(TestSupport::fileDigest(ImagesPath + "00001.jpg"), before);
        QCOMPARE(imgpath("00001"), QStringLiteral("00001.jpg"));
        QVERIFY(f.dialogs.shown.isEmpty());
    }

    // Dragging the rectangle past the left edge stops it there at its full width.
    void dragAgainstTheEdge()
    {
        DataFixture f;
        QVERIFY(f.start());
        IniFile(IniFileName).writeInteger("CAMDRV", "0", 0);
        StillSources sources(gradientFrame());
        TFrmCapture dlg;
        dlg.show();
        // The mouse events below need real window geometry, so the test waits until the window is
        // on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        sources.last->deliver();
        dlg.btnSnapShot->click();
        QVERIFY(dlg.RBLayer && dlg.RBLayer->child);
        // The starting place is read from the dialog and not assumed, so the drag distance below
        // fits whatever it is.
        const QRectF start = dlg.RBLayer->child->location;
        QWidget *vp = dlg.ImgView->viewport();
        const QPoint grab = start.center().toPoint(); // scale 1, not scrolled
        QTest::mousePress(vp, Qt::LeftButton, {}, grab);
        // Moving left by the distance to the edge plus 40 would put the left side at -40. It must
        // stop at 0 with the width still 128, and the top stays since the pointer moved only
        // sideways.
        QTest::mouseMove(vp, grab - QPoint(int(start.left()) + 40, 0));
        QTest::mouseRelease(vp, Qt::LeftButton, {}, grab - QPoint(int(start.left()) + 40, 0));
        QCOMPARE(dlg.RBLayer->child->location, QRectF(0, start.top(), 128, 150));
        // A press beside the rectangle lets it go; a press on it takes it again.
        QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(400, 20));
        // After the drag the rectangle covers columns 0 to 128, so a click at 400 misses it and
        // one at column 60, 20 below its top, hits it.
        QVERIFY(!dlg.FSelection);
        QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(60, int(start.top()) + 20));
        QVERIFY(dlg.FSelection);
    }

    // 촬영 then 저장 from the member screen's "캠": the photo is on the screen, and a second
    // save replaces it under the same name.
    void snapshotSavedOntoTheMemberScreen()
    {
        DataFixture f;
        QVERIFY(f.start());
        LoginUserLevel = QStringLiteral("제한없음");
        // The desk dialogs are a global table. It is emptied before registering and again at the
        // end, so that no registration carries over into another test.
        deskDialogs() = DeskDialogs();
        RegisterFrontdeskScreens();
        addMember({{"Gono", "00001"}, {"Name", "홍길동"}});
        IniFile(IniFileName).writeInteger("CAMDRV", "0", 0);
        StillSources sources(gradientFrame());
        QRectF crop;
        TestSupport::ModalScript script;
        // The script plays the user while the member screen waits for the modal dialog. The frame
        // comes first because the snapshot button is disabled without one, and the crop is copied
        // out since the dialog is gone when the checks run.
        script.on("FrmCapture", [&](QDialog *d) {
            auto *dlg = qobject_cast<TFrmCapture *>(d);
            sources.last->deliver();
            dlg->btnSnapShot->click();
            crop = dlg->RBLayer->child->location;
            dlg->btnSave->click();
            return dlg->result();
        });
        TFrmCustomer s;
        s.details()->captureButton()->click();
        QCOMPARE(script.opened, QStringList{"FrmCapture"});
        QCOMPARE(imgpath("00001"), QStringLiteral("00001.jpg"));
        const QString file = ImagesPath + "00001.jpg";
        QImage photo(file);
        QCOMPARE(photo.size(), QSize(128, 150));
        // The photo file may be read and written by its owner alone.
        QCOMPARE(TestSupport::fileMode(file), 0600);
        // Pixel 64, 75 is the middle of the 128 x 150 photo. Adding the same offset to the corner
        // of the crop gives the matching pixel of the frame, which proves that the right part was
        // cut out and not scaled.
        const QPoint at = CropPixels(crop).topLeft() + QPoint(64, 75);
        QVERIFY(near(photo.pixel(64, 75), sources.picture.pixel(at)));
        QCOMPARE(s.details()->photo()->pixmap().size(), QSize(128, 150));

        // The second dialog gets its own source, which takes this blue picture when it is created.
        sources.picture = plainFrame(QColor(0, 0, 255));
        s.details()->captureButton()->click();
        QCOMPARE(imgpath("00001"), QStringLiteral("00001.jpg"));
        QVERIFY(near(QImage(file).pixel(64, 75), qRgb(0, 0, 255)));
        // The name in the table is unchanged, so the screen has to load the file again; going by
        // the name alone it would keep showing the first photo.
        QVERIFY(near(s.details()->photo()->pixmap().toImage().pixel(64, 75), qRgb(0, 0, 255)));
        deskDialogs() = DeskDialogs();
    }

    // A member number that could lead outside the images folder names no photo.
    void unsafeMemberNumberSavesNothing()
    {
        DataFixture f;
        QVERIFY(f.start());
        // Used as it stands, this number would put the file one level above the images folder.
        addMember({{"Gono", "../x"}, {"Name", "홍길동"}});
        const CapturedPhoto r =
            SaveCapturedPhoto(Dm->Database, Dm->DbGomast->bookmark(), gradientFrame(), QRectF(0, 0, 128, 150), ImagesPath);
        QVERIFY(!r.saved);
        // The message ends with the refused number on its own line, so the user can see which
        // member is meant.
        QCOMPARE(r.error, QStringLiteral("회원번호로 사진 파일 이름을 만들 수 없습니다.\n../x"));
        // Nothing may be left behind on either side: no file outside the folder and no photo name
        // in the member's row.
        QVERIFY(!QFileInfo::exists(ImagesPath + "../x.jpg"));
        QCOMPARE(imgpath("../x"), QString());
    }
};

// As the class sits in this source file, its meta-object code has to be included below it for the
// slots to be found and run.
QTEST_MAIN(TestCapture)
#include "tst_capture.moc"
