/*
 * Turns the ids of CPT, modifier and ICD codes into their numbers or descriptions. Every public
 * getter passes its own command and column to one shared lookup, which answers from results
 * already read before it runs the command. Most failures are reported and give an empty text, but
 * an unreachable server ends the caller's step.
 */
#include "conduit/data/CodeLookups.h"

#include "common/ColumnNames.h"
#include "common/ErrorTexts.h"
#include "conduit/data/DE1.h"
#include "conduit/data/DE1CommandNames.h"

namespace brevoro::conduit {

namespace {
constexpr qint64 kBlankCodeRow = 1;
} // namespace

CodeLookups::CodeLookups(DE1& de, SyncErrorReporter report) : m_de(de), m_report(std::move(report)) {}

QString CodeLookups::lookup(const QString& function, const QString& command, const QString& column,
                            qint64 id) {
    // Id 1 stands for the blank code and is answered without a query.
    if (id == kBlankCodeRow)
        return {};
    // The command is part of the key because the same id can occur under several commands, each
    // with its own text.
    const QPair<QString, qint64> key{command, id};
    if (const auto known = m_read.constFind(key); known != m_read.cend())
        return *known;
    try {
        RecordSet& set = m_de.open(command, {id});
        if (set.eof())
            return *m_read.insert(key, QString());
        const QVariant value = set.field(column);
        if (value.isNull())
            throw errtext::invalidUseOfNull(QStringLiteral("modCodes"));
        return *m_read.insert(key, value.toString());
    } catch (const BrevoroError& error) {
        // Without the server no code can be looked up: the caller's step ends.
        if (error.number() == errnum::kServerUnreachable)
            throw;
        // Nothing is remembered on this path, so the next request for the same id runs the
        // command, and may report, again. Without a reporter the error is dropped.
        if (m_report)
            m_report(QStringLiteral("modCodes"), function, error);
        return {};
    }
}

QString CodeLookups::GetCPTNumber(qint64 cptId) {
    return lookup(QStringLiteral("GetCPTNumber"), cmd::GetCPTNumber, col::CPT_Number_NV, cptId);
}

QString CodeLookups::GetCPTDescription(qint64 cptId) {
    return lookup(QStringLiteral("GetCPTDescription"), cmd::GetCPTDesc, col::CPT_Desc_NV, cptId);
}

QString CodeLookups::GetModifierNumber(qint64 modifierId) {
    return lookup(QStringLiteral("GetModifierNumber"), cmd::GetModNumber, col::Modifier_Number_NV,
                  modifierId);
}

QString CodeLookups::GetModifierDescription(qint64 modifierId) {
    return lookup(QStringLiteral("GetModifierDescription"), cmd::GetModDesc, col::Modifier_Desc_NV,
                  modifierId);
}

QString CodeLookups::GetICDNumber(qint64 icdId) {
    return lookup(QStringLiteral("GetICDNumber"), cmd::GetICDNumber, col::ICD_Number_NV, icdId);
}

QString CodeLookups::GetICDDescription(qint64 icdId) {
    return lookup(QStringLiteral("GetICDDescription"), cmd::GetICDDesc, col::ICD_Desc_NV, icdId);
}

} // namespace brevoro::conduit
