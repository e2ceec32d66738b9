#pragma once

namespace brevoro {

struct CodeTableDefinition;

// What a code window shows and allows in each of its states, decided without a screen; the window only
// applies the row.
enum class CodeWindowMode { Browse = 0, Edit = 1, Add = 2 };

struct CodeWindowState {
    CodeWindowMode mode = CodeWindowMode::Browse;
    bool rows = false;        // the grid shows at least one row
    bool searched = false;    // Search was pressed and no row has been clicked since
    bool searchShown = false; // the grid shows a search result rather than the year's list
};

struct CodeWindowControls {
    bool recordFrameVisible = false;
    bool gridEnabled = false;
    bool boxesEnabled = false;
    bool addVisible = false;
    bool deleteVisible = false;
    bool editVisible = false;
    bool saveVisible = false;
    bool cancelVisible = false;
    bool closeEnabled = false;
    bool searchEnabled = false; // the Search button and the search box
    bool resetVisible = false;
    bool sendVisible = false;
    bool syncVisible = false; // Sync, Un-Sync, Sync All, Sync None
};

// A search result stays on screen with its Reset button until the list is shown again; a click on one
// of its rows brings Add, Edit and Delete back. Entering a mode empties the search box (the window does
// that: it is a step, not a state).
CodeWindowControls controlsFor(const CodeWindowState& state, const CodeTableDefinition& def);

} // namespace brevoro
