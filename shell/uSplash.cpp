#include "shell/uSplash.h"
#include "common/AppPaths.h"
#include "common/KorFont.h"
#include "common/widgets/CentreOnScreen.h"
#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TFrmSplash::TFrmSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setFixedSize(372, 248);
    FormCreate();
    CentreOnScreen(*this);
}

void TFrmSplash::FormCreate()
{
    m_picture = builtInPicture();
    QString own = AppPaths::homeFile(QStringLiteral("pic/splash.jpg"));
    QPixmap p;
    if (QFileInfo::exists(own) && p.load(own))
        m_picture = p;
}

QPixmap TFrmSplash::builtInPicture()
{
    QPixmap pm(372, 248);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, 248);
    g.setColorAt(0, QColor(24, 70, 120));
    g.setColorAt(1, QColor(10, 30, 60));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont f = KorFont::gulim(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 60, 372, 60), Qt::AlignCenter, QStringLiteral("반토렐"));
    p.setFont(KorFont::gulim(10));
    p.drawText(QRect(0, 130, 372, 30), Qt::AlignCenter, QStringLiteral("회원 관리 프로그램"));
    p.drawText(QRect(0, 200, 360, 30), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Ver " VANTOREL_VERSION));
    return pm;
}

void TFrmSplash::showStatus(const QString &text)
{
    m_status = text;
    repaint();
}

void TFrmSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_picture);
    if (m_status.isEmpty())
        return;
    // On a band of its own, readable over any picture a centre puts there: an opaque one, so
    // that nothing of the picture (the version line) runs into the words.
    const QRect band(0, height() - 52, width(), 52);
    p.fillRect(band, QColor(12, 20, 36));
    p.setPen(Qt::white);
    p.setFont(KorFont::gulim(10));
    p.drawText(band.adjusted(8, 2, -8, -2), Qt::AlignCenter | Qt::TextWordWrap, m_status);
}
