#include "desktop/core/CodeTypeAhead.h"

#include <algorithm>

namespace brevoro::typeahead {

namespace {

// Folds each character as a case-insensitive comparison of two texts does, so that a folded code begins
// with a folded prefix exactly when the code begins with the prefix without regard to case.
QString folded(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (!c.isSurrogate())
            c = QChar(QChar::toCaseFolded(c.unicode()));
    return out;
}

} // namespace

CodeIndex::CodeIndex(QStringList codes) : m_codes(std::move(codes)) {
    m_sorted.reserve(m_codes.size());
    for (int row = 0; row < m_codes.size(); ++row) {
        m_sorted.emplace_back(folded(m_codes.at(row)), row);
        if (row > 0 && m_sorted[row].first < m_sorted[row - 1].first)
            m_listIsSorted = false;
    }
    if (!m_listIsSorted)
        std::sort(m_sorted.begin(), m_sorted.end());
}

int CodeIndex::firstStartingWith(const QString& prefix) const {
    const QString key = folded(prefix);
    // Every code that begins with the key sorts at or after it, and they follow one another.
    auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), key,
                               [](const std::pair<QString, int>& entry, const QString& k) { return entry.first < k; });
    if (it == m_sorted.end() || !it->first.startsWith(key))
        return -1;
    if (m_listIsSorted)
        return it->second;
    int first = it->second;
    for (; it != m_sorted.end() && it->first.startsWith(key); ++it)
        first = std::min(first, it->second);
    return first;
}

Outcome run(const QString& text, const QStringList& codes, State state, bool listExists) {
    return run(text, CodeIndex(codes), state, listExists);
}

Outcome run(const QString& text, const CodeIndex& codes, State state, bool listExists) {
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
        const int row = codes.firstStartingWith(s);
        if (row < 0) {
            out.searchedRow = codes.size();
            current = s.chopped(1);
            state.rememberedLength = int(current.size()) - 1;
            out.textChanged = true;
            out.selectionStart = int(current.size());
            out.selectionLength = 0;
            continue;
        }
        out.searchedRow = row;
        const QString& code = codes.code(row);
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
