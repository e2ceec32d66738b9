#pragma once

#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>

namespace brevoro::test {

// A data environment of its own on a fresh fixture file, seeded before it connects.
struct CommandEnv {
    CommandEnv(FixtureDb::Content content, bool upgraded, const QString& seedSql) : db(content, upgraded) {
        if (!seedSql.isEmpty())
            db.exec(seedSql);
        de.BrevoroConnPC().open(db.path());
    }
    // One field (the first when none is named) of every row the command returns, in order.
    QStringList column(const QString& command, const QVariantList& params = {}, const QString& field = {}) {
        ResultSet& set = de.run(command, params);
        QStringList out;
        for (int r = 0; r < set.recordCount(); ++r)
            out.append(field.isEmpty() ? set.value(r, 0).toString() : set.value(r, field).toString());
        set.close();
        return out;
    }
    FixtureDb db;
    deBrevoroPC de;
};

// A query command, its parameters and the first column of every row it should return.
struct QueryCase {
    const char* command;
    QVariantList params;
    QStringList expected;
};

// How often a signal was emitted.
struct SignalCount {
    template <typename Object, typename Signal> SignalCount(Object* sender, Signal signal) {
        QObject::connect(sender, signal, [this] { ++n; });
    }
    int count() const { return n; }
    int n = 0;
};

} // namespace brevoro::test
