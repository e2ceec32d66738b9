#pragma once

#include "common/Error.h"

#include <QString>

namespace brevoro::charges {

inline const QString kChargeWindowModule = QStringLiteral("frmCharges");
inline const QString kDeleteChargeQuestion =
    QStringLiteral("Are you sure you want to delete this Charge record?");
inline constexpr qint32 kChargesRebindError = errnum::kObjectErrorBase + 5526;

// The visit navigator's caption: "Visit 2 of 3", or "None" for a patient without visits.
QString visitCaption(int position, int count);

// The report selection of one visit's charges: "{Visit_T.Visit_ID} = 12".
QString visitReportFormula(qint64 visitId);

// The text the charge window shows or raises for a failure of one of its operations: header, CR LF
// CR LF, the error's text, CR LF "(Number: n, Source: s)" CR LF, moduleLabel "frmCharges" CR "Sub: "
// procedure CR LF, then the connection's provider errors, one line each.
QString chargeErrorText(const QString& header, const BrevoroError& error, const QString& moduleLabel,
                        const QString& procedure, const ProviderErrors& providerErrors);

// Wraps error in place for a public operation: the source gets sourcePrefix + "." in front, the text
// becomes chargeErrorText(...), and the number becomes raiseWith.
void wrapChargeError(BrevoroError& error, const QString& sourcePrefix, const QString& header,
                     const QString& moduleLabel, const QString& procedure,
                     const ProviderErrors& providerErrors, qint32 raiseWith);

inline const QString kSaveErrorHeader =
    QStringLiteral("An unexpected error occurred when saving the record:");
inline const QString kRefreshErrorHeader =
    QStringLiteral("An unexpected error occurred while refreshing the Charge data:");
inline const QString kRebindErrorHeader =
    QStringLiteral("An unexpected error occurred while rebinding the form to Charge data:");

} // namespace brevoro::charges
