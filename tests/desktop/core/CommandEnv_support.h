#pragma once

#include "desktop/core/deBrevoroPC.h"
#include "support/FixtureDb.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <string>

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

// A readable, stable test name for a command case: the command and its parameters, letters and digits
// only ("RetrievePatientIDs_a100"); an empty parameter shows as "empty".
inline std::string caseName(const char* command, const QVariantList& params) {
    std::string name = command;
    for (const QVariant& p : params) {
        std::string part;
        for (const QChar ch : p.toString())
            if (ch.isLetterOrNumber() && ch.unicode() < 128)
                part += char(ch.unicode());
        name += "_" + (part.empty() ? std::string(p.isNull() ? "null" : "empty") : part.substr(0, 24));
    }
    return name;
}
// The name generator of INSTANTIATE_TEST_SUITE_P for any case with `command` and `params`.
struct CommandCaseName {
    template <typename Info> std::string operator()(const Info& info) const {
        return caseName(info.param.command, info.param.params);
    }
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
