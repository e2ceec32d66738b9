#include "conduit/data/DrawnKeys.h"

#include <QRegularExpression>

#include <algorithm>

namespace brevoro::conduit {

namespace {
// Keys drawn at a time: few for a HotSync of a few records, more as they are used. Each draw waits for
// every write sent before it, so a large HotSync draws seldom; what a HotSync leaves undrawn is a gap of
// at most a couple of thousand keys, which nothing reads.
constexpr int FirstBlock = 16;
constexpr int LargestBlock = 2048;
} // namespace

qint64 DrawnKeys::next(const QString& table, const QString& key) {
    Block& block = m_blocks[table.toLower()];
    while (block.next >= block.keys.size()) {
        block.size = block.size == 0 ? FirstBlock : std::min(block.size * 2, LargestBlock);
        block.keys = m_draw(table, key, block.size);
        block.next = 0;
    }
    return block.keys[block.next++];
}

std::optional<DrawnKeys::KeyedInsert> DrawnKeys::keyedInsertOf(const QString& sql, const QString& serverSql) {
    static const QRegularExpression insert(
        QStringLiteral("^\\s*INSERT\\s+INTO\\s+(\\w+)\\s*\\(([^()]*)\\)\\s*VALUES\\s*\\(([?,\\s]*)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression returning(QStringLiteral("\\sRETURNING\\s+(\\w+)\\s*$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch plain = insert.match(sql);
    const QRegularExpressionMatch keyed = returning.match(serverSql);
    if (!plain.hasMatch() || !keyed.hasMatch())
        return std::nullopt;
    const QString key = keyed.captured(1);
    return KeyedInsert{QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, %4)")
                           .arg(plain.captured(1), key, plain.captured(2).trimmed(), plain.captured(3).trimmed()),
                       plain.captured(1), key};
}

} // namespace brevoro::conduit
