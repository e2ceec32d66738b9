/*
 * Maps a code window's mode, row presence and search progress to the controls it shows and
 * enables, from its arguments alone, so equal input gives an equal result.
 */
#include "desktop/codes/CodeWindowModes.h"

#include "desktop/codes/CodeTableDefinition.h"

namespace brevoro {

CodeWindowControls controlsFor(const CodeWindowState& state, const CodeTableDefinition& def) {
    const bool browse = state.mode == CodeWindowMode::Browse;
    const bool waiting = state.search != CodeWindowSearch::None;
    CodeWindowControls c;
    // Hidden only while browsing an empty grid, so adding the very first row still shows the
    // frame.
    c.recordFrameVisible = !browse || state.rows;
    c.gridEnabled = browse;
    c.boxesEnabled = !browse;
    c.addVisible = browse && !waiting;
    c.deleteVisible = browse && !waiting && state.rows;
    c.editVisible = c.deleteVisible;
    c.saveVisible = !browse;
    c.cancelVisible = !browse;
    c.closeEnabled = browse;
    c.searchEnabled = browse;
    c.resetVisible = browse && state.search == CodeWindowSearch::Ran;
    // An empty sendButton leaves sendVisible at its default, false.
    if (!def.sendButton.isEmpty())
        c.sendVisible = def.sendButtonFollowsMode ? browse && state.rows : true;
    c.syncVisible = def.isFavourites() && browse;
    return c;
}

} // namespace brevoro
