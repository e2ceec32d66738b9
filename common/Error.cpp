/*
 * Builds and extends the text a BrevoroError carries on its way up through its callers. The
 * helpers change the error in place and leave raising it again to the caller; each new description
 * passes through setDescription, which keeps the what() text in step.
 */
#include "common/Error.h"

#include <QStringList>

namespace brevoro {

BrevoroError::BrevoroError(qint32 number, QString description, QString source)
    : m_number(number), m_source(std::move(source)) {
    setDescription(std::move(description));
}

void BrevoroError::setDescription(QString description) {
    m_description = std::move(description);
    // what() hands out a pointer into this copy, so the text must live in the object; a later
    // setDescription invalidates pointers handed out before.
    m_what = m_description.toStdString();
}

QString providerErrorList(const ProviderErrors& errors) {
    QString list;
    for (const ProviderError& e : errors)
        list += QStringLiteral("ADO Error ") + QString::number(e.number) + QStringLiteral(": ") +
                e.description + kCrLf;
    return list;
}

void appendModuleSub(BrevoroError& error, const QString& module, const QString& signature) {
    error.setDescription(error.description() + kCrLf + QStringLiteral("Module: ") + module + kCrLf +
                         QStringLiteral("Sub: ") + signature + kCrLf);
}

QString wrappedDescription(const QString& header, const QString& description, qint32 number,
                           const QString& source, const ProviderErrors& providerErrors) {
    return header + kCrLf + kCrLf + description + kCrLf + QStringLiteral("(Number: ") +
           QString::number(number) + QStringLiteral(", Source: ") + source + QStringLiteral(")") + kCrLf +
           kCrLf + providerErrorList(providerErrors);
}

void wrapForMethod(BrevoroError& error, const QString& sourcePrefix, const QString& header,
                   const ProviderErrors& providerErrors, std::initializer_list<qint32> passOn,
                   std::optional<qint32> raiseWith) {
    // Order matters: the source is prefixed first, so the wrapped text quotes it in full ("A" and
    // "B" give "A.B"), and the number is replaced last, so passOn and the text still see the
    // incoming one.
    error.setSource(sourcePrefix + QStringLiteral(".") + error.source());
    bool passes = false;
    for (qint32 n : passOn)
        passes = passes || n == error.number();
    if (!passes)
        error.setDescription(
            wrappedDescription(header, error.description(), error.number(), error.source(), providerErrors));
    if (raiseWith)
        error.setNumber(*raiseWith);
}

QString signatureText(const QString& name, const QStringList& args) {
    if (args.isEmpty())
        return name;
    return name + u'(' + args.join(u',') + u')';
}

} // namespace brevoro
