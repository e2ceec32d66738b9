#include "conduit/data/DrawnKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace brevoro::conduit {
namespace {

// A sequence another PC draws from too: every draw skips one key, so the keys of a block do not follow
// one another.
struct SharedSequence {
    qint64 last = 100;
    std::vector<int> draws;
    QList<qint64> draw(int count) {
        draws.push_back(count);
        QList<qint64> keys;
        for (int i = 0; i < count; ++i) {
            last += 2;
            keys.append(last);
        }
        return keys;
    }
};

// Every key handed out is one the sequence gave, once, in its order; blocks grow from a few keys to at
// most 2,048, so what a HotSync leaves undrawn is never more than 2,047 keys.
TEST(DrawnKeys, HandsOutEachDrawnKeyOnceInGrowingBlocksOfAtMost2048) {
    SharedSequence sequence;
    DrawnKeys keys([&](const QString& table, const QString& key, int count) {
        EXPECT_EQ(table, QStringLiteral("Charge_T"));
        EXPECT_EQ(key, QStringLiteral("Charge_ID"));
        return sequence.draw(count);
    });
    qint64 expected = 100;
    for (int i = 0; i < 10000; ++i) {
        expected += 2;
        ASSERT_EQ(keys.next(QStringLiteral("Charge_T"), QStringLiteral("Charge_ID")), expected) << "key " << i;
    }
    EXPECT_EQ(sequence.draws, (std::vector<int>{16, 32, 64, 128, 256, 512, 1024, 2048, 2048, 2048, 2048}));
}

// Each table draws from its own sequence.
TEST(DrawnKeys, EachTableHasBlocksOfItsOwn) {
    SharedSequence charges;
    SharedSequence visits;
    visits.last = 5000;
    DrawnKeys keys([&](const QString& table, const QString&, int count) {
        return (table == QStringLiteral("Visit_T") ? visits : charges).draw(count);
    });
    EXPECT_EQ(keys.next(QStringLiteral("Charge_T"), QStringLiteral("Charge_ID")), 102);
    EXPECT_EQ(keys.next(QStringLiteral("Visit_T"), QStringLiteral("Visit_ID")), 5002);
    EXPECT_EQ(keys.next(QStringLiteral("Charge_T"), QStringLiteral("Charge_ID")), 104);
    EXPECT_EQ(charges.draws.size(), 1u);
    EXPECT_EQ(visits.draws.size(), 1u);
}

// Only a plain single-row insert whose server form returns its key becomes an insert naming its key.
struct InsertCase {
    const char* name;
    const char* sql;
    const char* serverSql;
    const char* keyed; // empty: not such an insert
};

class KeyedInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(KeyedInsert, NamesTheKeyFirstOrIsRefused) {
    const InsertCase& c = GetParam();
    const auto keyed = DrawnKeys::keyedInsertOf(QString::fromLatin1(c.sql), QString::fromLatin1(c.serverSql));
    if (QByteArray(c.keyed).isEmpty()) {
        EXPECT_FALSE(keyed.has_value()) << keyed->sql.toStdString();
        return;
    }
    ASSERT_TRUE(keyed.has_value());
    EXPECT_EQ(keyed->sql, QString::fromLatin1(c.keyed));
    EXPECT_EQ(keyed->table, QStringLiteral("Charge_T"));
    EXPECT_EQ(keyed->key, QStringLiteral("Charge_ID"));
}

INSTANTIATE_TEST_SUITE_P(
    Statements, KeyedInsert,
    ::testing::Values(
        InsertCase{"PlainInsert", "INSERT INTO Charge_T (Visit_ID, CPT_ID) VALUES (?, ?)",
                   "INSERT INTO Charge_T (Visit_ID, CPT_ID) VALUES (?, ?) RETURNING Charge_ID",
                   "INSERT INTO Charge_T (Charge_ID, Visit_ID, CPT_ID) VALUES (?, ?, ?)"},
        // A row that may be there already may insert nothing: a key drawn for it would name no row.
        InsertCase{"InsertIfMissing", "INSERT INTO Charge_T (Visit_ID) VALUES (?) ON CONFLICT DO NOTHING",
                   "INSERT INTO Charge_T (Visit_ID) VALUES (?) ON CONFLICT DO NOTHING RETURNING Charge_ID", ""},
        InsertCase{"NoKeyReturned", "INSERT INTO Charge_T (Visit_ID) VALUES (?)",
                   "INSERT INTO Charge_T (Visit_ID) VALUES (?)", ""},
        InsertCase{"ValueWrittenIn", "INSERT INTO Charge_T (Visit_ID, Notes_NV) VALUES (?, '')",
                   "INSERT INTO Charge_T (Visit_ID, Notes_NV) VALUES (?, '') RETURNING Charge_ID", ""},
        InsertCase{"FromSelect", "INSERT INTO Charge_T (Visit_ID) SELECT Visit_ID FROM Visit_T",
                   "INSERT INTO Charge_T (Visit_ID) SELECT Visit_ID FROM Visit_T RETURNING Charge_ID", ""}),
    [](const ::testing::TestParamInfo<InsertCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace brevoro::conduit
