#include "desktop/app/WindowWiring.h"

#include "desktop/core/FormSlot.h"
#include "desktop/core/frmList.h"
#include "desktop/lists/frmAllergies.h"
#include "desktop/lists/frmMedications.h"

namespace brevoro {

namespace {
// Opens a list editor over the owner and releases it afterwards, also when it fails.
template <typename Editor> bool editList(QWidget* owner) {
    struct Release {
        ~Release() { FormSlot<Editor>::release(); }
    } release;
    Editor& editor = FormSlot<Editor>::get();
    editor.ShowForm(owner);
    return editor.RefreshNeeded;
}
} // namespace

void connectWindows() {
    frmList::setListEditor(frmList::Allergies, editList<frmAllergies>);
    frmList::setListEditor(frmList::Medications, editList<frmMedications>);
}

} // namespace brevoro
