#include "common/widgets/SelectOnEntry.h"
#include "common/Money.h"
#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <functional>

namespace {

// Watches the box (and, for a spin box, the line edit inside it that takes the clicks).
class SelectOnEntry : public QObject
{
public:
    SelectOnEntry(QObject *parent, std::function<void()> selectAll)
        : QObject(parent), m_selectAll(std::move(selectAll)) {}

    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::FocusIn:
            switch (static_cast<QFocusEvent *>(e)->reason()) {
            case Qt::MouseFocusReason:
                // The press that gave the focus comes next and would put the caret under the mouse.
                m_clickEntering = true;
                break;
            case Qt::PopupFocusReason:
                break; // back from the box's own menu or calendar
            case Qt::ActiveWindowFocusReason:
                if (!m_leftWithWindow)
                    m_selectAll();
                break;
            default:
                m_selectAll();
            }
            m_leftWithWindow = false;
            return false;
        case QEvent::FocusOut:
            m_clickEntering = false;
            m_holdingSelection = false;
            m_leftWithWindow = static_cast<QFocusEvent *>(e)->reason() == Qt::ActiveWindowFocusReason;
            return false;
        case QEvent::MouseButtonPress:
            if (m_clickEntering && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
                m_clickEntering = false;
                m_holdingSelection = true; // until the button is let go: no drag selects part of it
                m_selectAll();
                return true;
            }
            m_clickEntering = false;
            return false;
        case QEvent::MouseMove:
            return m_holdingSelection;
        case QEvent::MouseButtonRelease:
            m_holdingSelection = false;
            return false;
        case QEvent::KeyPress:
            m_clickEntering = false;
            return false;
        default:
            return false;
        }
    }

private:
    std::function<void()> m_selectAll;
    bool m_clickEntering = false;
    bool m_holdingSelection = false;
    bool m_leftWithWindow = false;
};

class AmountLook : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *box = static_cast<QLineEdit *>(o);
        if (e->type() == QEvent::FocusIn) {
            setTextKeepingWholeSelection(box, box->text().remove(QLatin1Char(',')));
        } else if (e->type() == QEvent::FocusOut && !box->text().trimmed().isEmpty()) {
            if (const auto v = Money::parse(box->text(), true))
                box->setText(Money::boxText(*v));
        }
        return false;
    }
};

} // namespace

void selectWholeOnEntry(QLineEdit *box)
{
    static const char kInstalled[] = "selectsOnEntry";
    if (box->property(kInstalled).toBool())
        return;
    box->setProperty(kInstalled, true);
    box->installEventFilter(new SelectOnEntry(box, [box] { box->selectAll(); }));
}

void selectWholeOnEntry(QAbstractSpinBox *box)
{
    auto *filter = new SelectOnEntry(box, [box] { box->selectAll(); });
    box->installEventFilter(filter);
    if (auto *edit = box->findChild<QLineEdit *>())
        edit->installEventFilter(filter);
}

void setTextKeepingWholeSelection(QLineEdit *box, const QString &text)
{
    if (text == box->text())
        return;
    const bool whole = box->hasSelectedText() && box->selectedText() == box->text();
    box->setText(text);
    if (whole)
        box->selectAll();
}

void drawAsAmountBox(QLineEdit *box)
{
    selectWholeOnEntry(box);
    // Installed after the selecting filter, so it runs first: the text is plain before it is selected.
    box->installEventFilter(new AmountLook(box));
}
