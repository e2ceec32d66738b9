#pragma once
// A write the database refuses, as a locked row or a failing disk would: a trigger that aborts one kind of
// write to one table, in the dialect of the engine the tests run on (a SQLite file, or the test server).
//     for (const QString& sql : test::refusingTrigger("no_flag", "BEFORE UPDATE OF Add_To_Palm_BT ON Patient_T"))
//         connection.exec(sql);
// Each statement is one statement to run alone (SQLite's trigger body holds a semicolon).

#include "support/FixtureDb.h"

#include <QString>
#include <QStringList>

namespace brevoro::test {

// `when`: the trigger's event, "BEFORE INSERT ON T", "BEFORE UPDATE OF Column ON T", "BEFORE DELETE ON T".
inline QStringList refusingTrigger(const QString& name, const QString& when,
                                   const QString& message = QStringLiteral("refused")) {
    if (!test::onTestServer())
        return {QStringLiteral("CREATE TRIGGER %1 %2 BEGIN SELECT RAISE(ABORT, '%3'); END").arg(name, when, message)};
    return {QStringLiteral("CREATE FUNCTION %1_refuses() RETURNS trigger LANGUAGE plpgsql AS "
                           "$$BEGIN RAISE EXCEPTION '%2'; END$$")
                .arg(name, message),
            QStringLiteral("CREATE TRIGGER %1 %2 FOR EACH ROW EXECUTE FUNCTION %1_refuses()").arg(name, when)};
}

} // namespace brevoro::test
