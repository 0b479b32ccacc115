#include "sms/SheetRows.h"
#include <algorithm>
#include <cmath>

SheetRows::SheetRows(int maxBodyRows, int maxColumns) : m_maxBody(std::max(0, maxBodyRows)), m_maxColumns(maxColumns)
{
}

int SheetRows::budget() const
{
    // The first sheet keeps its header plus the body; a continuation's header is dropped again.
    const qsizetype kept = m_rows.isEmpty() ? 0 : m_rows.size() - 1;
    return int(1 + std::max<qsizetype>(0, m_maxBody - kept));
}

void SheetRows::beginSheet()
{
    m_sheet.clear();
    m_sheetEnd = 0;
}

void SheetRows::setCell(int row, int col, const QString &text)
{
    if (row < 0 || col < 0 || col >= m_maxColumns || text.isEmpty())
        return;
    m_sheetEnd = std::max<qint64>(m_sheetEnd, qint64(row) + 1);
    if (row >= budget())
        return;
    while (m_sheet.size() <= row)
        m_sheet.append(QStringList());
    QStringList &cells = m_sheet[row];
    if (cells.isEmpty())
        cells.reserve(4); // a list row has four cells or so
    while (cells.size() <= col)
        cells.append(QString());
    cells[col] = text;
}

void SheetRows::endSheet()
{
    const qint64 beyond = std::max<qint64>(0, m_sheetEnd - budget());
    const bool first = m_sheets++ == 0;
    if (first) {
        m_rows = std::move(m_sheet);
        m_leftOut += beyond;
    } else if (!m_sheet.isEmpty() && !m_rows.isEmpty() && !m_rows.first().isEmpty() && m_sheet.first() == m_rows.first()) {
        m_rows.append(m_sheet.mid(1));
        m_leftOut += beyond;
    }
    m_sheet.clear();
    m_sheetEnd = 0;
}

QString SheetRows::numberText(double v)
{
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}
