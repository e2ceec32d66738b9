#include "common/Database.h"
#include "common/SqlDialect.h"
#include "conduit/data/DE1.h"

#include "support/FixtureDb.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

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

} // namespace
} // namespace brevoro::conduit
