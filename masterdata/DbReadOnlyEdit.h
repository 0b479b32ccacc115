#pragma once
#include <QLineEdit>

class DataSet;
class FieldLink;

// A box that shows one field of a data set's current row and can never be typed in (codes given
// by the program, copied names, the member's number). DbEdit decides its read-only state from
// the field, so boxes that must stay read-only over a writable field use this one.
class DbReadOnlyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DbReadOnlyEdit(QWidget *parent = nullptr);
    void setField(DataSet *ds, const QString &fieldName);
    FieldLink *link() const { return m_link; }

private:
    void refresh();
    FieldLink *m_link;
};
