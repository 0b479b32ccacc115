#pragma once
#include <QFrame>
#include <QMap>

class DbMemo;
class DbText;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The current member's details beside the member list: the fields of Dm->DbGomast, the memo,
// the photo with its buttons and the clothing-rental button, and the device log that a click on
// "성 명" shows or hides.
class CustomerDetailPanel : public QFrame
{
    Q_OBJECT
public:
    explicit CustomerDetailPanel(QWidget *parent);

    DbText *field(const QString &name) const { return detailFields.value(name); } // by field name
    QLabel *nameLabel() const { return lblName; }
    QLabel *photo() const { return imgPhoto; }
    QPlainTextEdit *log() const { return Log; } // where the card reader and caller ID write
    QPushButton *photoInButton() const { return btnPhotoIn; }
    QPushButton *captureButton() const { return btnCapture; }
    QPushButton *photoDelButton() const { return btnPhotoDel; }
    QPushButton *clothButton() const { return btnCloth; }

public slots:
    void DsimgViewDataChange();
    void btnPhotoInClick();
    void btnPhotoDelClick();
    void btnCaptureClick();
    void btnClothClick();
    void lblNameClick();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void showPhoto();

    QLabel *lblName; // "성 명"
    QMap<QString, DbText *> detailFields;
    DbMemo *memNote;
    QLabel *imgPhoto;
    QPushButton *btnPhotoIn, *btnCapture, *btnPhotoDel, *btnCloth;
    QPlainTextEdit *Log;
};
