#include "members/MemberRowColor.h"
#include "common/Clock.h"
#include "data/DataSetModel.h"

namespace MemberRowColor {

Kind kindOf(const QString &gubun, const QString &startDate, const QString &endDate, double janCount,
            const QString &today)
{
    if (gubun == QStringLiteral("일반회원"))
        return Kind::Blue;
    if (gubun == QStringLiteral("기간회원")) {
        // An empty start is never "on or before" today; an empty end is before it.
        bool inPeriod = !startDate.isEmpty() && startDate <= today && endDate >= today;
        return inPeriod ? Kind::Normal : Kind::Red;
    }
    if (gubun == QStringLiteral("쿠폰회원"))
        return janCount >= 1 ? Kind::Normal : Kind::Red;
    return Kind::Normal;
}

QColor colorOf(Kind kind)
{
    switch (kind) {
    case Kind::Blue: return QColor(0, 0, 255);
    case Kind::Red: return QColor(255, 0, 0);
    default: return {};
    }
}

} // namespace MemberRowColor

MemberRowDelegate::MemberRowDelegate(DataSetModel *model, QStringList fields, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_fields(std::move(fields))
{
}

MemberRowColor::Kind MemberRowDelegate::kindOfRow(int row) const
{
    auto value = [&](int i) {
        int c = i < m_fields.size() ? m_model->columnOfField(m_fields[i]) : -1;
        return c >= 0 ? m_model->rawValue(row, c) : QVariant();
    };
    return MemberRowColor::kindOf(value(0).toString(), value(1).toString(), value(2).toString(),
                                  value(3).toDouble(), Dates::toText(Clock::today()));
}

void MemberRowDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    QColor c = MemberRowColor::colorOf(kindOfRow(index.row()));
    if (c.isValid()) {
        option->palette.setColor(QPalette::Text, c);
        option->palette.setColor(QPalette::HighlightedText, c);
    }
}
