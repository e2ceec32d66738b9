#pragma once

#include <QLine>
#include <QList>
#include <QRect>
#include <QString>

namespace brevoro {

// What sets one lookup-list editor apart from the others: its list, its text boxes, its grid columns and
// its geometry. One window class (frmListEditor) builds any of them from this description.
//
// Geometry is in twips (1/1440 inch, 15 to a pixel), as the windows were designed. Window sizes (the
// minimum, the arrangement's W and H) are outer sizes, border and title bar included.

// One text box of the record frame with its label; positions relative to the frame.
struct ListEditorField {
    QString textBoxName; // the text box's control name
    QString column;      // the result-set column it shows and edits
    QString label;
    QRect labelRect;
    QRect textRect;
    // Shown when Save finds the field empty; an empty message refuses the save without a word.
    QString requiredMessage;
};

struct ListEditorColumn {
    QString field;
    QString caption;
    int width = 0; // 0: the grid's own default width
    bool hidden = false;
};

struct ListEditorSpec {
    enum class Kind {
        Edit,    // Add, Edit, Delete, Save, Cancel, Close
        HideShow // Show, Hide, Close: only the hidden mark of a row changes
    };

    Kind kind = Kind::Edit;
    QString objectName;
    QString caption;
    QString listCommand; // its result set is the list the window shows and edits
    QString table;
    QString layoutListName; // the grid layout file is "GridLayout" + this + ".grd"

    QList<ListEditorField> fields; // in the order the boxes take the focus: the first gets it
    QList<ListEditorColumn> columns;

    // Design layout: the client area, and every control by its name (the frame's children apart).
    QSize clientSize;
    QList<std::pair<QString, QRect>> controls;
    QLine line; // Line1
    // Arrangement: minimum outer size, what the grid's height leaves of H, the right margin of the text
    // boxes and the Close button, and the grid column that takes the width the others leave (less slack).
    QSize minimumSize;
    int gridHeightAllowance = 0;
    int rightMargin = 0;
    QString stretchColumn;
    int stretchSlack = 0;

    QRect designRect(const QString& controlName) const;
};

// The six lists.
const ListEditorSpec& medicationsSpec();
const ListEditorSpec& locationsSpec();
const ListEditorSpec& visitTypesSpec();
const ListEditorSpec& allergiesSpec();
const ListEditorSpec& physiciansSpec();
const ListEditorSpec& usernamesSpec();
QList<const ListEditorSpec*> allListEditorSpecs();

} // namespace brevoro
