/*
 * Checks typed texts before a save and finds those that differ from the stored row, matching texts
 * to fields by position.
 */
#include "desktop/lists/ListEntryCheck.h"

namespace brevoro {

ListEntryCheck checkListEntry(const ListEditorSpec& spec, const QStringList& texts) {
    for (int i = 0; i < spec.fields.size(); ++i) {
        // A text missing from a short list reads as empty and fails like a blank box.
        if (!texts.value(i).trimmed().isEmpty())
            continue;
        const QString& message = spec.fields[i].requiredMessage;
        if (message.isEmpty())
            return {ListEntryCheck::Outcome::Silent, i, QString()};
        return {ListEntryCheck::Outcome::Refused, i, message};
    }
    return {};
}

QList<int> changedListFields(const QStringList& texts, const QVariantList& stored) {
    QList<int> changed;
    for (int i = 0; i < texts.size(); ++i)
        if (texts[i] != stored.value(i).toString())
            changed.append(i);
    return changed;
}

} // namespace brevoro
