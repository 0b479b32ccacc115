#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The birthday greeting: a borderless picture with two lines of text; a click on the picture,
// Esc or "닫기" closes it. The caller fills lblFirstLine and lblSecondLine.
class TFrmMessage : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmMessage(QWidget *owner = nullptr);

    QLabel *imgPicture;
    QLabel *lblFirstLine, *lblSecondLine;
    QPushButton *btnClose;

public slots:
    void imgPictureClick();
    void btnCloseClick();

protected:
    void keyPressEvent(QKeyEvent *e) override; // FormKeyDown
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
};
