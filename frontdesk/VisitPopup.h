#pragma once
#include "frontdesk/CheckIn.h"
#include <QDateTime>
#include <QDialog>
#include <QImage>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTimer;
class TDTCalc;

// What the period and the coupon pop-up share: the cloud-shaped borderless window with its
// three verdict lines, the voice-prompt switch, the closing seconds and the ways to close.
// The decision runs once a showing, right before the pop-up shows; a check-in that could not be
// recorded is told in a box and the pop-up does not show.
class TVisitPopup : public QDialog
{
    Q_OBJECT
public:
    ~TVisitPopup() override; // FormDestroy

    QLabel *Image;
    QLabel *lblFirstLine, *lblSecondLine, *lblThirdLine, *lblCloth;
    QCheckBox *CheckSound;
    QSpinBox *edtCloseSec;
    QLineEdit *edtKeyCatcher;
    QTimer *closeTimer;
    TDTCalc *elapsed;
    QDateTime TimeStart, TimeEnd;

    const CheckIn::Outcome &outcome() const { return m_outcome; }
    bool decided() const { return m_decided; }

    // The picture: a blue cloud with a lighter panel on a white ground, 24 bits per pixel.
    static QImage picture();

    // Decides and records the check-in of the member with number gono, then shows the pop-up
    // modally and saves its two settings when it closes. A pop-up is built once and shown again for every check-in: each showing starts
    // from blank lines, reads the settings afresh and decides anew.
    void runCheckIn(const QString &gono);
    // The member the next decision is for.
    void setMemberNumber(const QString &gono) { m_gono = gono; }

public slots:
    void FormActivate();
    void closeTimerTick();
    void ImageDblClick();
    // True when the key was Enter, which closes the pop-up (and is swallowed).
    bool edtKeyCatcherKeyPress(int key);

protected:
    // Where the three verdict lines sit differs a little between the two pop-ups.
    struct LinePlaces { int left, top1, top2, top3; };
    TVisitPopup(QWidget *owner, const QString &caption, const LinePlaces &places);
    // The decision of this pop-up's kind of membership on what is known about the member.
    virtual CheckIn::Outcome decide(const CheckIn::Facts &facts, const QDateTime &now) = 0;

    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void FormCreate(const LinePlaces &places);
    void readSettings();
    void saveSettings();
    void startOver();
    void showOutcome();
    void closePopup();
    // The data module's member and visit cursors show what is stored after a check-in.
    void showStored(qint64 visitRow, bool wait);
    // The member table stands on the member decided on, showing it as stored.
    bool showsStored(const CheckIn::Facts &f) const;

    QImage Bitmap;
    QString m_gono;
    CheckIn::Outcome m_outcome;
    bool m_decided = false;
    bool m_failed = false; // the last decision could not be recorded
};

// The pop-up of one kind for an owner, built at the first check-in and kept: it lives as long
// as its owner (or, without one, as long as the program).
template <class Popup>
Popup *ReusablePopup(QWidget *owner)
{
    static QPointer<Popup> popup;
    if (!popup)
        popup = new Popup(owner);
    else if (popup->parentWidget() != owner)
        popup->setParent(owner, popup->windowFlags());
    return popup;
}
