#include "conduit/data/CodeLookups.h"

#include "de1_support.h"

#include <gtest/gtest.h>

namespace brevoro::conduit {
namespace {

struct Reported {
    QString module;
    QString procedure;
    qint32 number;
};

struct Lookups {
    Lookups()
        : codes(f.de, [this](const QString& m, const QString& p, const BrevoroError& e) {
              reported.append({m, p, e.number()});
          }) {
        f.db.exec(
            "INSERT INTO lkCPT_T (CPT_ID, CPT_Number_NV, CPT_Desc_NV) VALUES (5, '99221', 'First day'), "
            "(8, '99238', NULL);"
            "INSERT INTO lkICD_T (ICD_ID, ICD_Number_NV, ICD_Desc_NV) VALUES (7, '428.0', 'CHF');"
            "INSERT INTO lkModifier_T (Modifier_ID, Modifier_Number_NV, Modifier_Desc_NV) VALUES "
            "(2, '25', 'Separate E/M');");
    }
    test::OpenDe1 f;
    QList<Reported> reported;
    CodeLookups codes;
};

using Function = QString (CodeLookups::*)(qint64);

TEST(CodeLookups, EachFunctionReadsItsColumnAndTheBlankRowIsEmpty) {
    struct Case {
        const char* name;
        Function function;
        qint64 id;
        const char* expected;
    };
    const QList<Case> cases = {
        {"GetCPTNumber", &CodeLookups::GetCPTNumber, 5, "99221"},
        {"GetCPTDescription", &CodeLookups::GetCPTDescription, 5, "First day"},
        {"GetICDNumber", &CodeLookups::GetICDNumber, 7, "428.0"},
        {"GetICDDescription", &CodeLookups::GetICDDescription, 7, "CHF"},
        {"GetModifierNumber", &CodeLookups::GetModifierNumber, 2, "25"},
        {"GetModifierDescription", &CodeLookups::GetModifierDescription, 2, "Separate E/M"},
    };
    Lookups l;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((l.codes.*c.function)(c.id), QString::fromLatin1(c.expected));
        // Twice in a row: the second run replaces the first one's result set.
        EXPECT_EQ((l.codes.*c.function)(c.id), QString::fromLatin1(c.expected));
        EXPECT_EQ((l.codes.*c.function)(999), QString()); // no such row: empty, not an error
    }
    // The blank row never reaches the database: with the connection closed it is still just empty.
    l.f.de.dbconnBrevoro().close();
    for (const Case& c : cases)
        EXPECT_EQ((l.codes.*c.function)(1), QString());
    EXPECT_TRUE(l.reported.isEmpty());
}

TEST(CodeLookups, AFailureIsReportedUnderModCodesAndGivesEmptyText) {
    Lookups l;
    EXPECT_EQ(l.codes.GetCPTDescription(8), QString()); // a Null description
    l.f.de.dbconnBrevoro().close();
    EXPECT_EQ(l.codes.GetICDNumber(7), QString()); // a failing command
    ASSERT_EQ(l.reported.size(), 2);
    EXPECT_EQ(l.reported[0].module, "modCodes");
    EXPECT_EQ(l.reported[0].procedure, "GetCPTDescription");
    EXPECT_EQ(l.reported[0].number, 94);
    EXPECT_EQ(l.reported[1].procedure, "GetICDNumber");
    EXPECT_EQ(l.reported[1].number, errnum::kConnectionClosed);
}

TEST(CodeLookups, ACodeReadOnceIsNotAskedForAgainButAFailureIs) {
    Lookups l;
    EXPECT_EQ(l.codes.GetCPTNumber(5), "99221");
    EXPECT_EQ(l.codes.GetCPTDescription(8), QString()); // a Null description: reported
    l.f.de.dbconnBrevoro().close();
    EXPECT_EQ(l.codes.GetCPTNumber(5), "99221");        // kept: the closed connection is not asked
    EXPECT_EQ(l.codes.GetCPTDescription(5), QString()); // another column of the same row is asked
    EXPECT_EQ(l.codes.GetCPTDescription(8), QString()); // the failure is asked again
    ASSERT_EQ(l.reported.size(), 3);
    EXPECT_EQ(l.reported[1].number, errnum::kConnectionClosed);
    EXPECT_EQ(l.reported[2].procedure, "GetCPTDescription");
    EXPECT_EQ(l.reported[2].number, errnum::kConnectionClosed);
}

} // namespace
} // namespace brevoro::conduit
