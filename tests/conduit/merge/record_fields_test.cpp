// The one description of a handheld record's fields, checked against the records and the schema: a
// field that names a column its table lacks, or a member twice, would leave a value out of every use.
#include "conduit/merge/RecordFields.h"

#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <QSet>

namespace brevoro::conduit {
namespace {

using test::FixtureDb;

template <class Record> QString tableOf(const RecordFields<Record>& kind, const RecordField<Record>& field) {
    return field.table.isEmpty() ? kind.table : field.table;
}

template <class Record> bool memberFitsKind(const RecordField<Record>& field) {
    switch (field.kind) {
    case FieldKind::Number:
        return std::holds_alternative<qint64 Record::*>(field.member);
    case FieldKind::Text:
    case FieldKind::Character:
        return std::holds_alternative<QString Record::*>(field.member);
    case FieldKind::Date:
        return std::holds_alternative<PalmOSDateType Record::*>(field.member);
    case FieldKind::YesNo:
        return std::holds_alternative<bool Record::*>(field.member);
    }
    return false;
}

// Each member, column and name once, each member of the type its kind reads and writes, and every text
// named in the log.
template <class Record> void expectEachOnce(const RecordFields<Record>& kind) {
    SCOPED_TRACE(kind.table.toStdString());
    QList<typename RecordField<Record>::Member> members;
    QSet<QString> columns;
    QSet<QString> logNames;
    QSet<QString> storedNames;
    for (const RecordField<Record>& field : kind.fields) {
        SCOPED_TRACE(field.column.toStdString());
        EXPECT_TRUE(memberFitsKind(field));
        EXPECT_FALSE(members.contains(field.member));
        members.append(field.member);
        const QString column = tableOf(kind, field) + QLatin1Char('.') + field.column;
        EXPECT_FALSE(columns.contains(column));
        columns.insert(column);
        EXPECT_EQ(field.kind == FieldKind::Text, !field.logName.isEmpty());
        if (!field.logName.isEmpty()) {
            EXPECT_FALSE(logNames.contains(field.logName));
            logNames.insert(field.logName);
        }
        if (!field.storedName.isEmpty()) {
            EXPECT_FALSE(storedNames.contains(field.storedName));
            storedNames.insert(field.storedName);
        }
    }
}

TEST(RecordFields, NameEachMemberColumnAndNameOnce) {
    expectEachOnce(recordFields<PtPatient>());
    expectEachOnce(recordFields<PtVisit>());
    expectEachOnce(recordFields<PtCharge>());
}

template <class Record> void expectColumnsInSchema(const FixtureDb& db, const RecordFields<Record>& kind) {
    for (const RecordField<Record>& field : kind.fields) {
        const QString sql =
            QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(field.column, tableOf(kind, field));
        EXPECT_NO_THROW(db.rows(sql)) << sql.toStdString();
    }
}

TEST(RecordFields, NameColumnsTheSchemaHolds) {
    const FixtureDb db(FixtureDb::SchemaOnly);
    expectColumnsInSchema(db, recordFields<PtPatient>());
    expectColumnsInSchema(db, recordFields<PtVisit>());
    expectColumnsInSchema(db, recordFields<PtCharge>());
}

} // namespace
} // namespace brevoro::conduit
