#pragma once
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The one-line prompt: caption, prompt, an edit box and "적용"/"취소", in "굴림" 10.
// Callers use InputQuery/InputBox, which go through the Dlg service so tests can answer;
// the on-screen service shows InputQueryDialog.
class InputQueryDialog : public QDialog
{
    Q_OBJECT
public:
    InputQueryDialog(const QString &caption, const QString &prompt, const QString &value, bool masked,
                     QWidget *parent = nullptr);

    QLabel *promptLabel() const { return m_label; }
    QLineEdit *edit() const { return m_edit; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Modal; true and the typed text in value after "적용" (or Enter), value untouched otherwise.
    static bool run(QWidget *parent, const QString &caption, const QString &prompt, QString &value,
                    bool masked);

private:
    void buildLayout(const QString &prompt);

    QLabel *m_label = nullptr;
    QLineEdit *m_edit = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

bool InputQuery(const QString &caption, const QString &prompt, QString &value, bool masked = false);
// The typed text after "적용", else def.
QString InputBox(const QString &caption, const QString &prompt, const QString &def, bool masked = false);
