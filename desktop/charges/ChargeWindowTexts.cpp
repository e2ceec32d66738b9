/*
 * Builds the visit caption, the report selection and the error texts of the charge window purely
 * from the arguments. wrapChargeError rewrites the caller's error in place and uses
 * chargeErrorText for its new description, so a failure wrapped at two levels carries the inner
 * text inside the outer one.
 */
#include "desktop/charges/ChargeWindowTexts.h"

namespace brevoro::charges {

QString visitCaption(int position, int count) {
    // Zero or a negative count gives "None", whatever the position.
    if (count <= 0)
        return QStringLiteral("None");
    return QStringLiteral("Visit %1 of %2").arg(position).arg(count);
}

QString visitReportFormula(qint64 visitId) {
    return QStringLiteral("{Visit_T.Visit_ID} = ") + QString::number(visitId);
}

QString chargeErrorText(const QString& header, const BrevoroError& error, const QString& moduleLabel,
                        const QString& procedure, const ProviderErrors& providerErrors) {
    return header + kCrLf + kCrLf + error.description() + kCrLf + QStringLiteral("(Number: ") +
           QString::number(error.number()) + QStringLiteral(", Source: ") + error.source() +
           QStringLiteral(")") + kCrLf + moduleLabel + kChargeWindowModule + QStringLiteral("\r") +
           QStringLiteral("Sub: ") + procedure + kCrLf + providerErrorList(providerErrors);
}

void wrapChargeError(BrevoroError& error, const QString& sourcePrefix, const QString& header,
                     const QString& moduleLabel, const QString& procedure,
                     const ProviderErrors& providerErrors, qint32 raiseWith) {
    error.setSource(sourcePrefix + QStringLiteral(".") + error.source());
    // The text quotes the source just prefixed and the number the error still has. Setting the
    // number any earlier would lose the original one from the message.
    error.setDescription(chargeErrorText(header, error, moduleLabel, procedure, providerErrors));
    error.setNumber(raiseWith);
}

} // namespace brevoro::charges
