#pragma once
#include <QColor>
#include <QLabel>
#include <QUrl>

// A label that opens its web or mail address when clicked, blue, bold and underlined, and
// takes ActiveColor while the mouse is over it.
class TmUrlLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString URL READ URL WRITE setURL)
    Q_PROPERTY(QColor ActiveColor READ ActiveColor WRITE setActiveColor)
public:
    explicit TmUrlLabel(QWidget *parent = nullptr);

    QString URL() const { return m_url; }
    // A label still showing its object name (a fresh label) takes the address as caption too.
    void setURL(const QString &url);
    QColor ActiveColor() const { return m_activeColor; }
    void setActiveColor(const QColor &c) { m_activeColor = c; }

    // What a mouse click does: clicked(), then the address (URL, else the caption) is opened.
    void click();

    // The address a target text stands for, or an invalid QUrl when it may not be opened:
    // only http, https and mailto leave the program.
    static QUrl openableUrl(const QString &target);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QColor fontColor() const;
    void setFontColor(const QColor &c);

    QString m_url;
    QColor m_activeColor{0x80, 0x00, 0x80};
    QColor m_colorBeforeEnter;
    bool m_pressed = false;
};
