#pragma once

#include "desktop/lists/ListEditorSpec.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace brevoro {

// Whether the texts typed into a list editor's boxes may be saved: every box needs a text that is more
// than spaces. The first empty box (in the editor's field order) decides what the user is told.
struct ListEntryCheck {
    enum class Outcome {
        Pass,
        Silent, // refused without a word; the window stays as it is
        Refused // refused with requiredMessage; the focus goes to the box at `field`
    };
    Outcome outcome = Outcome::Pass;
    int field = -1;
    QString message;
};

ListEntryCheck checkListEntry(const ListEditorSpec& spec, const QStringList& texts);

// The positions of the boxes whose text differs from the stored value (a Null reads as the empty text).
QList<int> changedListFields(const QStringList& texts, const QVariantList& stored);

} // namespace brevoro
