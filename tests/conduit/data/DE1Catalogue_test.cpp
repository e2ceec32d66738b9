#include "common/Database.h"
#include "common/SqlDialect.h"
#include "conduit/data/DE1.h"

#include "support/EnginePair.h"
#include "support/FixtureDb.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QDateTime>

#include <gtest/gtest.h>

namespace brevoro::conduit {
namespace {

TEST(DE1Catalogue, HoldsEveryCommandOnceInItsOrder) {
    const QStringList expected =
        QStringLiteral(
            "InsertPatientWithDOB LookupPatient UpdatePatientWDOB InsertVisitWDOAWDischarge LookupVisitWID "
            "UpdateVisitWDOAWDischarge InsertCharge LookupCharge LookupCPT InsertCPT LookupModifier "
            "InsertModifier "
            "LookupICD9 InsertICD9 LookupChargingPhysician InsertChargingPhysician LookupPatientWID "
            "LookupVisit "
            "UpdatePatientAddToPalmFld UpdateVisitAddToPalmFldWPatientID LookupPatientWAccountID "
            "LookupEMCodesToAdd "
            "LookupEMCode InsertEMCode UpdateEMCodeTable UpdateVisitAddToPalmFld LookupPatientsToAdd "
            "LookupVisitsToAdd "
            "RemovePtAddToPalmFlags RemoveVisitAddToPalmFlags InsertPatient InsertVisitWDOA "
            "InsertVisitWDischarge "
            "InsertVisitWNoDates UpdateVisitRoom UpdatePatient UpdateVisitWDOA UpdateVisitWDischarge "
            "UpdateVisitWNoDates SetSyncNotifyBitForPC UpdateICD2ChargeT UpdateICD3ChargeT UpdateICD4ChargeT "
            "LookupChargeWID UpdateChargingPhysician LookupPatientWFNLN ActivatePatient ActivateVisit "
            "AddPatientType "
            "CheckForPatientTypeField AddAssistingPhyField CheckForAssistingField InitilizePatientType "
            "IsOmbrixVisit "
            "SetPatientType LookupVisitWPtID DeleteChargesWVisitID OMBRIX_UpdatePatient "
            "OMBRIX_UpdatePatientWDOB "
            "SetAddToPalm_Patient SetAddToPalm_Visit NumPatientsToAdd GetCPTDesc GetICDDesc GetModDesc "
            "GetCPTNumber "
            "GetICDNumber GetModNumber LookupCPTFav InsertCPTFav SetCPTFavSyncBitFalse "
            "LookupCPTFavToAddSortNumber "
            "LookupCPTFavToAddSortDesc SetEMICDSyncBitTrue LookupEMICDFavToAddSortNumber "
            "LookupEMICDFavToAddSortDesc "
            "SetEMICDSyncBitFalse SetCPTFavSyncBitTrue LookupPatientsAllActive")
            .split(u' ');
    ASSERT_EQ(expected.size(), 79);
    QStringList actual;
    for (const ConduitCommand& c : DE1::commands())
        actual.append(c.name);
    EXPECT_EQ(actual, expected);
}

// Every statement compiles against the schema it meets (the column adds against a file that still
// lacks them) and has one bound parameter per '?'.
TEST(DE1Catalogue, EveryStatementCompilesWithOneParameterPerMark) {
    const test::FixtureDb current(test::FixtureDb::SchemaOnly, true);
    const test::FixtureDb old(test::FixtureDb::SchemaOnly, false);
    // Through the data layer, so that a server compiles each statement as the layer runs it there.
    DbConnection currentDb(QStringLiteral("cat-current"));
    currentDb.open(current.path());
    DbConnection oldDb(QStringLiteral("cat-old"));
    oldDb.open(old.path());
    for (const ConduitCommand& c : DE1::commands()) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(c.sql.count(u'?'), c.params.size());
        const bool addsColumn = c.sql.startsWith(QStringLiteral("ALTER TABLE"));
        DbConnection& target = addsColumn ? oldDb : currentDb;
        QSqlQuery q(target.database());
        if (target.isServer()) {
            const dialect::ServerStatement s = dialect::toServer(c.sql);
            // A schema change cannot be prepared on a server; it is run, in a transaction left undone.
            if (s.preparable) {
                EXPECT_TRUE(q.prepare(s.sql)) << q.lastError().text().toStdString();
            } else {
                DbConnection::Transaction undone(target);
                EXPECT_NO_THROW(target.exec(c.sql));
            }
        } else {
            EXPECT_TRUE(q.prepare(c.sql)) << q.lastError().text().toStdString();
        }
        EXPECT_EQ(c.kind == CommandKind::Query, c.sql.startsWith(QStringLiteral("SELECT")));
        for (const CommandParam& p : c.params)
            if (p.type == ParamType::Day || p.type == ParamType::DateTime) {
                EXPECT_EQ(p.column == DateColumn::DateTime, p.name.endsWith(QStringLiteral("_DT")))
                    << p.name.toStdString();
            }
    }
}

// A value of the parameter's kind that meets the seeded rows (test::catalogueSeed()).
QVariant seededValue(ParamType kind) {
    switch (kind) {
    case ParamType::Integer:
        return qint64(2);
    case ParamType::YesNo:
        return true;
    case ParamType::Day:
        return QDate(2005, 3, 14);
    case ParamType::DateTime:
        return QDateTime(QDate(2005, 3, 14), QTime(9, 5));
    case ParamType::Text:
    case ParamType::Memo:
        break;
    }
    return QStringLiteral("B");
}

// What a command did, as both engines' answers compare: the rows it read, or how many rows it changed,
// or that it failed.
QStringList outcomeOf(DE1& de, const ConduitCommand& c) {
    QVariantList values;
    for (const CommandParam& p : c.params)
        values.append(p.type == ParamType::Text && test::comparedWithKey(c.sql, int(values.size()))
                          ? QVariant(QStringLiteral("2"))
                          : seededValue(p.type));
    try {
        if (c.kind == CommandKind::Action)
            return {QStringLiteral("changed %1").arg(de.execute(c.name, values))};
        RecordSet& set = de.open(c.name, values);
        QStringList rows;
        for (; !set.eof(); set.moveNext()) {
            QStringList cells;
            for (const QString& field : set.fields())
                cells.append(test::comparableCell(set.field(field)));
            rows.append(cells.join(u'|'));
        }
        set.close();
        return test::comparableRows(rows);
    } catch (const BrevoroError& e) {
        return {QStringLiteral("failed: ") + e.description()};
    }
}

// Every command runs, in the catalogue's order, on a file and on a server database that hold the same
// rows, through the conduit's own way to each engine; each reads the same rows and changes the same rows
// on both, and the tables end alike. (A schema change fails on both where what it adds is there already.)
TEST(DE1Catalogue, EveryCommandDoesTheSameOnBothEngines) {
    if (!test::onTestServer())
        GTEST_SKIP() << "needs the test server beside the file";
    const test::EnginePair pair(test::catalogueSeed());
    DE1 onFile(QStringLiteral("catalogue-file"));
    onFile.dbconnBrevoro().open(pair.file().path());
    DE1 onServer(QStringLiteral("catalogue-server"));
    onServer.dbconnBrevoro().open(pair.server().path());
    for (const ConduitCommand& c : DE1::commands()) {
        const QStringList file = outcomeOf(onFile, c);
        const QStringList server = outcomeOf(onServer, c);
        EXPECT_EQ(test::outcomeDifference(c.sql, file, server).toStdString(), "") << c.name.toStdString();
    }
    EXPECT_EQ(pair.tablesThatDiffer(), QStringList());
}

} // namespace
} // namespace brevoro::conduit
