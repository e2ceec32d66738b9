/*
 * Checks the translation between field assignments written as text and the bytes of each kind of
 * handheld record. Text goes through parseFieldValues into name and value pairs, apply merges
 * these into an existing or empty record, and describe turns the bytes back into pairs. Input that
 * cannot be stored throws an error, whereas damage found while describing is collected in a list
 * of problems.
 */
#include "handheld/palmdb/RecordKinds.h"
#include "platform/palm/PalmError.h"

#include <gtest/gtest.h>

namespace brevoro::palm {
namespace {

// Returns the first match. The marker text keeps an absent field apart from one that is present
// but empty, such as Discharge in the visit case.
QString valueOf(const FieldValues& fields, const QString& name) {
    for (const auto& [n, v] : fields)
        if (n == name)
            return v;
    return QStringLiteral("<missing>");
}

TEST(RecordKinds, EveryKindGivesBackWhatWasWritten) {
    struct Case {
        const char* kind;
        const char* database;
        QStringList assignments;
    };
    // The values include negative ids, a letter outside ASCII and an empty date, and must come
    // back in exactly the text form given here.
    const Case cases[] = {
        {"patient",
         "Patients",
         {"PatientID=-3", "PatientAccount=A-17", "LastName=Müller", "FirstName=Ann", "DOB=1950-03-14",
          "Gender=F", "Phone=555", "Allergies=Penicillin", "PCPName=Dr Who", "PCPID=9", "Checked=1",
          "VisitUniqueID=12"}},
        {"visit",
         "Visits",
         {"VisitID=0", "PatientID=4", "IsHistory=1", "HospitalAccountID=Dr Assist", "Room=12B",
          "DOA=2005-03-14", "Discharge=", "Complaint=Chest pain", "VisitNumCharges=2"}},
        {"charge",
         "Charge",
         {"ChargeID=-1", "VisitID=7", "CPT=99223", "ICD9=410.71", "ProcedureDate=2005-03-15",
          "Attending=Dr A"}},
        {"preference", "Preference", {"FieldName=LastHotSyncDate", "FieldValue=03/14/2005 9:05:00 AM"}},
        {"icd9fav", "EMIcd9_Zvek", {"MRU=3", "EM_ICD9=250.00", "EM_ICD9_Desc=Diabetes"}},
        {"cptfav", "FavCPT_Codes_Zvek", {"CPT_Num=99221", "CPT_Desc=Initial hospital care"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const RecordKind* kind = recordKind(QString::fromLatin1(c.kind));
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->databaseName(), QString::fromLatin1(c.database));
        // Compares pointers: looking up by database name must give the same object as looking up
        // by kind.
        EXPECT_EQ(recordKindForDatabase(QString::fromLatin1(c.database)), kind);
        const FieldValues assignments = parseFieldValues(c.assignments);
        QStringList problems;
        const FieldValues described = kind->describe(kind->apply({}, assignments), problems);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        // Only the assigned fields are compared; describe may return more.
        for (const auto& [name, value] : assignments)
            EXPECT_EQ(valueOf(described, name), value) << name.toStdString();
    }
}

TEST(RecordKinds, AnEmptyPatientRecordIsTwentyThreeBytes) {
    EXPECT_EQ(recordKind(QStringLiteral("patient"))->apply({}, {}).size(), 23);
}

// Notes grows from five characters to six, so the new record cannot simply be patched in place,
// and Room must still come through unchanged.
TEST(RecordKinds, AChangeKeepsTheFieldsItDoesNotName) {
    const RecordKind* visit = recordKind(QStringLiteral("visit"));
    const QByteArray before = visit->apply({}, parseFieldValues({"Room=12B", "Notes=first"}));
    QStringList problems;
    const FieldValues after =
        visit->describe(visit->apply(before, parseFieldValues({"Notes=second"})), problems);
    EXPECT_EQ(valueOf(after, QStringLiteral("Room")), QStringLiteral("12B"));
    EXPECT_EQ(valueOf(after, QStringLiteral("Notes")), QStringLiteral("second"));
}

TEST(RecordKinds, InputThatDoesNotFitIsRefusedNamingTheField) {
    struct Case {
        const char* kind;
        const char* assignment;
        const char* named;
    };
    // Covers an unknown name, text that is no number, 256 for a single byte, a date in another
    // notation, a year before 1904 where the date word begins, an unclear flag and a number beyond
    // 32 bits.
    const Case cases[] = {
        {"patient", "Nickname=Al", "Nickname"},
        {"patient", "PatientID=twelve", "PatientID"},
        {"patient", "TAG=256", "TAG"},
        {"patient", "DOB=14.03.1950", "DOB"},
        {"patient", "DOB=1850-01-01", "DOB"},
        {"visit", "IsHistory=maybe", "IsHistory"},
        {"charge", "VisitID=99999999999", "VisitID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        try {
            recordKind(QString::fromLatin1(c.kind))
                ->apply({}, parseFieldValues({QString::fromLatin1(c.assignment)}));
            ADD_FAILURE() << "accepted";
        } catch (const BrevoroError& e) {
            EXPECT_EQ(e.number(), errors::InvalidArgument);
            EXPECT_TRUE(e.description().contains(QString::fromLatin1(c.named)))
                << e.description().toStdString();
        }
    }
    // Without an equals sign the text already fails while it is being split, before a record kind
    // is involved.
    EXPECT_THROW(parseFieldValues({QStringLiteral("NoEqualsSign")}), BrevoroError);
}

TEST(RecordKinds, DatesGivenAsHandheldWords) {
    struct Case {
        const char* word;
        const char* shown;
    };
    // The top 7 bits count years from 1904, then come 4 bits of month and 5 of day. 0xFF9F holds
    // 127, 12 and 31, the last day that fits, and 0x0021 holds 0, 1 and 1, the first. Both 0 and 1
    // mean no date and are shown as empty text without a problem.
    const Case cases[] = {
        {"0xCAAE", "2005-05-14"}, {"0xFF9F", "2031-12-31"}, {"0x0021", "1904-01-01"}, {"0", ""}, {"1", ""}};
    const RecordKind* patient = recordKind(QStringLiteral("patient"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        QStringList problems;
        const FieldValues fields = patient->describe(
            patient->apply({},
                           {{QStringLiteral("DOB"), QStringLiteral("word:") + QString::fromLatin1(c.word)}}),
            problems);
        EXPECT_EQ(valueOf(fields, QStringLiteral("DOB")), QString::fromLatin1(c.shown));
        EXPECT_TRUE(problems.isEmpty());
    }
    // Month 13 of 2004: no calendar date, so no record can carry it.
    EXPECT_THROW(patient->apply({}, parseFieldValues({"DOB=word:0xC9A1"})), BrevoroError);
}

// Five bytes are fewer than the 23 of an empty patient. describe must return normally and report
// the shortage through the list, since an exception would fail this test.
TEST(RecordKinds, ADamagedRecordIsDescribedAsFarAsItReads) {
    QStringList problems;
    recordKind(QStringLiteral("patient"))->describe(QByteArray(5, '\0'), problems);
    EXPECT_FALSE(problems.isEmpty());
}

} // namespace
} // namespace brevoro::palm
