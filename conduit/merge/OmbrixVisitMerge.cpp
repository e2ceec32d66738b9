#include "conduit/merge/OmbrixVisitMerge.h"

#include "conduit/data/DE1CommandNames.h"

#include "common/Error.h"
#include "conduit/data/DE1.h"
#include "conduit/merge/HandheldText.h"
#include "conduit/merge/MergeCommandValues.h"
#include "conduit/merge/MergeErrorLog.h"
#include "conduit/merge/OmbrixMergeStep.h"
#include "conduit/merge/RecordOrigin.h"
#include "conduit/merge/SentTexts.h"
#include "conduit/merge/SyncState.h"
#include "conduit/merge/VisitMergeRules.h"
#include "conduit/sync/Globals.h"

#include <optional>

namespace brevoro::conduit {

namespace {

const QString Module = QStringLiteral("OMBRIX_Visit_Fncts");

class OmbrixVisitMerge {
public:
    OmbrixVisitMerge(MergeContext& ctx, palm::PalmRecord& record)
        : m_ctx(ctx), m_record(record), m_visit(ctx.state.Visit) {}

    MergeOutcome run() {
        parse();
        if (m_visit.PatientID < 0)
            return MergeOutcome::Skipped;
        // The patient's visit, whatever the record's own visit id: a visit id of a patient without a
        // visit can only name another patient's visit, which must not be overwritten.
        if (const auto visitId = firstVisitOfPatient()) {
            m_ctx.state.VisitIDPairs.push_back({m_visit.VisitID, *visitId});
            m_visit.VisitID = *visitId;
            updateVisit();
        } else {
            addVisitToPC();
        }
        return MergeOutcome::Merged;
    }

private:
    void parse() {
        Parsed<PtVisit> parsed = PtVisit::ParseVisit(m_record.data);
        m_visit = std::move(parsed.record);
        m_visit.SetRecordInfo(m_record);
        if (!parsed.complete) {
            const RecordError failure = parsed.errors.takeLast();
            logRecordWarnings(m_ctx.system, parsed.errors);
            throw RecordOperationFailed(failure);
        }
        logRecordWarnings(m_ctx.system, parsed.errors);
    }

    // The patient's visit that the record names, when the patient has it (a visit the desktop added and
    // sent, changed on the handheld), else the patient's first visit by Visit_ID: the same one at every
    // HotSync, whatever the desktop added since.
    std::optional<qint64> firstVisitOfPatient() {
        RecordSet& rows = m_ctx.de.open(cmd::LookupVisitWPtID, {m_visit.PatientID});
        std::optional<qint64> found;
        for (; !rows.eof(); rows.moveNext()) {
            const qint64 visitId = rows.field(QStringLiteral("Visit_ID")).toLongLong();
            if (!found)
                found = visitId;
            if (visitId == m_visit.VisitID) {
                found = visitId;
                break;
            }
        }
        rows.close();
        return found;
    }

    void execute(const QString& command) {
        m_ctx.de.execute(command, commandValues(command, visitColumnValues(m_visit, m_ctx.globals.syncTime)));
    }

    // The handheld record overwrites the desktop visit; its patient, archive mark and send flag stay, and
    // so does a text the handheld gave back as the desktop's text looks there.
    void updateVisit() {
        runOmbrixStep(m_ctx.system, Module, QStringLiteral("OMBRIX_UpdateVisit"), [&] {
            RecordSet& row = m_ctx.de.open(cmd::LookupVisitWID, {m_visit.VisitID});
            const QHash<QString, QVariant> desktop = row.eof() ? QHash<QString, QVariant>{} : rowValues(row);
            row.close();
            const QString command = visitCommandVariant(m_visit).update;
            QHash<QString, QVariant> values = visitColumnValues(m_visit, m_ctx.globals.syncTime);
            sent::mergeTextsGivenBack(m_ctx, origin::Visits, values, desktop);
            m_ctx.de.execute(command, commandValues(command, values));
        });
    }

    // The new row is known by the identifier the insert gave it, so it is inserted with its real room
    // and never looked for again by a room marker.
    void addVisitToPC() {
        runOmbrixStep(m_ctx.system, Module, QStringLiteral("OMBRIX_AddVisitToPC"), [&] {
            execute(visitCommandVariant(m_visit).insert);
            const qint64 newId = m_ctx.de.identity();
            if (newId < 1)
                throw BrevoroError(errnum::kProviderUnspecified,
                                   QStringLiteral("The new visit's Visit_ID is not known."),
                                   QStringLiteral("brevoro_conduit"));
            m_ctx.state.VisitIDPairs.push_back({m_visit.VisitID, newId});
            m_visit.VisitID = newId;
            m_ctx.de.execute(cmd::ActivateVisit, {QString::number(newId)});
            m_record.data = storeBuiltRecord(m_ctx.visits, m_visit, m_visit.CreateVisitDBRecord());
        });
    }

    MergeContext& m_ctx;
    palm::PalmRecord& m_record;
    PtVisit& m_visit;
};

} // namespace

MergeOutcome OMBRIX_SyncVisit(MergeContext& ctx, palm::PalmRecord& record) {
    MergeOutcome outcome = MergeOutcome::Failed;
    try {
        outcome = OmbrixVisitMerge(ctx, record).run();
    } catch (const OmbrixStepFailed&) {
        ctx.globals.noSyncError = false;
    } catch (...) {
        logMergeError(ctx.system, Module, QStringLiteral("OMBRIX_SyncVisit"));
        ctx.globals.noSyncError = false;
    }
    for (const QString& name : {cmd::LookupVisitWPtID, cmd::LookupVisitWID})
        ctx.de.recordSet(name).close();
    return outcome;
}

} // namespace brevoro::conduit
