#pragma once
#include <QWidget>
#include <QPixmap>

// The borderless picture shown while the tables are checked at start.
class TFrmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmSplash(QWidget *parent = nullptr);
    const QPixmap &picture() const { return m_picture; }
    static QPixmap builtInPicture();
    // A line under the picture saying what the start is doing; painted at once.
    void showStatus(const QString &text);
    QString status() const { return m_status; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void FormCreate();
    QPixmap m_picture;
    QString m_status;
};
