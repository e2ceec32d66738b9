#pragma once

#include "support/FixtureDb.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace brevoro::test {

// A database file and a database on the test server made from the same installation scripts and the
// same seed rows, for tests that run each statement on both engines and compare what each did. Only
// where the test runs against the server (onTestServer()).
class EnginePair {
public:
    explicit EnginePair(const QString& seed);

    const FixtureDb& file() const { return m_file; }
    const FixtureDb& server() const { return m_server; }

    // Each table of the schema whose rows differ between the two databases, with both sides' rows.
    QStringList tablesThatDiffer() const;

private:
    FixtureDb m_file{FixtureDb::WithCodes, true, FixtureDb::Where::File};
    FixtureDb m_server{FixtureDb::WithCodes, true};
};

// A few rows in every table the catalogues' statements read and write, some of them meeting the values
// catalogueValue() binds (the key 2, the text "B", the day 2005-03-14), some holding Null.
QString catalogueSeed();

// Empty when a statement did the same on both engines (`onFile` and `onServer` as the test noted them:
// the rows read, the rows changed, or "failed: " and why); else what differs. A schema change may fail
// (what it adds is there already), on both engines alike; any other statement must succeed.
QString outcomeDifference(const QString& sql, const QStringList& onFile, const QStringList& onServer);

// A cell as both engines' answers compare: Null as "NULL", a truth value as 1 or 0, anything else as text.
QString comparableCell(const QVariant& value);
// Rows as "a|b|c", sorted: rows that tie on a statement's ORDER BY come in an order of each engine's own
// (where Null sorts is the translation's, tested with it).
QStringList comparableRows(QStringList rows);
// Whether the statement's `marker`-th '?' (from 0) is compared with a key column ("Visit_ID = ?"): a text
// bound there is a key's number.
bool comparedWithKey(const QString& sql, int marker);
// Every row a query holds as the data layer reads it, as "a|b|c" of comparable cells.
QStringList rowsRead(QSqlQuery& query);

} // namespace brevoro::test
