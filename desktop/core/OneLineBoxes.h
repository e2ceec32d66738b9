#pragma once

#include <QString>

// A one-line box holds one line. Qt's line edit keeps a line break that reaches it (a paste, a drop, a
// text the program sets), and the box's value would be stored with it; here every line break becomes a
// blank instead, in every line edit of the program: the windows' text boxes and the text parts of their
// combo boxes. A box with a validator of its own keeps that one, which then decides what the box takes.
//
// The rule hooks itself into the application as the QApplication is made (desktop/CMakeLists.txt links
// it into every program with these windows), so no window and no start-up has to remember it.
namespace brevoro {

// The text on one line: each line break (CR LF, CR, LF, or a Unicode line or paragraph separator) is one
// blank; cursor, a position in text, moves to the same place in what is returned.
QString onOneLine(const QString& text, int& cursor);

} // namespace brevoro
