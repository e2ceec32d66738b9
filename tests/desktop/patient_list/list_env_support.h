#pragma once

#include "desktop/core/CommandNames.h"
#include "desktop/core/PatientVisitTree.h"
#include "desktop/core/deBrevoroPC.h"
#include "list_fixture_support.h"

namespace brevoro::test {

// The list fixture opened through a data environment of its own, with the patient list read.
struct ListEnv {
    ListEnv() : db(makeListFixture()) {
        de.BrevoroConnPC().open(db->path());
        de.open(cmd::PatientList);
    }
    PatientVisitTree& tree() { return de.tree(cmd::PatientList); }
    QString scalar(const QString& sql) const { return db->scalar(sql); }
    // "id:flag" of a table's rows in key order, e.g. "10:0 11:1 12:0".
    QString flags(const QString& table, const QString& key, const QString& column,
                  const QString& where) const {
        return db
            ->execScalarColumn(QStringLiteral("SELECT %1 || ':' || %2 FROM %3 WHERE %4 ORDER BY %1")
                                   .arg(key, column, table, where))
            .join(u' ');
    }

    std::unique_ptr<FixtureDb> db;
    deBrevoroPC de;
};

} // namespace brevoro::test
