/*
 * Shows one JPEG in a small dialog at a fixed size; loadPicture fills the label and tells the
 * caller whether there was a picture to show.
 */
#include "sms/uPreView.h"
#include "sms/SingleSend.h"
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TFrmPreView::TFrmPreView(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmPreView"));
    setWindowTitle(QStringLiteral("미리보기"));
    resize(193, 276);
    auto *root = new QVBoxLayout(this);
    Image = new QLabel(this);
    Image->setFixedSize(144, 176);
    // Stretches the picture to fill the box, whatever its proportions.
    Image->setScaledContents(true);
    Image->setFrameShape(QFrame::Box);
    root->addWidget(Image, 0, Qt::AlignHCenter);
    root->addWidget(new QLabel(QStringLiteral("크기 176X144  20 Kbyte 이하"), this), 0, Qt::AlignHCenter);
    btnOk = new QPushButton(QStringLiteral("확인"), this);
    root->addWidget(btnOk, 0, Qt::AlignHCenter);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

bool TFrmPreView::loadPicture(const QString &path)
{
    const QImage image = SingleSend::LoadJpeg(path);
    // Set even when loading failed, so an earlier picture does not stay on display.
    Image->setPixmap(QPixmap::fromImage(image));
    return !image.isNull();
}
