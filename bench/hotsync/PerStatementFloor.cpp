/*
 * Times a HotSync made one record at a time: patients, then visits, then charges go in, and the
 * checked patients are then flagged, read back and marked as sent. A visit needs its patient's row
 * number and a charge its visit's, so each stage leaves its ids in a vector for the next.
 * Statements are prepared before the clock starts and their plans looked at after it stops, so the
 * seconds cover only the transaction, its commit included. Many reads have their results dropped:
 * they are run for the time they take.
 */
#include "FloorEngine.h"
#include "HotSyncFloors.h"

#include <QElapsedTimer>

#include <cstdio>
#include <map>
#include <vector>

namespace brevoro::bench {

// The database must already hold the patient, visit, charge and code tables, and work needs at
// least one CPT and one ICD number when it has patients, because numbers are picked modulo the
// list's size. plansOk is set only at the end, so a statement that throws leaves it as the caller
// had it.
double perStatementFloorSeconds(const QString& location, const HandheldWork& work, bool printPlans,
                                bool& plansOk) {
    using namespace hotsync;
    const std::unique_ptr<FloorEngine> db = floorEngine(location);
    // Must come before the statements below: preparing one that names a missing table fails.
    createHotSyncTables(*db);
    // The five values are the table's whole primary key, so at most one row answers. The engine
    // holds each statement through a pointer of its own, so these references stay good as more are
    // prepared.
    Statement& origin = db->prepare(
        {"SELECT Row_ID, Sent_Set_NV FROM HotSync_Origin_T WHERE HotSync_User_NV = ? AND Handheld_DB_NV = ? "
         "AND Handheld_Created_IN = ? AND Record_ID = ? AND Record_Key_NV = ?"});
    // Both forms overwrite a row with the same key and empty its Sent_Set_NV, which is what
    // markSentBack looks for later.
    Statement& remember = db->prepare(
        {"INSERT OR REPLACE INTO HotSync_Origin_T (HotSync_User_NV, Handheld_DB_NV, Handheld_Created_IN, "
         "Record_ID, Record_Key_NV, Row_ID, Sent_Set_NV) VALUES (?, ?, ?, ?, ?, ?, '')",
         "INSERT INTO HotSync_Origin_T (HotSync_User_NV, Handheld_DB_NV, Handheld_Created_IN, Record_ID, "
         "Record_Key_NV, Row_ID, Sent_Set_NV) VALUES (?, ?, ?, ?, ?, ?, '') ON CONFLICT (HotSync_User_NV, "
         "Handheld_DB_NV, Handheld_Created_IN, Record_ID, Record_Key_NV) DO UPDATE SET Row_ID = "
         "EXCLUDED.Row_ID, Sent_Set_NV = EXCLUDED.Sent_Set_NV"});
    Statement& byAccount = db->prepare(
        {"SELECT Patient_ID, Patient_Account_NV, Last_Update_Date_DT, Allergies_NV, DOB_SD, First_Name_NV, "
         "Gender_CH, Last_Name_NV, Phone_NV, Physician_Name_NV, Physician_ID, Add_To_Palm_BT FROM Patient_T "
         "WHERE Patient_Account_NV = ?"});
    // The server's insert() takes the new key from the first column of the result, hence
    // RETURNING; the SQLite one asks for the last rowid instead.
    Statement& insertPatient = db->prepare(
        {"INSERT INTO Patient_T (Patient_Account_NV, Last_Name_NV, First_Name_NV, Gender_CH, Phone_NV, "
         "Allergies_NV, Physician_Name_NV, Physician_ID, Last_Update_Date_DT, Charging_Physician_Name_NV) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         "INSERT INTO Patient_T (Patient_Account_NV, Last_Name_NV, First_Name_NV, Gender_CH, Phone_NV, "
         "Allergies_NV, Physician_Name_NV, Physician_ID, Last_Update_Date_DT, Charging_Physician_Name_NV) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING Patient_ID"});
    Statement& patientType = db->prepare({"UPDATE Patient_T SET Patient_Type_ID = ? WHERE Patient_ID = ?"});
    Statement& typeOf = db->prepare({"SELECT Patient_Type_ID FROM Patient_T WHERE Patient_ID = ?"});
    Statement& insertVisit = db->prepare(
        {"INSERT INTO Visit_T (Patient_ID, Referring_NV, Location_NV, Room_NV, Notes_NV, Medication_NV, "
         "Visit_Type_Desc_NV, Complaint_NV, Last_Update_Date_DT, DOA_SD, Assisting_NV) VALUES (?, ?, ?, ?, "
         "?, ?, ?, ?, ?, ?, ?)",
         "INSERT INTO Visit_T (Patient_ID, Referring_NV, Location_NV, Room_NV, Notes_NV, Medication_NV, "
         "Visit_Type_Desc_NV, Complaint_NV, Last_Update_Date_DT, DOA_SD, Assisting_NV) VALUES (?, ?, ?, ?, "
         "?, ?, ?, ?, ?, ?, ?) RETURNING Visit_ID"});
    // A number held by several rows gives the lowest id, as run() keeps the first row.
    Statement& cpt = db->prepare({"SELECT CPT_ID FROM lkCPT_T WHERE CPT_Number_NV = ? ORDER BY CPT_ID"});
    Statement& icd = db->prepare({"SELECT ICD_ID FROM lkICD_T WHERE ICD_Number_NV = ? ORDER BY ICD_ID"});
    // INDEXED BY is SQLite's own and makes preparing fail if that index cannot be used; the server
    // has no such clause and picks its plan itself.
    Statement& sameProcedure = db->prepare(
        {"SELECT Charge_ID, Visit_ID, ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID FROM Charge_T INDEXED BY "
         "Charge_T_Visit_ID WHERE Visit_ID = ? AND CPT_ID = ? AND Modifier_ID = ? AND Charging_Physician_NV "
         "= ? AND Procedure_Date_SD = ?",
         "SELECT Charge_ID, Visit_ID, ICD1_ID, ICD2_ID, ICD3_ID, ICD4_ID FROM Charge_T WHERE Visit_ID = ? "
         "AND CPT_ID = ? AND Modifier_ID = ? AND Charging_Physician_NV = ? AND Procedure_Date_SD = ?"});
    Statement& insertCharge = db->prepare(
        {"INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, Procedure_Date_SD, "
         "Charging_Physician_NV, Last_Update_Date_DT, Responsibility_NV, Attending_NV) VALUES (?, ?, ?, ?, "
         "?, ?, ?, ?, ?)",
         "INSERT INTO Charge_T (Visit_ID, CPT_ID, Modifier_ID, ICD1_ID, Procedure_Date_SD, "
         "Charging_Physician_NV, Last_Update_Date_DT, Responsibility_NV, Attending_NV) VALUES (?, ?, ?, ?, "
         "?, ?, ?, ?, ?) RETURNING Charge_ID"});
    Statement& chargingPhysician =
        db->prepare({"UPDATE Patient_T SET Charging_Physician_Name_NV = ? WHERE Patient_ID = ?"});
    Statement& flagPatient = db->prepare({"UPDATE Patient_T SET Add_To_Palm_BT = 1 WHERE Patient_ID = ?"});
    Statement& flagVisit = db->prepare({"UPDATE Visit_T SET Add_To_Palm_BT = 1 WHERE Visit_ID = ?"});
    Statement& visitsToAdd = db->prepare({"SELECT Visit_ID, Patient_ID, Complaint_NV, Discharge_SD, DOA_SD, "
                                          "Is_History_BT, Location_NV, Medication_NV, Notes_NV, "
                                          "Referring_NV, Room_NV, Visit_Type_Desc_NV, Last_Update_Date_DT, "
                                          "Assisting_NV FROM Visit_T WHERE Add_To_Palm_BT = 1 ORDER BY "
                                          "Patient_ID DESC, DOA_SD"},
                                         true);
    // The WHERE keeps rows whose flag is already 0 from being rewritten.
    Statement& clearVisits =
        db->prepare({"UPDATE Visit_T SET Add_To_Palm_BT = 0 WHERE Add_To_Palm_BT <> 0"}, true);
    Statement& patientsToAdd = db->prepare(
        {"SELECT Patient_ID, Patient_Account_NV, Last_Name_NV, First_Name_NV, DOB_SD, Gender_CH, Phone_NV, "
         "Allergies_NV, Physician_Name_NV, Physician_ID, Patient_Type_ID FROM Patient_T WHERE Add_To_Palm_BT "
         "= 1 ORDER BY Last_Name_NV, First_Name_NV"},
        true);
    Statement& clearPatients =
        db->prepare({"UPDATE Patient_T SET Add_To_Palm_BT = 0 WHERE Add_To_Palm_BT <> 0"}, true);
    Statement& chargesOfVisit = db->prepare({"SELECT Charge_ID, Visit_ID, CPT_ID, Modifier_ID, "
                                             "Procedure_Date_SD, Attending_NV, Responsibility_NV, ICD1_ID, "
                                             "ICD2_ID, ICD3_ID, ICD4_ID FROM Charge_T WHERE Visit_ID = ? "
                                             "ORDER BY Procedure_Date_SD DESC"});
    Statement& cptTexts = db->prepare({"SELECT CPT_Number_NV, CPT_Desc_NV FROM lkCPT_T WHERE CPT_ID = ?"});
    Statement& icdTexts = db->prepare({"SELECT ICD_Number_NV, ICD_Desc_NV FROM lkICD_T WHERE ICD_ID = ?"});
    // The user is the first column of the primary key, so this can be searched although the other
    // key columns are not given.
    Statement& markSentBack = db->prepare(
        {"UPDATE HotSync_Origin_T SET Sent_Set_NV = ? WHERE HotSync_User_NV = ? AND Sent_Set_NV = ''"});
    Statement& commitSet =
        db->prepare({"INSERT OR REPLACE INTO HotSync_Set_T (HotSync_User_NV, Set_Token_NV) VALUES (?, ?)",
                     "INSERT INTO HotSync_Set_T (HotSync_User_NV, Set_Token_NV) VALUES (?, ?) ON CONFLICT "
                     "(HotSync_User_NV) DO UPDATE SET Set_Token_NV = EXCLUDED.Set_Token_NV"});
    Statement& favouritesToSend = db->prepare(
        {"SELECT EM_Number_NV, EM_Desc_NV FROM lkPalmEM_T WHERE EM_Sync_BT = 1 ORDER BY EM_Number_NV"}, true);
    Statement& favouriteSent = db->prepare({"UPDATE lkPalmEM_T SET EM_Sync_BT = 0 WHERE EM_Number_NV = ?"});

    QElapsedTimer timer;
    timer.start();
    // SQLite takes the write lock here rather than at the first insert.
    db->begin();
    // run() gives 0 when no row matches, and that counts as new. The calls below make the lookup
    // for its cost and insert whatever it answers.
    const auto isNew = [&](const QByteArray& database, qint64 recordId, const QByteArray& key) {
        return origin.bind(1, User)
                   .bind(2, database)
                   .bind(3, HandheldCreated)
                   .bind(4, recordId)
                   .bind(5, key)
                   .run() == 0;
    };
    const auto rememberRow = [&](const QByteArray& database, qint64 recordId, const QByteArray& key,
                                 qint64 row) {
        remember.bind(1, User)
            .bind(2, database)
            .bind(3, HandheldCreated)
            .bind(4, recordId)
            .bind(5, key)
            .bind(6, row)
            .run();
    };
    // Counts on through all three databases rather than restarting: with 10 patients, the patients
    // take 1 to 10, the visits 11 to 50 and the charges 51 to 250.
    qint64 recordId = 0;
    std::vector<qint64> patientIds;
    for (int p = 1; p <= work.patients; ++p) {
        isNew(Patients, ++recordId, work.patientKey(p));
        byAccount.bind(1, work.account(p)).run();
        const qint64 id = insertPatient.bind(1, work.account(p))
                              .bind(2, work.lastName(p))
                              .bind(3, QByteArray("Pat"))
                              .bind(4, QByteArray("F"))
                              .bind(5, QByteArray())
                              .bind(6, QByteArray())
                              .bind(7, QByteArray())
                              .bind(8, 0)
                              .bind(9, SyncTime)
                              .bind(10, User)
                              .insert();
        rememberRow(Patients, recordId, work.patientKey(p), id);
        patientType.bind(1, 0).bind(2, id).run();
        patientIds.push_back(id);
    }
    std::vector<qint64> visitIds;
    for (int p = 1; p <= work.patients; ++p)
        for (int v = 0; v < HandheldWork::VisitsPerPatient; ++v) {
            const qint64 patient = patientIds[std::size_t(p - 1)];
            typeOf.bind(1, patient).run();
            isNew(Visits, ++recordId, work.visitKey(patient, v));
            const qint64 id = insertVisit.bind(1, patient)
                                  .bind(2, QByteArray())
                                  .bind(3, QByteArray())
                                  .bind(4, QByteArray("12"))
                                  .bind(5, QByteArray())
                                  .bind(6, QByteArray())
                                  .bind(7, QByteArray())
                                  .bind(8, QByteArray())
                                  .bind(9, SyncTime)
                                  .bind(10, work.iso(work.admission(v)))
                                  .bind(11, QByteArray())
                                  .insert();
            rememberRow(Visits, recordId, work.visitKey(patient, v), id);
            // Visits lie patient by patient, four in a row; the index sums below rely on that
            // order.
            visitIds.push_back(id);
        }
    // A code number is looked up once: the code tables cannot change inside the transaction.
    std::map<QByteArray, qint64> cptIds;
    std::map<QByteArray, qint64> icdIds;
    // Each distinct number costs one query, later uses only a map search. A number without a row
    // is remembered as 0 and not asked for again.
    const auto idOf = [](Statement& lookup, std::map<QByteArray, qint64>& known, const QByteArray& number) {
        const auto found = known.find(number);
        return found != known.end() ? found->second : known[number] = lookup.bind(1, number).run();
    };
    for (int p = 1; p <= work.patients; ++p)
        for (int v = 0; v < HandheldWork::VisitsPerPatient; ++v) {
            // For patient 3 and visit 2 this is (3 - 1) * 4 + 2 = 10, the eleventh visit inserted.
            const qint64 visit = visitIds[std::size_t((p - 1) * HandheldWork::VisitsPerPatient + v)];
            for (int c = 0; c < HandheldWork::ChargesPerVisit; ++c) {
                // Holds the visit's row number, so the same procedure on the same day in another
                // visit has another key.
                const QByteArray key = work.chargeKey(visit, p, v, c);
                isNew(Charges, ++recordId, key);
                const qint64 cptId = idOf(cpt, cptIds, work.cptOf(c));
                const qint64 icdId = idOf(icd, icdIds, work.icdOf(p, c));
                const QByteArray day = work.iso(work.procedureDay(v, c));
                // Narrowed by visit, the search has few rows to compare: the fifth charge of a
                // visit meets the four inserted just before it.
                sameProcedure.bind(1, visit)
                    .bind(2, cptId)
                    .bind(3, BlankModifier)
                    .bind(4, User)
                    .bind(5, day)
                    .run();
                const qint64 id = insertCharge.bind(1, visit)
                                      .bind(2, cptId)
                                      .bind(3, BlankModifier)
                                      .bind(4, icdId)
                                      .bind(5, day)
                                      .bind(6, User)
                                      .bind(7, SyncTime)
                                      .bind(8, QByteArray())
                                      .bind(9, QByteArray())
                                      .insert();
                rememberRow(Charges, recordId, key, id);
            }
        }
    // A pass of its own once the charges are in: one update a patient, however many charges it
    // has.
    for (const qint64 id : patientIds)
        chargingPhysician.bind(1, User).bind(2, id).run();
    // The rewrite: every checked patient goes back with its first visit, and that visit's charges.
    for (std::size_t p = 0; p < patientIds.size(); ++p) {
        flagPatient.bind(1, patientIds[p]).run();
        // p counts from 0 here, so p * 4 is the patient's first visit: the third patient has p = 2
        // and visit index 8.
        flagVisit.bind(1, visitIds[p * HandheldWork::VisitsPerPatient]).run();
    }
    // Both reads must come before the flags are cleared, or they would find no rows. They pick up
    // rows flagged before this run as well.
    visitsToAdd.run();
    patientsToAdd.run();
    clearVisits.run();
    clearPatients.run();
    for (std::size_t p = 0; p < patientIds.size(); ++p)
        chargesOfVisit.bind(1, visitIds[p * HandheldWork::VisitsPerPatient]).run();
    // Goes over the distinct codes gathered above, so a code shared by many charges has its texts
    // read once.
    for (const auto& [number, id] : cptIds)
        cptTexts.bind(1, id).run();
    for (const auto& [number, id] : icdIds)
        icdTexts.bind(1, id).run();
    // Reaches the rows remembered above, since each was stored with an empty Sent_Set_NV: 250 of
    // them for 10 patients, besides any the user had left from before.
    markSentBack.bind(1, SetToken).bind(2, User).run();
    // In the same transaction as the marks, so the token and the rows that carry it become visible
    // together.
    commitSet.bind(1, User).bind(2, SetToken).run();
    // Read while the flags are still 1; the loop below sets them to 0 one number at a time.
    favouritesToSend.run();
    for (const QString& number : work.favourites)
        favouriteSent.bind(1, number.toUtf8()).run();
    db->exec({"COMMIT"});
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (printPlans)
        std::printf("per-statement floor: statements and their plans\n");
    // Off the clock: on a server this also runs ANALYZE over the tables.
    plansOk = db->checkPlans(printPlans);
    return seconds;
}

} // namespace brevoro::bench
