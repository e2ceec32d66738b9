#pragma once

#include "desktop/core/FormSlot.h"

namespace brevoro {

// Creates the program-wide window of that type, hands it to use (which shows it and reads its results),
// and releases it afterwards, also when use fails, so that the next opening starts afresh.
template <typename Form, typename Use> void openOnce(Use&& use) {
    Form& form = FormSlot<Form>::get();
    try {
        use(form);
    } catch (...) {
        FormSlot<Form>::release();
        throw;
    }
    FormSlot<Form>::release();
}

} // namespace brevoro
