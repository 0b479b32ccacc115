/*
 * Collects one sheet at a time and merges it into the kept list when the sheet ends. setCell sorts
 * each cell into the header, a kept body row or the small waiting area, while m_filled counts the
 * rows that belong to the list even when there is no room to keep them. endSheet then decides
 * whether the sheet's rows join m_rows. The calls must come as beginSheet, setCell for the cells,
 * endSheet.
 */
#include "sms/SheetRows.h"
#include <algorithm>
#include <cmath>

namespace {
constexpr size_t kWaitingRows = 64;
}

SheetRows::SheetRows(int maxBodyRows, int maxColumns, ListColumn listColumn)
    : m_maxBody(std::max(0, maxBodyRows)), m_maxColumns(maxColumns), m_listColumn(std::move(listColumn))
{
}

int SheetRows::budget() const
{
    // A continuation's header is dropped again: only the body rows count.
    const qsizetype kept = m_rows.isEmpty() ? 0 : m_rows.size() - 1;
    return int(std::max<qsizetype>(0, m_maxBody - kept));
}

void SheetRows::RowSet::add(int row)
{
    // A block has 1024 words of 64 bits. Row 70000 falls in block 1, word 69, bit 48; a bit
    // already set is not counted again.
    std::vector<quint64> &block = m_blocks[row >> 16];
    if (block.empty())
        block.resize(1024);
    quint64 &word = block[size_t((row & 0xFFFF) >> 6)];
    const quint64 bit = quint64(1) << (row & 63);
    if (!(word & bit)) {
        word |= bit;
        ++m_count;
    }
}

void SheetRows::beginSheet()
{
    m_header.clear();
    m_body.clear();
    m_waiting.clear();
    m_filled = RowSet();
}

namespace {
void putCell(QStringList &cells, int col, const QString &text)
{
    if (cells.isEmpty())
        cells.reserve(4); // a list row has four cells or so
    while (cells.size() <= col)
        cells.append(QString());
    cells[col] = text;
}
} // namespace

void SheetRows::setCell(int row, int col, const QString &text)
{
    if (row < 0 || col < 0 || col >= m_maxColumns || text.isEmpty())
        return;
    if (row == 0) {
        putCell(m_header, col, text);
        return;
    }
    const auto at = m_body.find(row);
    if (at != m_body.end()) {
        putCell(at->second, col, text);
        return;
    }
    if (m_listColumn && !m_listColumn(m_header, col)) {
        putCell(m_waiting[row], col, text);
        // The lowest row number goes first, which is the row met longest ago when rows arrive from
        // top to bottom.
        if (m_waiting.size() > kWaitingRows)
            m_waiting.erase(m_waiting.begin());
        return;
    }
    // Counted before the room is checked, so that endSheet can tell how many rows were left out.
    m_filled.add(row);
    QStringList waiting;
    if (const auto w = m_waiting.find(row); w != m_waiting.end()) {
        waiting = std::move(w->second);
        m_waiting.erase(w);
    }
    const size_t room = size_t(budget());
    if (m_body.size() >= room) {
        // Full: a row above the last one kept takes its place (cells may come in any order).
        if (room == 0 || row > m_body.rbegin()->first)
            return;
        m_body.erase(std::prev(m_body.end()));
    }
    QStringList &cells = m_body[row];
    cells = std::move(waiting);
    putCell(cells, col, text);
}

void SheetRows::endSheet()
{
    // Must come before rows are appended, since budget() shrinks as m_rows grows. Room for 100 and
    // 130 filled rows give 30.
    const qint64 beyond = std::max<qint64>(0, m_filled.count() - budget());
    const bool first = m_sheets++ == 0;
    const auto appendBody = [this] {
        m_rows.reserve(m_rows.size() + qsizetype(m_body.size()));
        for (auto &[row, cells] : m_body)
            m_rows.append(std::move(cells));
    };
    if (first) {
        m_rows.clear();
        if (!m_header.isEmpty() || !m_body.empty()) {
            m_rows.append(m_header);
            appendBody();
        }
        m_leftOut += beyond;
    } else if (!m_header.isEmpty() && !m_rows.isEmpty() && !m_rows.first().isEmpty() && m_header == m_rows.first()) {
        appendBody();
        m_leftOut += beyond;
    }
    beginSheet();
}

QString SheetRows::numberText(double v)
{
    // Below 1e15 a double holds whole numbers exactly, so the cast loses nothing. Other values get
    // 15 significant digits, so 0.1 + 0.2 reads "0.3".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}
