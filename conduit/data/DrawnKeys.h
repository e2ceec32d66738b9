#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace brevoro::conduit {

// Keys drawn ahead from a server table's key sequence. An insert that must tell its caller the key of
// its new row would otherwise wait for the server's answer; with the key drawn here the insert names
// it itself and travels with the other writes of its group (ServerPipeline). The keys come from the
// same sequence as every other insert's, so no other insert can take them; a key whose insert is
// undone is never used again, as with any sequence.
class DrawnKeys {
public:
    // Draws `count` keys of the table's sequence (other inserts may draw between them: they need not
    // follow one another).
    using Draw = std::function<QList<qint64>(const QString& table, const QString& key, int count)>;
    explicit DrawnKeys(Draw draw) : m_draw(std::move(draw)) {}

    qint64 next(const QString& table, const QString& key);

    // An insert that returns its new row's key, as the same insert naming the key itself.
    struct KeyedInsert {
        QString sql; // the insert with the key column first, in the statement's own dialect
        QString table;
        QString key;
    };
    // Null for any statement but a plain single-row insert whose server form returns its key.
    static std::optional<KeyedInsert> keyedInsertOf(const QString& sql, const QString& serverSql);

private:
    struct Block {
        QList<qint64> keys;
        qsizetype next = 0;
        int size = 0;
    };
    Draw m_draw;
    QHash<QString, Block> m_blocks; // by table
};

} // namespace brevoro::conduit
