#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

// How a member's row is coloured in the member lists: ordinary members blue, a period member
// outside the period or a coupon member without visits left red. Dates are "yyyy-MM-dd" texts
// and compare as text; empty dates count as outside the period.
namespace MemberRowColor {

enum class Kind { Normal, Blue, Red };

Kind kindOf(const QString &gubun, const QString &startDate, const QString &endDate, double janCount,
            const QString &today);
QColor colorOf(Kind kind); // invalid for Normal

} // namespace MemberRowColor

// Draws every cell of a row in its member's colour. The row's kind, dates and remaining visits are
// read from the columns of the grid's own model that show those fields.
class DataSetModel;
class MemberRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Field names of member kind, period start, period end and remaining visits.
    MemberRowDelegate(DataSetModel *model, QStringList fields, QObject *parent = nullptr);
    MemberRowColor::Kind kindOfRow(int row) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    DataSetModel *m_model;
    QStringList m_fields;
};
