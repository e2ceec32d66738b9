/*
 * Replays the reads and writes of one HotSync on a PostgreSQL server with each statement run once
 * over whole arrays, and returns the seconds from opening the transaction to its commit. Patients
 * go in first, then visits, then charges, because the ids the server gives to one level become the
 * foreign keys and record keys of the next. Parallel arrays carry the data: one position means one
 * record in every array bound to a statement. The rewrite then flags rows, reads them back and
 * clears the flags, and ends by marking the origins as sent.
 */
#include "BenchServer.h"
#include "FloorEngine.h"
#include "HotSyncFloors.h"

#include <QElapsedTimer>

#include <cstdio>
#include <map>
#include <vector>

namespace brevoro::bench {

namespace {

// A column of values for one statement, one element a record.
using Numbers = std::vector<qint64>;
using Texts = std::vector<QByteArray>;

// The handheld records of one database a statement concerns: their ids and their keys.
struct Records {
    // Element i of ids and element i of keys describe the same record, and add() is what keeps the
    // two the same length. unnest over several arrays pads the shorter ones with NULL instead of
    // failing, so a missing element would not show up as an error.
    Numbers ids;
    Texts keys;
    void add(qint64 id, const QByteArray& key) {
        ids.push_back(id);
        keys.push_back(key);
    }
};

// Keeps the order of the list and encodes each value as UTF-8, ready to be bound as one array
// parameter.
Texts textsOf(const QStringList& values) {
    Texts texts;
    for (const QString& value : values)
        texts.push_back(value.toUtf8());
    return texts;
}

// Reads column 0 of every row in the order the rows arrive. For the RETURNING statements, callers
// use position i of the result as the id of input record i, so that order matters. No rows give an
// empty vector.
Numbers numbersOf(const PgRows& rows) {
    Numbers values;
    values.reserve(std::size_t(rows.count()));
    for (int row = 0; row < rows.count(); ++row)
        values.push_back(rows.number(row, 0));
    return values;
}

// Code numbers to their rows: the first row of each number, as a look-up of one number finds it.
std::map<QByteArray, qint64> idsOf(const PgRows& rows) {
    // Column 0 must be the id and column 1 the number. emplace leaves an existing key alone, and
    // the queries sort by id, so the lowest id wins: rows (3, "A1") and (7, "a1") give one entry,
    // "a1" to 3. Keys are lower case because the queries compare as citext, which ignores case;
    // look-ups have to lower their key too.
    std::map<QByteArray, qint64> ids;
    for (int row = 0; row < rows.count(); ++row)
        ids.emplace(rows.text(row, 1).toLower(), rows.number(row, 0));
    return ids;
}

} // namespace

// Needs a database in which this work was never merged: the look-ups of earlier records are run
// for their cost, but their results decide nothing, and every record is inserted whatever they
// find. plansOk is set by the plan check at the end, after the time has been taken.
double setBasedFloorSeconds(const QString& serverUri, const HandheldWork& work, bool printPlans,
                            bool& plansOk) {
    using namespace hotsync;
    ServerEngine db(serverUri);
    // Done before the statements are prepared, since several of them name HotSync_Origin_T and
    // HotSync_Set_T, and before the clock starts, so creating the tables is not part of the
    // figure.
    createHotSyncTables(db);
    PgStatement& origins = db.prepareSet(
        "SELECT r.id, o.Row_ID, o.Sent_Set_NV FROM unnest($4::bigint[], $5::text[]) AS r(id, key) JOIN "
        "HotSync_Origin_T o ON o.HotSync_User_NV = $1 AND o.Handheld_DB_NV = $2 AND o.Handheld_Created_IN = "
        "$3 AND o.Record_ID = r.id AND o.Record_Key_NV = r.key");
    // The five conflict columns identify a record, and a known record gets its new row and an
    // empty Sent_Set_NV, which makes it unsent again. One call must not hold the same id and key
    // twice: PostgreSQL rejects an ON CONFLICT DO UPDATE that would touch a row a second time.
    PgStatement& remember = db.prepareSet(
        "INSERT INTO HotSync_Origin_T (HotSync_User_NV, Handheld_DB_NV, Handheld_Created_IN, Record_ID, "
        "Record_Key_NV, Row_ID, Sent_Set_NV) SELECT $1::text, $2::text, $3::bigint, r.id, r.key, r.row_id, "
        "'' FROM unnest($4::bigint[], $5::text[], $6::bigint[]) AS r(id, key, row_id) ON CONFLICT "
        "(HotSync_User_NV, Handheld_DB_NV, Handheld_Created_IN, Record_ID, Record_Key_NV) DO UPDATE SET "
        "Row_ID = EXCLUDED.Row_ID, Sent_Set_NV = EXCLUDED.Sent_Set_NV");
    PgStatement& byAccount = db.prepareSet(
        "SELECT Patient_ID, Patient_Account_NV, Last_Update_Date_DT, Allergies_NV, DOB_SD, First_Name_NV, "
        "Gender_CH, Last_Name_NV, Phone_NV, Physician_Name_NV, Physician_ID, Add_To_Palm_BT FROM Patient_T "
        "WHERE Patient_Account_NV = ANY($1::citext[])");
    // SELECT r.* hands over the arrays by position, so $1 to $10 must follow the order of the
    // column list. The same holds for the visit and charge inserts below.
    PgStatement& insertPatients = db.prepareSet(
        "INSERT INTO Patient_T (Patient_Account_NV, Last_Name_NV, First_Name_NV, Gender_CH, Phone_NV, "
        "Allergies_NV, Physician_Name_NV, Physician_ID, Last_Update_Date_DT, Charging_Physician_Name_NV) "
        "SELECT r.* FROM unnest($1::text[], $2::text[], $3::text[], $4::text[], $5::text[], $6::text[], "
        "$7::text[], $8::bigint[], $9::text[], $10::text[]) AS r RETURNING Patient_ID");
    PgStatement& patientTypes = db.prepareSet(
        "UPDATE Patient_T p SET Patient_Type_ID = u.type_id FROM unnest($1::bigint[], $2::bigint[]) AS "
        "u(id, type_id) WHERE p.Patient_ID = u.id");
    PgStatement& typesOf = db.prepareSet(
        "SELECT Patient_ID, Patient_Type_ID FROM Patient_T WHERE Patient_ID = ANY($1::bigint[])");
    PgStatement& insertVisits = db.prepareSet(
        "INSERT INTO Visit_T (Patient_ID, Referring_NV, Location_NV, Room_NV, Notes_NV, Medication_NV, "
        "Visit_Type_Desc_NV, Complaint_NV, Last_Update_Date_DT, DOA_SD, Assisting_NV) SELECT r.* FROM "
        "unnest($1::bigint[], $2::text[], $3::text[], $4::text[], $5::text[], $6::text[], $7::text[], "
        "$8::text[], $9::text[], $10::text[], $11::text[]) AS r RETURNING Visit_ID");
    PgStatement& cptIds = db.prepareSet(
        "SELECT CPT_ID, CPT_Number_NV FROM lkCPT_T WHERE CPT_Number_NV = ANY($1::citext[]) ORDER BY CPT_ID");
    PgStatement& icdIds = db.prepareSet(
        "SELECT ICD_ID, ICD_Number_NV FROM lkICD_T WHERE ICD_Number_NV = ANY($1::citext[]) ORDER BY ICD_ID");
    // Visit, code and day differ by charge and come as three arrays joined row by row; the
    // modifier and the physician are the same for all charges and stay single parameters.
    PgStatement& sameProcedures = db.prepareSet(
        "SELECT c.Charge_ID, c.Visit_ID, c.ICD1_ID, c.ICD2_ID, c.ICD3_ID, c.ICD4_ID FROM "
        "unnest($1::bigint[], $2::bigint[], $3::text[]) AS k(visit_id, cpt_id, day) JOIN Charge_T c ON "
        "c.Visit_ID = k.visit_id AND c.CPT_ID = k.cpt_id AND c.Procedure_Date_SD = k.day WHERE "
        "c.Modifier_ID = $4 AND c.Charging_Physician_NV = $5::citext");
    PgStatement& insertCharges = db.prepareSet(
        "INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, Procedure_Date_SD, "
        "Charging_Physician_NV, Last_Update_Date_DT, Responsibility_NV, Attending_NV) SELECT r.* FROM "
        "unnest($1::bigint[], $2::bigint[], $3::bigint[], $4::bigint[], $5::text[], $6::text[], "
        "$7::text[], $8::text[], $9::text[]) AS r RETURNING Charge_ID");
    PgStatement& chargingPhysician = db.prepareSet(
        "UPDATE Patient_T SET Charging_Physician_Name_NV = $1 WHERE Patient_ID = ANY($2::bigint[])");
    PgStatement& flagPatients =
        db.prepareSet("UPDATE Patient_T SET Add_To_Palm_BT = 1 WHERE Patient_ID = ANY($1::bigint[])");
    PgStatement& flagVisits =
        db.prepareSet("UPDATE Visit_T SET Add_To_Palm_BT = 1 WHERE Visit_ID = ANY($1::bigint[])");
    PgStatement& visitsToAdd = db.prepareSet(
        "SELECT Visit_ID, Patient_ID, Complaint_NV, Discharge_SD, DOA_SD, Is_History_BT, Location_NV, "
        "Medication_NV, Notes_NV, Referring_NV, Room_NV, Visit_Type_Desc_NV, Last_Update_Date_DT, "
        "Assisting_NV FROM Visit_T WHERE Add_To_Palm_BT = 1 ORDER BY Patient_ID DESC, DOA_SD",
        true);
    // The WHERE clause limits the update to flagged rows; without it PostgreSQL would write a new
    // version of every visit in the table. clearPatients does the same.
    PgStatement& clearVisits =
        db.prepareSet("UPDATE Visit_T SET Add_To_Palm_BT = 0 WHERE Add_To_Palm_BT <> 0", true);
    PgStatement& patientsToAdd = db.prepareSet(
        "SELECT Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV, DOB_SD, Gender_CH, Phone_NV, "
        "Allergies_NV, Physician_Name_NV, Physician_ID, Patient_Type_ID FROM Patient_T WHERE Add_To_Palm_BT "
        "= 1 ORDER BY Last_Name_NV, First_Name_NV",
        true);
    PgStatement& clearPatients =
        db.prepareSet("UPDATE Patient_T SET Add_To_Palm_BT = 0 WHERE Add_To_Palm_BT <> 0", true);
    PgStatement& chargesOfVisits =
        db.prepareSet("SELECT Charge_ID, Visit_ID, CPT_ID, Modifier_ID, Procedure_Date_SD, Attending_NV, "
                      "Responsibility_NV, ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID FROM Charge_T WHERE Visit_ID = "
                      "ANY($1::bigint[]) ORDER BY Visit_ID DESC, Procedure_Date_SD DESC");
    PgStatement& cptTexts = db.prepareSet(
        "SELECT CPT_ID, CPT_Number_NV, CPT_Desc_NV FROM lkCPT_T WHERE CPT_ID = ANY($1::bigint[])");
    PgStatement& icdTexts = db.prepareSet(
        "SELECT ICD_ID, ICD_Number_NV, ICD_Desc_NV FROM lkICD_T WHERE ICD_ID = ANY($1::bigint[])");
    // Finds its rows by the empty Sent_Set_NV that remember leaves, in all three handheld
    // databases at once, so it has to run after the last rememberRows.
    PgStatement& markSentBack = db.prepareSet(
        "UPDATE HotSync_Origin_T SET Sent_Set_NV = $1 WHERE HotSync_User_NV = $2 AND Sent_Set_NV = ''");
    PgStatement& commitSet =
        db.prepareSet("INSERT INTO HotSync_Set_T (HotSync_User_NV, Set_Token_NV) VALUES ($1, $2) ON CONFLICT "
                      "(HotSync_User_NV) DO UPDATE SET Set_Token_NV = EXCLUDED.Set_Token_NV");
    PgStatement& favouritesToSend = db.prepareSet(
        "SELECT EM_Number_NV, EM_Desc_NV FROM lkPalmEM_T WHERE EM_Sync_BT = 1 ORDER BY EM_Number_NV", true);
    PgStatement& favouritesSent =
        db.prepareSet("UPDATE lkPalmEM_T SET EM_Sync_BT = 0 WHERE EM_Number_NV = ANY($1::citext[])");

    // The clock starts after connecting and preparing, so the figure holds the running of the
    // statements and not their set-up.
    QElapsedTimer timer;
    timer.start();
    db.begin();
    // Which records were merged before, then the rows of those that were not, then where each came from.
    const auto lookUpOrigins = [&](const QByteArray& database, const Records& records) {
        origins.bind(1, User)
            .bind(2, database)
            .bind(3, HandheldCreated)
            .bind(4, records.ids)
            .bind(5, records.keys)
            .rows()
            .visitAll();
    };
    const auto rememberRows = [&](const QByteArray& database, const Records& records, const Numbers& rows) {
        remember.bind(1, User)
            .bind(2, database)
            .bind(3, HandheldCreated)
            .bind(4, records.ids)
            .bind(5, records.keys)
            .bind(6, rows)
            .run();
    };
    // n must equal the number of records in the other arrays of the same call. The numeric columns
    // use Numbers(n, value) with parentheses for the same effect; braces would make a vector of
    // two elements, n and the value.
    const auto many = [](std::size_t n, const QByteArray& value) { return Texts(n, value); };
    // Runs on through all three kinds and is raised before use, so no id repeats. With 2 patients,
    // four visits each and five charges a visit, patients get 1 to 2, visits 3 to 10 and charges
    // 11 to 50.
    qint64 recordId = 0;
    const std::size_t patients = std::size_t(work.patients);

    Records patientRecords;
    Texts accounts;
    Texts lastNames;
    for (int p = 1; p <= work.patients; ++p) {
        patientRecords.add(++recordId, work.patientKey(p));
        accounts.push_back(work.account(p));
        lastNames.push_back(work.lastName(p));
    }
    lookUpOrigins(Patients, patientRecords);
    byAccount.bind(1, accounts).rows().visitAll();
    const Numbers patientIds = numbersOf(insertPatients.bind(1, accounts)
                                             .bind(2, lastNames)
                                             .bind(3, many(patients, "Pat"))
                                             .bind(4, many(patients, "F"))
                                             .bind(5, many(patients, {}))
                                             .bind(6, many(patients, {}))
                                             .bind(7, many(patients, {}))
                                             .bind(8, Numbers(patients, 0))
                                             .bind(9, many(patients, SyncTime))
                                             .bind(10, many(patients, User))
                                             .rows());
    // Pairs patientRecords[i] with patientIds[i]; both follow p from 1 upwards.
    rememberRows(Patients, patientRecords, patientIds);
    patientTypes.bind(1, patientIds).bind(2, Numbers(patients, 0)).run();

    const std::size_t visits = std::size_t(work.visits());
    Records visitRecords;
    Numbers visitPatients;
    Texts admissions;
    for (int p = 1; p <= work.patients; ++p)
        for (int v = 0; v < HandheldWork::VisitsPerPatient; ++v) {
            // p counts from 1 and the vector from 0. The server's id is needed here because it is
            // both the visit's foreign key and part of what its record key is made from, so visits
            // cannot be built before the patients are inserted.
            const qint64 patient = patientIds[std::size_t(p - 1)];
            visitRecords.add(++recordId, work.visitKey(patient, v));
            visitPatients.push_back(patient);
            admissions.push_back(work.iso(work.admission(v)));
        }
    // visitPatients repeats each patient once per visit, but = ANY tests membership, so a patient
    // still comes back as one row.
    typesOf.bind(1, visitPatients).rows().visitAll();
    lookUpOrigins(Visits, visitRecords);
    const Numbers visitIds = numbersOf(insertVisits.bind(1, visitPatients)
                                           .bind(2, many(visits, {}))
                                           .bind(3, many(visits, {}))
                                           .bind(4, many(visits, "12"))
                                           .bind(5, many(visits, {}))
                                           .bind(6, many(visits, {}))
                                           .bind(7, many(visits, {}))
                                           .bind(8, many(visits, {}))
                                           .bind(9, many(visits, SyncTime))
                                           .bind(10, admissions)
                                           .bind(11, many(visits, {}))
                                           .rows());
    rememberRows(Visits, visitRecords, visitIds);

    // Each code number the charges name, looked up once.
    const std::map<QByteArray, qint64> cptIdOf = idsOf(cptIds.bind(1, textsOf(work.cpt)).rows());
    const std::map<QByteArray, qint64> icdIdOf = idsOf(icdIds.bind(1, textsOf(work.icd)).rows());
    const std::size_t charges = std::size_t(work.charges());
    Records chargeRecords;
    Numbers chargeVisits;
    Numbers chargeCpts;
    Numbers chargeIcds;
    Texts days;
    for (int p = 1; p <= work.patients; ++p)
        for (int v = 0; v < HandheldWork::VisitsPerPatient; ++v) {
            // Visits were inserted patient by patient, so this finds the row from the two
            // counters: with four visits a patient, p = 3 and v = 1 give (3 - 1) * 4 + 1 = 9, the
            // tenth visit.
            const qint64 visit = visitIds[std::size_t((p - 1) * HandheldWork::VisitsPerPatient + v)];
            for (int c = 0; c < HandheldWork::ChargesPerVisit; ++c) {
                chargeRecords.add(++recordId, work.chargeKey(visit, p, v, c));
                chargeVisits.push_back(visit);
                // at() throws std::out_of_range when a code is not in the look-up table, so an
                // unknown code stops the run instead of storing a charge with a wrong id.
                chargeCpts.push_back(cptIdOf.at(work.cptOf(c).toLower()));
                chargeIcds.push_back(icdIdOf.at(work.icdOf(p, c).toLower()));
                days.push_back(work.iso(work.procedureDay(v, c)));
            }
        }
    lookUpOrigins(Charges, chargeRecords);
    sameProcedures.bind(1, chargeVisits)
        .bind(2, chargeCpts)
        .bind(3, days)
        .bind(4, BlankModifier)
        .bind(5, User)
        .rows()
        .visitAll();
    const Numbers chargeIds = numbersOf(insertCharges.bind(1, chargeVisits)
                                            .bind(2, chargeCpts)
                                            .bind(3, Numbers(charges, BlankModifier))
                                            .bind(4, chargeIcds)
                                            .bind(5, days)
                                            .bind(6, many(charges, User))
                                            .bind(7, many(charges, SyncTime))
                                            .bind(8, many(charges, {}))
                                            .bind(9, many(charges, {}))
                                            .rows());
    rememberRows(Charges, chargeRecords, chargeIds);
    chargingPhysician.bind(1, User).bind(2, patientIds).run();

    // The rewrite: every checked patient goes back with its first visit, and that visit's charges.
    Numbers firstVisits;
    // p counts from 0 here, unlike the loops above: with four visits a patient, p = 2 picks
    // visitIds[8], the first visit of the third patient.
    for (std::size_t p = 0; p < patients; ++p)
        firstVisits.push_back(visitIds[p * HandheldWork::VisitsPerPatient]);
    // Flags are set first, then read, then cleared. Clearing before the two reads would leave them
    // nothing to find, and rows already flagged before this run would be read and cleared as well.
    flagPatients.bind(1, patientIds).run();
    flagVisits.bind(1, firstVisits).run();
    visitsToAdd.rows().visitAll();
    patientsToAdd.rows().visitAll();
    clearVisits.run();
    clearPatients.run();
    chargesOfVisits.bind(1, firstVisits).rows().visitAll();
    // The descriptions are fetched once per distinct code, by the ids already in the maps, and not
    // once per charge.
    Numbers cptRows;
    Numbers icdRows;
    for (const auto& [number, id] : cptIdOf)
        cptRows.push_back(id);
    for (const auto& [number, id] : icdIdOf)
        icdRows.push_back(id);
    cptTexts.bind(1, cptRows).rows().visitAll();
    icdTexts.bind(1, icdRows).rows().visitAll();
    markSentBack.bind(1, SetToken).bind(2, User).run();
    // Stores the same token that markSentBack has just put on the origins. The table keeps one row
    // a user, so a later set replaces the token.
    commitSet.bind(1, User).bind(2, SetToken).run();
    favouritesToSend.rows().visitAll();
    // Clears the flags from the list in work, not from the rows just read, so the list must name
    // the same favourites that were flagged.
    favouritesSent.bind(1, textsOf(work.favourites)).run();
    // Still inside the timed part, so the figure includes what the commit costs. The plan check
    // comes after the clock is read and adds nothing to it.
    db.exec({"COMMIT"});
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (printPlans)
        std::printf("set-based floor: statements and their plans\n");
    plansOk = db.checkPlans(printPlans);
    return seconds;
}

} // namespace brevoro::bench
