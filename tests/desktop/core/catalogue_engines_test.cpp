// The desktop's command catalogue means the same on a file and on a server.
#include "common/Database.h"
#include "desktop/core/deBrevoroPC.h"

#include "support/EnginePair.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace brevoro {
namespace {

// A value of the parameter's type that meets the seeded rows (test::catalogueSeed()).
QVariant seededValue(ParamType type) {
    switch (type) {
    case ParamType::Integer:
    case ParamType::Numeric:
        return qint64(2);
    case ParamType::YesNo:
        return true;
    case ParamType::Date:
        return QDate(2005, 3, 14);
    case ParamType::DateTime:
        return QDateTime(QDate(2005, 3, 14), QTime(9, 5));
    case ParamType::Text:
        break;
    }
    return QStringLiteral("B");
}

// What a statement did, as both engines' answers compare: the rows it read, or how many rows it changed,
// or that it failed.
QStringList outcomeOf(DbConnection& connection, const NamedCommand& command) {
    QVariantList values;
    for (const CommandParam& p : command.params)
        values.append(p.type == ParamType::Text && test::comparedWithKey(command.sql, int(values.size()))
                          ? QVariant(QStringLiteral("2"))
                          : seededValue(p.type));
    try {
        QSqlQuery query = connection.exec(command.sql, bindValues(command, values));
        if (!command.returnsRows)
            return {QStringLiteral("changed %1").arg(query.numRowsAffected())};
        return test::comparableRows(test::rowsRead(query));
    } catch (const BrevoroError& e) {
        return {QStringLiteral("failed: ") + e.description()};
    }
}

// Every statement of the catalogue runs, in its order, on a file and on a server database that hold the
// same rows; each reads the same rows and changes the same rows on both, and the tables end alike. (A
// schema change fails on both where what it adds is there already. A whole-table command and the
// patient/visit tree read tables as they are; their statements are the layer's own.)
TEST(DesktopCatalogue, EveryStatementDoesTheSameOnBothEngines) {
    if (!test::onTestServer())
        GTEST_SKIP() << "needs the test server beside the file";
    const test::EnginePair pair(test::catalogueSeed());
    DbConnection onFile(QStringLiteral("catalogue-file"));
    onFile.open(pair.file().path());
    DbConnection onServer(QStringLiteral("catalogue-server"));
    onServer.open(pair.server().path());
    for (const NamedCommand& command : desktopCommands()) {
        if (command.kind != CommandKind::Text)
            continue;
        const QStringList file = outcomeOf(onFile, command);
        const QStringList server = outcomeOf(onServer, command);
        EXPECT_EQ(test::outcomeDifference(command.sql, file, server).toStdString(), "")
            << command.name.toStdString();
    }
    EXPECT_EQ(pair.tablesThatDiffer(), QStringList());
}

} // namespace
} // namespace brevoro
