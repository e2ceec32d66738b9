#include "desktop/core/CodeTypeAhead.h"

namespace brevoro::typeahead {

namespace {

int firstStartingWith(const QStringList& codes, const QString& prefix) {
    for (int row = 0; row < codes.size(); ++row)
        if (codes.at(row).startsWith(prefix, Qt::CaseInsensitive))
            return row;
    return -1;
}

} // namespace

Outcome run(const QString& text, const QStringList& codes, State state, bool listExists) {
    Outcome out;
    QString current = text;
    // Each pass is one handling of a text change; dropping a character changes the text again, which
    // is handled by the next pass, exactly as if the text had been set by the user.
    for (;;) {
        if (state.skip) {
            state.skip = false;
            break;
        }
        const QString s = current.trimmed();
        const int n = int(s.size());
        if (n == 0 || n <= state.rememberedLength) {
            state.rememberedLength = n;
            break;
        }
        if (!listExists)
            break;
        const int row = firstStartingWith(codes, s);
        if (row < 0) {
            out.searchedRow = int(codes.size());
            current = s.chopped(1);
            state.rememberedLength = int(current.size()) - 1;
            out.textChanged = true;
            out.selectionStart = int(current.size());
            out.selectionLength = 0;
            continue;
        }
        out.searchedRow = row;
        const QString& code = codes.at(row);
        state.rememberedLength = n;
        // Showing the completion changes the text once more; that change is only to be let through.
        current = code;
        out.textChanged = true;
        out.selectionStart = n;
        out.selectionLength = int(code.size()) - n;
        break;
    }
    out.text = current;
    out.state = state;
    return out;
}

} // namespace brevoro::typeahead
