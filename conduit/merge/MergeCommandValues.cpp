#include "conduit/merge/MergeCommandValues.h"

#include "common/Error.h"
#include "conduit/data/DE1.h"

namespace brevoro::conduit {

QVariantList commandValues(const QString& commandName, const QHash<QString, QVariant>& byName) {
    const ConduitCommand* command = DE1::command(commandName);
    if (!command)
        throw BrevoroError(errnum::kProviderUnspecified,
                           QStringLiteral("DE1 has no command named '%1'.").arg(commandName),
                           QStringLiteral("brevoro_conduit"));
    QHash<QString, QVariant> lowered;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        lowered.insert(it.key().toLower(), it.value());
    QVariantList values;
    values.reserve(command->params.size());
    for (const CommandParam& param : command->params) {
        const auto found = lowered.constFind(param.name.toLower());
        if (found == lowered.cend())
            throw BrevoroError(
                errnum::kProviderUnspecified,
                QStringLiteral("No value for the parameter %1 of %2.").arg(param.name, commandName),
                QStringLiteral("brevoro_conduit"));
        values.append(*found);
    }
    return values;
}

} // namespace brevoro::conduit
