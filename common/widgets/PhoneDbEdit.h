#pragma once
#include <QLineEdit>
#include <QString>

// Dashes of a Korean telephone number for the text typed so far: the text without "-" is cut
// into groups by its length and its start (no "0", "02" Seoul, other "0"). Lengths without a
// grouping come back without dashes.
QString FormatPhone(const QString &text);

// Telephone edit box: only digits (and blanks, control keys, non-ASCII) can be typed, and the
// dashes follow the typing. Loading a stored value changes only what is shown; the stored text
// changes when the user edits, and edited() then hands out the new text.
class TPhoneDBEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TPhoneDBEdit(QWidget *parent = nullptr);

    void setStoredText(const QString &text);
    QString storedText() const { return m_stored; }
    // The number as shown, without its dashes.
    QString PData() const;

signals:
    void edited(const QString &storedText);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void PhoneChange();

    QString m_stored;
};
