/*
 * Packs cells into two parallel arrays, kinds and eight-byte values, and turns them back into
 * QVariants on request. append() and setValue() both write through store(), which passes texts and
 * blobs to keep() and records the place it returns; value() follows that place back. Both arrays
 * use the index row * columns + column, so they must grow together. A block's memory stays put
 * when more blocks are added, so recorded places hold until clear().
 */
#include "desktop/core/CompactRows.h"

#include <QByteArray>

#include <cstring>

namespace brevoro {

namespace {
// Large enough that a block is rare, small enough that the last one wastes little.
constexpr std::size_t kBlockBytes = 256 * 1024;
// A 5-byte text therefore takes 9 bytes of a block.
constexpr std::size_t kLengthBytes = sizeof(quint32);
} // namespace

CompactRows::CompactRows(int columns) : m_columns(columns) {}

// Covers the two cell arrays only; text blocks are allocated as texts arrive.
void CompactRows::reserve(int rows) {
    m_kinds.reserve(std::size_t(rows) * m_columns);
    m_cells.reserve(std::size_t(rows) * m_columns);
}

// The arrays grow first because store() writes by index. With 3 columns and 2 rows present, first
// is 6 and the new row fills cells 6 to 8.
void CompactRows::append(const RawCell* cells) {
    const std::size_t first = m_cells.size();
    m_kinds.resize(first + m_columns);
    m_cells.resize(first + m_columns);
    for (int c = 0; c < m_columns; ++c)
        store(first + c, cells[c]);
    ++m_rows;
}

void CompactRows::clear() {
    // Swapped with empty ones: clear() alone would keep the capacity.
    std::vector<quint8>().swap(m_kinds);
    std::vector<quint64>().swap(m_cells);
    std::vector<std::unique_ptr<char[]>>().swap(m_blocks);
    // Zeroed along with the blocks, so the next text starts a new block. The column count stays
    // and the object can be filled again.
    m_blockUsed = m_blockSize = 0;
    m_rows = 0;
}

quint64 CompactRows::keep(const char* bytes, int size) {
    const std::size_t need = kLengthBytes + std::size_t(size);
    // A text that does not fit in the rest of the block starts a new one, and that rest stays
    // unused. One of 300000 bytes gets a block of exactly 300004.
    if (m_blocks.empty() || m_blockUsed + need > m_blockSize) {
        m_blockSize = std::max(kBlockBytes, need);
        m_blocks.push_back(std::make_unique<char[]>(m_blockSize));
        m_blockUsed = 0;
    }
    char* at = m_blocks.back().get() + m_blockUsed;
    const quint32 length = quint32(size);
    // Copied bytewise because a text may start at an offset not aligned for a quint32.
    std::memcpy(at, &length, kLengthBytes);
    if (size > 0)
        std::memcpy(at + kLengthBytes, bytes, std::size_t(size));
    // Offset 100 in the third block is kept as (2 << 32) | 100.
    const quint64 place = (quint64(m_blocks.size() - 1) << 32) | quint64(m_blockUsed);
    m_blockUsed += need;
    return place;
}

void CompactRows::store(std::size_t cell, const RawCell& raw) {
    m_kinds[cell] = raw.kind;
    switch (raw.kind) {
    case RawCell::Integer:
        m_cells[cell] = quint64(raw.integer);
        break;
    case RawCell::Real:
        // Copies the bits instead of converting, so the double comes back exactly.
        std::memcpy(&m_cells[cell], &raw.real, sizeof(double));
        break;
    case RawCell::Text:
    case RawCell::Blob:
        m_cells[cell] = keep(raw.bytes, raw.size);
        break;
    case RawCell::Null:
        // Null is told by the kind; a stored integer 0 has the same eight bytes.
        m_cells[cell] = 0;
    }
}

QVariant CompactRows::value(int row, int column) const {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return {};
    const std::size_t cell = at(row, column);
    RawCell raw;
    raw.kind = RawCell::Kind(m_kinds[cell]);
    switch (raw.kind) {
    case RawCell::Integer:
        raw.integer = qint64(m_cells[cell]);
        break;
    case RawCell::Real:
        std::memcpy(&raw.real, &m_cells[cell], sizeof(double));
        break;
    case RawCell::Text:
    case RawCell::Blob: {
        const char* at = m_blocks[std::size_t(m_cells[cell] >> 32)].get() + (m_cells[cell] & 0xFFFFFFFFu);
        quint32 length = 0;
        std::memcpy(&length, at, kLengthBytes);
        raw.bytes = at + kLengthBytes;
        raw.size = int(length);
        break;
    }
    case RawCell::Null:
        break;
    }
    return rawCellValue(raw);
}

qint64 CompactRows::integer(int row, int column) const {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return 0;
    const std::size_t cell = at(row, column);
    // An integer is read without building a QVariant; other kinds go through value() and its
    // conversion.
    return m_kinds[cell] == RawCell::Integer ? qint64(m_cells[cell]) : value(row, column).toLongLong();
}

bool CompactRows::isNull(int row, int column) const {
    return row < 0 || row >= m_rows || column < 0 || column >= m_columns ||
           m_kinds[at(row, column)] == RawCell::Null;
}

void CompactRows::setValue(int row, int column, const QVariant& value) {
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return;
    // Must outlive raw, which may point into it until store() has copied the bytes.
    QByteArray text;
    const RawCell raw = rawCellOf(value, text);
    // The old text's bytes stay in their block until the rows are read again: a few edits between reads.
    store(at(row, column), raw);
}

} // namespace brevoro
