#include "conduit/merge/OmbrixPatientMerge.h"

#include "conduit/data/DE1CommandNames.h"

#include "conduit/merge/RecordOrigin.h"

#include "common/Error.h"
#include "conduit/data/DE1.h"
#include "conduit/merge/HandheldText.h"
#include "conduit/merge/MergeCommandValues.h"
#include "conduit/merge/MergeErrorLog.h"
#include "conduit/merge/OmbrixMergeStep.h"
#include "conduit/merge/PatientMergeRules.h"
#include "conduit/merge/RecordFields.h"
#include "conduit/merge/SentTexts.h"
#include "conduit/merge/SyncState.h"
#include "conduit/sync/Globals.h"
#include "platform/palm/HotSyncLog.h"
#include "platform/palm/SystemAdapter.h"

#include <optional>

namespace brevoro::conduit {

namespace {

const QString Module = QStringLiteral("OMBRIX_Patient_Fncts");

// Patient_Type_ID of the Ombrix application's patients.
constexpr qint64 OmbrixPatientType = 1;

// What a lookup found of the desktop patient.
struct MatchedPatient {
    qint64 patientId = 0;
    bool addToPalm = false;
    QHash<QString, QVariant> row;
};

enum class MatchMode {
    ById,     // the record carries this patient's Patient_ID
    ByAccount // the record was matched by its account and now takes the row's Patient_ID
};

class OmbrixPatientMerge {
public:
    OmbrixPatientMerge(MergeContext& ctx, palm::PalmRecord& record)
        : m_ctx(ctx), m_record(record), m_patient(ctx.state.Patient) {}

    void run() {
        parse();
        if (m_patient.PatientID < 1) {
            if (const auto row = lookupByAccount())
                adoptAndUpdate(*row);
            else if (const auto again = recall())
                recalled(*again);
            else
                addPatientToPC();
        } else if (const auto row = lookup(cmd::LookupPatientWID, m_patient.PatientID)) {
            updatePatient(MatchMode::ById, *row);
            sendingCheck(*row);
        } else if (const auto byAccount = lookupByAccount()) {
            // The record's own id names no patient (one deleted or renumbered on the desktop): it stands
            // for the patient that holds its account, and its visits must follow it there.
            adoptAndUpdate(*byAccount);
        } else if (const auto again = recall()) {
            recalled(*again);
        } else {
            addPatientToPC();
        }
        ++m_ctx.globals.numPatientsSynced;
    }

private:
    void parse() {
        Parsed<PtPatient> parsed = PtPatient::ParsePatient(m_record.data);
        m_patient = std::move(parsed.record);
        m_patient.SetRecordInfo(m_record);
        m_ctx.state.noteAsRead(m_patient.PatientID, 0);
        if (!parsed.complete) {
            const RecordError failure = parsed.errors.takeLast();
            logRecordWarnings(m_ctx.system, parsed.errors);
            throw RecordOperationFailed(failure);
        }
        logRecordWarnings(m_ctx.system, parsed.errors);
    }

    std::optional<MatchedPatient> lookup(const QString& command, const QVariant& key) {
        RecordSet& rows = m_ctx.de.open(command, {key});
        std::optional<MatchedPatient> found;
        if (!rows.eof())
            found = MatchedPatient{rows.field(QStringLiteral("Patient_ID")).toLongLong(),
                                   rows.field(QStringLiteral("Add_To_Palm_BT")).toBool(), rowValues(rows)};
        rows.close();
        return found;
    }

    // A record without an account is never matched by account: an empty account would take any other
    // patient whose account is empty.
    std::optional<MatchedPatient> lookupByAccount() {
        if (m_patient.PatientAccount.trimmed().isEmpty())
            return std::nullopt;
        return lookup(cmd::LookupPatientWAccountID, m_patient.PatientAccount);
    }

    struct RecalledPatient {
        MatchedPatient row;
        bool sentBack = false;
    };

    // The row an earlier HotSync added for this very record: the handheld never learnt of it, or learnt
    // of it and a restored backup brought back the record as it was before.
    std::optional<RecalledPatient> recall() {
        const auto known = origin::rowOf(m_ctx, origin::Patients, m_patient.RecUniqueID, origin::keyOf(m_patient));
        if (!known)
            return std::nullopt;
        if (auto row = lookup(cmd::LookupPatientWID, known->row))
            return RecalledPatient{std::move(*row), known->sentBack};
        return std::nullopt;
    }

    // A record the handheld was given the row's identifier for is an old copy: the desktop's row, newer,
    // is not changed by it.
    void recalled(const RecalledPatient& again) {
        const MatchedPatient& row = again.row;
        m_ctx.state.PatientIDPairs.push_back({m_patient.PatientID, row.patientId});
        m_patient.PatientID = row.patientId;
        writeBack();
        if (!again.sentBack)
            updatePatient(MatchMode::ById, row);
        sendingCheck(row);
    }

    void adoptAndUpdate(const MatchedPatient& row) {
        m_ctx.state.PatientIDPairs.push_back({m_patient.PatientID, row.patientId});
        m_patient.PatientID = row.patientId;
        updatePatient(MatchMode::ByAccount, row);
        sendingCheck(row);
    }

    // The handheld's texts reach the desktop as texts: an empty field is the empty text, never Null.
    QHash<QString, QVariant> columnValues() const {
        QHash<QString, QVariant> values =
            patientColumnValues(m_patient, m_ctx.globals.syncTime, m_ctx.userInfo.hotSyncUserName());
        for (const RecordField<PtPatient>& field : recordFields<PtPatient>().fields)
            if (field.flow == FieldFlow::BothWays &&
                (field.kind == FieldKind::Text || field.kind == FieldKind::Character) &&
                field.text(m_patient).isNull())
                values.insert(field.column, QStringLiteral(""));
        return values;
    }

    // A field the handheld gave back as the desktop's text looks there keeps the desktop's text.
    void execute(const QString& command, const MatchedPatient* desktop = nullptr) {
        QHash<QString, QVariant> values = columnValues();
        if (desktop)
            sent::mergeTextsGivenBack(m_ctx, origin::Patients, values, desktop->row);
        m_ctx.de.execute(command, commandValues(command, values));
    }

    void writeBack() {
        m_record.data = storeBuiltRecord(m_ctx.patients, m_patient, m_patient.CreatePatientDBRecord());
    }

    // A record changed on the handheld gives the desktop its account, names, gender and date of birth;
    // an unchanged record matched by account takes the row's id on the handheld and gives the desktop
    // all its fields. A desktop change never overwrites the handheld record here.
    void updatePatient(MatchMode mode, const MatchedPatient& row) {
        runOmbrixStep(m_ctx.system, Module, QStringLiteral("OMBRIX_UpdatePatient"), [&] {
            const bool dob = m_patient.DOB.IsValidDate();
            if (m_patient.isChangedOnHandheld()) {
                execute(dob ? cmd::OMBRIX_UpdatePatientWDOB : cmd::OMBRIX_UpdatePatient, &row);
                return;
            }
            if (mode == MatchMode::ById)
                return;
            writeBack();
            execute(dob ? cmd::UpdatePatientWDOB : cmd::UpdatePatient, &row);
        });
    }

    // A matched patient that the desktop was about to send is on the handheld already: its send and
    // that of its visits are withdrawn.
    void sendingCheck(const MatchedPatient& row) {
        if (!row.addToPalm)
            return;
        m_ctx.de.execute(cmd::UpdatePatientAddToPalmFld, {row.patientId});
        m_ctx.de.execute(cmd::UpdateVisitAddToPalmFldWPatientID, {row.patientId});
        m_ctx.system.putLogText(patientWithdrawalLine(m_patient.FirstName, m_patient.LastName),
                                palm::activity::Warning, true, 0);
    }

    // The new row is known by the identifier the insert gave it, never looked for again by values that
    // another row may share.
    void addPatientToPC() {
        runOmbrixStep(m_ctx.system, Module, QStringLiteral("OMBRIX_AddPatientToPC"), [&] {
            execute(m_patient.DOB.IsValidDate() ? cmd::InsertPatientWithDOB : cmd::InsertPatient);
            const qint64 newId = m_ctx.de.identity();
            if (newId < 1)
                throw BrevoroError(errnum::kProviderUnspecified,
                                   QStringLiteral("The new patient's Patient_ID is not known."),
                                   QStringLiteral("brevoro_conduit"));
            origin::remember(m_ctx, origin::Patients, m_patient.RecUniqueID, origin::keyOf(m_patient), newId);
            m_ctx.state.PatientIDPairs.push_back({m_patient.PatientID, newId});
            m_patient.PatientID = newId;
            m_ctx.de.execute(cmd::SetPatientType, {OmbrixPatientType, newId});
            m_ctx.state.InsertedPatientTypes.push_back({newId, OmbrixPatientType});
            m_ctx.de.execute(cmd::ActivatePatient, {QString::number(newId)});
            writeBack();
        });
    }

    MergeContext& m_ctx;
    palm::PalmRecord& m_record;
    PtPatient& m_patient;
};

} // namespace

void OMBRIX_SyncPatient(MergeContext& ctx, palm::PalmRecord& record) {
    try {
        OmbrixPatientMerge(ctx, record).run();
    } catch (const OmbrixStepFailed&) {
        ctx.globals.noSyncError = false;
    } catch (...) {
        logMergeError(ctx.system, Module, QStringLiteral("OMBRIX_SyncPatient"));
        ctx.globals.noSyncError = false;
    }
    for (const QString& name : {cmd::LookupPatientWID, cmd::LookupPatientWAccountID})
        ctx.de.recordSet(name).close();
}

} // namespace brevoro::conduit
