#pragma once
#include <QHash>
#include <QList>
#include <QWidget>
#include <utility>

class DataSet;
class DbComboBox;
class DbEdit;
class DbMemo;
class QGridLayout;
class QPushButton;
class QTabWidget;
class TDateEdit;
class TPhoneDBEdit;

// One tab page of the member entry dialog: its boxes bound to fields of the member row, its
// unbound date boxes and its buttons. A box is reached by the field it shows (a date box by the
// field it is written to on OK), a button by its name.
class MemberEntryPage : public QWidget
{
    Q_OBJECT
public:
    enum class BoxKind { Edit, List, Memo }; // which of the dialog's keys a box takes
    static const QStringList &memberKinds(); // what the kind list offers

    // The four pages, each added to the dialog's page control as it is made.
    static MemberEntryPage *personal(DataSet *member, QTabWidget *tabs);    // "신 상"
    static MemberEntryPage *work(DataSet *member, QTabWidget *tabs);        // "직 장"
    static MemberEntryPage *account(DataSet *member, QTabWidget *tabs);     // "거래/담당"
    static MemberEntryPage *lockerHobby(DataSet *member, QTabWidget *tabs); // "라커/취미"

    DbEdit *edit(const QString &field) const { return m_edits.value(field.toLower()); }
    TPhoneDBEdit *phone(const QString &field) const { return m_phones.value(field.toLower()); }
    DbComboBox *list(const QString &field) const { return m_lists.value(field.toLower()); }
    TDateEdit *date(const QString &field) const { return m_dates.value(field.toLower()); }
    DbMemo *memo() const { return m_memo; }
    QPushButton *button(const QString &name) const { return m_buttons.value(name); }
    // Every box with the keys it takes, in the order made.
    const QList<std::pair<QWidget *, BoxKind>> &boxes() const { return m_boxes; }

private:
    MemberEntryPage(const char *name, const QString &caption, DataSet *member, QTabWidget *tabs);
    DbEdit *addEdit(const char *name, const char *field);
    TPhoneDBEdit *addPhone(const char *name, const char *field);
    TDateEdit *addDate(const char *name, const char *field);
    DbComboBox *addList(const char *name, const char *field, const QStringList &items);
    QPushButton *addButton(const char *name, const QString &text);
    // A label and a box on a row of the page's grid, with an optional button beside the box or
    // a second label and box.
    void row(QGridLayout *g, int r, const QString &label, QWidget *w, QWidget *extra = nullptr,
             const QString &label2 = {}, QWidget *w2 = nullptr);

    DataSet *m_member;
    QHash<QString, DbEdit *> m_edits;
    QHash<QString, TPhoneDBEdit *> m_phones;
    QHash<QString, DbComboBox *> m_lists;
    QHash<QString, TDateEdit *> m_dates;
    QHash<QString, QPushButton *> m_buttons;
    DbMemo *m_memo = nullptr;
    QList<std::pair<QWidget *, BoxKind>> m_boxes;
};
