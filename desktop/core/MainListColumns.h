#pragma once

#include <QStringList>

namespace brevoro::mainlist {

// The columns of Patient_T and Visit_T that the main window's list reads: those its default layout
// shows and those its rules need (keys, row colours and hiding, the gender word, the handheld flag's
// patient type). The long texts that only the details window shows (allergies, notes, medication,
// complaint, attachment) are not read: at tens of thousands of rows they would be most of the list's
// memory. A layout file that shows another column makes the window read it too.
const QStringList& patientColumns();
const QStringList& visitColumns();

} // namespace brevoro::mainlist
