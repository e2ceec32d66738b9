#pragma once

namespace brevoro {

struct CodeTableDefinition;

// What a code window shows and allows in each of its states, decided without a screen; the window only
// applies the row.
enum class CodeWindowMode { Browse = 0, Edit = 1, Add = 2 };

// How far a press of Search has gone since the window last entered a mode (a click on a row, Cancel, a
// rebinding of the list all enter browse mode afresh).
enum class CodeWindowSearch {
    None,
    Pressed, // on an empty search box: no command ran
    Ran,     // the search ran: its matches are shown
};

struct CodeWindowState {
    CodeWindowMode mode = CodeWindowMode::Browse;
    bool rows = false; // the grid shows at least one row
    CodeWindowSearch search = CodeWindowSearch::None;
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

// After a press of Search, Add, Edit and Delete wait for a click on a row; a search that ran shows Reset
// until then. The matches stay in the grid after the click, without Reset: a new search brings it back.
// Entering a mode empties the search box (the window does that: it is a step, not a state).
CodeWindowControls controlsFor(const CodeWindowState& state, const CodeTableDefinition& def);

} // namespace brevoro
