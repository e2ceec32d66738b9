#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The type-ahead of the code pick lists, as a pure function so every keystroke case can be tested
// without a widget. MultiColumnCombo calls it after each change of its text (typed, picked or set by
// code) and applies the outcome with its signals blocked.
//
// While the user types, the text is completed to the first code in list order that begins with the
// typed text, and the completed part is selected so that the next character replaces it. A character
// that no code continues is dropped again, one at a time from the end, until some code begins with
// what is left (or nothing is left). Deleting, clearing or replacing the text with one that is not
// longer never searches.
namespace brevoro::typeahead {

// Kept per combo for the life of its window; a new combo starts with the default values.
struct State {
    bool skip = false;        // a completion is being applied; the next run only clears it
    int rememberedLength = 0; // trimmed length of the text after the last run
    bool operator==(const State&) const = default;
};

struct Outcome {
    bool textChanged = false; // false: leave the text and its selection as they are
    QString text;             // the text to show when textChanged
    int selectionStart = 0;
    int selectionLength = 0;
    // Row of the list that the last search stopped on: the matching row, or codes.size() when the
    // last search found nothing; -1 when no search ran.
    int searchedRow = -1;
    State state;
};

// A list's code numbers kept sorted for prefix search, so a keystroke finds its code in logarithmic time
// instead of walking or copying the list. Built once from the codes in list order; a combo builds it anew
// whenever its list is rerun or changed.
class CodeIndex {
public:
    CodeIndex() = default;
    explicit CodeIndex(QStringList codes);

    int size() const { return int(m_codes.size()); }
    const QString& code(int row) const { return m_codes.at(row); }
    // The first row in list order whose code begins with prefix, without regard to case; -1 when none.
    int firstStartingWith(const QString& prefix) const;

private:
    QStringList m_codes;                        // list order
    std::vector<std::pair<QString, int>> m_sorted; // case-folded code and its row, by code then row
    bool m_listIsSorted = true;                 // list order is the sorted order: the first match wins
};

// text: the combo's text after the change. codes: the list's code numbers in list order; listExists
// false stands for a list that was never loaded (nothing is searched, nothing remembered).
// Codes are compared literally, without regard to case.
Outcome run(const QString& text, const CodeIndex& codes, State state, bool listExists = true);
Outcome run(const QString& text, const QStringList& codes, State state, bool listExists = true);

} // namespace brevoro::typeahead
