#pragma once
#include <QLineEdit>

// A one-line box for a whole number of 64 bits, right-aligned with thousands separators and
// kept between Min and Max. The SMS program shows the gateway balance and counts in it.
class TNumIntEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TNumIntEdit(QWidget *parent = nullptr);

    int Digits() const { return m_digits; }
    void setDigits(int digits);
    qint64 Value() const;
    void setValue(qint64 value);
    qint64 Min() const { return m_min; }
    void setMin(qint64 min);
    qint64 Max() const { return m_max; }
    void setMax(qint64 max);
    QString ErrorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString &text) { m_errorMessage = text; }
    QString FormatStr() const { return m_formatString; }
    void setFormatStr(const QString &text) { m_formatString = text; }

    // Text to number: "-", the decimal separator and digits count, "," and blanks are skipped,
    // anything else gives 0; decimals are dropped.
    static qint64 readNumber(const QString &text, QChar decimalSeparator);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString grouped(qint64 v) const;
    QString plain(qint64 v) const;
    void showError() const;
    void refuseWith(qint64 bound);

    int m_digits = 0;
    QString m_formatString = QStringLiteral("%10n");
    qint64 m_min = -2147483647;
    qint64 m_max = 2147483647;
    QChar m_dec;
    QString m_errorMessage = QStringLiteral("[No Text]");
};
