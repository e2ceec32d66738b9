/*
 * Turns a map of named values into the positional list that a DE1 command takes, by walking the
 * command's parameters in order and looking each one up, first as spelt and then in lower case.
 * Map entries that the command does not name are ignored, so one map can serve several commands.
 */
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
    // Names mostly come spelt as the parameters are; only a name that is not is compared without case.
    QHash<QString, QVariant> lowered;
    const auto valueOf = [&](const QString& name) -> const QVariant* {
        if (const auto exact = byName.constFind(name); exact != byName.cend())
            return &*exact;
        // Built at the first miss and reused for the rest of the call. Keys of byName that differ
        // only in case would collapse into one entry here, so they must not carry different
        // values.
        if (lowered.isEmpty())
            for (auto it = byName.cbegin(); it != byName.cend(); ++it)
                lowered.insert(it.key().toLower(), it.value());
        const auto found = lowered.constFind(name.toLower());
        return found == lowered.cend() ? nullptr : &*found;
    };
    QVariantList values;
    values.reserve(command->params.size());
    for (const CommandParam& param : command->params) {
        const QVariant* found = valueOf(param.name);
        // A null pointer means the name is absent. A null QVariant stored under the name counts as
        // a value and is passed on.
        if (!found)
            throw BrevoroError(
                errnum::kProviderUnspecified,
                QStringLiteral("No value for the parameter %1 of %2.").arg(param.name, commandName),
                QStringLiteral("brevoro_conduit"));
        values.append(*found);
    }
    return values;
}

} // namespace brevoro::conduit
