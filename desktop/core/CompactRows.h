#pragma once

#include "common/RowReader.h"

#include <QVariant>

#include <memory>
#include <vector>

namespace brevoro {

// Rows of a fixed number of columns kept as the engine gave them, without an object per cell: a kind
// byte and eight bytes a cell, and the bytes of every text in blocks shared by all rows. Tens of thousands
// of rows take a few bytes more than their texts, and reading them allocates a block now and then rather
// than a string a cell. A value is made only when it is asked for (value()), as QtSql's SQLite driver
// would have made it.
class CompactRows {
public:
    explicit CompactRows(int columns = 0);

    int columnCount() const { return m_columns; }
    int rowCount() const { return m_rows; }
    void reserve(int rows);
    // Appends a row of columnCount() cells; texts are copied.
    void append(const RawCell* cells);
    // Drops every row and gives the memory back.
    void clear();

    QVariant value(int row, int column) const;
    // A whole number kept in the cell (0 for Null or a text).
    qint64 integer(int row, int column) const;
    bool isNull(int row, int column) const;
    // Replaces one cell with a value as QtSql gives it (a number, a text, Null).
    void setValue(int row, int column, const QVariant& value);

private:
    std::size_t at(int row, int column) const { return std::size_t(row) * std::size_t(m_columns) + column; }
    void store(std::size_t cell, const RawCell& raw);
    // Copies bytes into the text blocks; returns where they start (block in the high half, offset low).
    quint64 keep(const char* bytes, int size);

    int m_columns = 0;
    int m_rows = 0;
    std::vector<quint8> m_kinds;  // RawCell::Kind of each cell
    std::vector<quint64> m_cells; // a number, a double's bits, or where a text's bytes start
    // A text is its length (4 bytes) and its bytes, never split across blocks.
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_blockUsed = 0; // bytes used in the last block
    std::size_t m_blockSize = 0; // size of the last block
};

} // namespace brevoro
