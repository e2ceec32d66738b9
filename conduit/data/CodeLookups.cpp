#include "conduit/data/CodeLookups.h"

#include "conduit/data/DE1.h"

namespace brevoro::conduit {

namespace {
constexpr qint32 kInvalidUseOfNull = 94;
constexpr qint64 kBlankCodeRow = 1;
} // namespace

CodeLookups::CodeLookups(DE1& de, SyncErrorReporter report) : m_de(de), m_report(std::move(report)) {}

QString CodeLookups::lookup(const QString& function, const QString& command, const QString& column,
                            qint64 id) {
    if (id == kBlankCodeRow)
        return {};
    try {
        RecordSet& set = m_de.open(command, {id});
        if (set.eof())
            return {};
        const QVariant value = set.field(column);
        if (value.isNull())
            throw BrevoroError(kInvalidUseOfNull, QStringLiteral("Invalid use of Null"),
                               QStringLiteral("modCodes"));
        return value.toString();
    } catch (const BrevoroError& error) {
        if (m_report)
            m_report(QStringLiteral("modCodes"), function, error);
        return {};
    }
}

QString CodeLookups::GetCPTNumber(qint64 cptId) {
    return lookup(QStringLiteral("GetCPTNumber"), QStringLiteral("GetCPTNumber"),
                  QStringLiteral("CPT_Number_NV"), cptId);
}

QString CodeLookups::GetCPTDescription(qint64 cptId) {
    return lookup(QStringLiteral("GetCPTDescription"), QStringLiteral("GetCPTDesc"),
                  QStringLiteral("CPT_Desc_NV"), cptId);
}

QString CodeLookups::GetModifierNumber(qint64 modifierId) {
    return lookup(QStringLiteral("GetModifierNumber"), QStringLiteral("GetModNumber"),
                  QStringLiteral("Modifier_Number_NV"), modifierId);
}

QString CodeLookups::GetModifierDescription(qint64 modifierId) {
    return lookup(QStringLiteral("GetModifierDescription"), QStringLiteral("GetModDesc"),
                  QStringLiteral("Modifier_Desc_NV"), modifierId);
}

QString CodeLookups::GetICDNumber(qint64 icdId) {
    return lookup(QStringLiteral("GetICDNumber"), QStringLiteral("GetICDNumber"),
                  QStringLiteral("ICD_Number_NV"), icdId);
}

QString CodeLookups::GetICDDescription(qint64 icdId) {
    return lookup(QStringLiteral("GetICDDescription"), QStringLiteral("GetICDDesc"),
                  QStringLiteral("ICD_Desc_NV"), icdId);
}

} // namespace brevoro::conduit
