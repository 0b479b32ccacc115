#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// Shows a picture before it goes with a message.
class TFrmPreView : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmPreView(QWidget *owner = nullptr);

    // False when the file holds no JPEG picture.
    bool loadPicture(const QString &path);

    QLabel *Image = nullptr;
    QPushButton *btnOk = nullptr;
};
