#pragma once

#include <QString>

#include <optional>

namespace brevoro {

class DbConnection;
class PatientVisitTree;

// Toggling the handheld flag (Add_To_Palm_BT) of a patient or visit of the patient list. Both ways keep,
// for every patient they touch: at most one flagged visit; a flagged visit's patient flagged; an
// unflagged patient without flagged visits; patients of type 1 and inactive rows never changed.
// Every toggle is written as one unit.
class HandheldFlag {
public:
    enum class Message { None, InactiveToPalm, InactiveToHandheld };
    struct Outcome {
        Message message = Message::None;
        bool changed = false;
        bool expandPatient = false;    // the patient was flagged and has visits: show them
        bool offerVisitNotice = false; // ... and the visit advice is due unless suppressed
        bool selectRow = false;
    };

    HandheldFlag(DbConnection& connection, PatientVisitTree& tree);

    // The button: any active row. visitId empty for a patient row.
    Outcome toggleByButton(qint64 patientId, std::optional<qint64> visitId);
    // A click in the grid. columnKey: the key of the clicked cell's column, empty when no cell was hit.
    Outcome toggleByClick(qint64 patientId, std::optional<qint64> visitId, const QString& columnKey);

    static QString messageText(Message message);

private:
    bool isOmbrixPatient(qint64 patientId) const;
    void unflagAllVisits(qint64 patientId);

    DbConnection& m_connection;
    PatientVisitTree& m_tree;
};

} // namespace brevoro
