#pragma once

#include "common/RowReader.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

namespace brevoro {

class DbConnection;


// The hierarchical patient list (`PatientList`, `DetailsPatientList`): every patient row of Patient_T at
// the top, each with the visit rows of Visit_T that belong to it as children.
//
// Field layout, as the windows rely on it: patientFields() lists the patient columns in stored order and
// ends with one more field, the visits of the patient (named after the child set, e.g. "VisitList"), at
// visitsFieldIndex() — 15 on a current file. visitFields() lists the visit columns in stored order.
//
// As an item model: top-level rows are patients, their children are visits. Column c of a patient row is
// patient field c; column c of a visit row is visit field c (columnCount() is the larger of the two
// counts, so that one tree view can show both bands). DisplayRole gives dates as "MM/DD/YYYY" (date-times
// with their time); EditRole gives QDate / QDateTime / numbers / text; IdRole the row's own key on every
// column. The patient's visits field itself shows nothing; its EditRole is the number of visits.
//
// Values are written at once, column by column (UPDATE … SET col = ? WHERE key = ?), never as a whole row.
class PatientVisitTree : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1, // qint64: Patient_ID of a patient row, Visit_ID of a visit row
        IsVisitRole,               // bool
        PatientIdRole,             // qint64: the patient of the row (itself for a patient row)
    };

    // name: the set's name ("rsPatientList"); childName: the name of the visits field ("VisitList").
    PatientVisitTree(DbConnection& connection, QString name, QString childName, QObject* parent = nullptr);

    QString name() const { return m_name; }
    QString childName() const { return m_childName; }

    // Reads all patients and all visits (two queries) and opens the set. Throws BrevoroError on failure;
    // the set is then closed.
    void open();
    // Reads again in place: the same model object, so every bound view refreshes. Open sets only.
    void requery();
    void close();
    bool isOpen() const { return m_open; }
    int state() const { return m_open ? 1 : 0; } // 1 open, 0 closed

    // Fields.
    const QStringList& patientFields() const { return m_patientFields; } // … plus the visits field last
    const QStringList& visitFields() const { return m_visitFields; }
    int visitsFieldIndex() const { return int(m_patientFields.size()) - 1; }
    int patientFieldIndex(const QString& field) const; // -1 when unknown (case-insensitive)
    int visitFieldIndex(const QString& field) const;   // -1 when unknown (case-insensitive)

    // Rows by position.
    int patientCount() const { return int(m_patients.size()); }
    int visitCount(int patientRow) const;
    qint64 patientId(int patientRow) const;
    qint64 visitId(int patientRow, int visitRow) const;
    // Typed values (QDate / QDateTime for date columns, qint64 for numbers, QString for text; Null as is).
    QVariant patientValue(int patientRow, const QString& field) const;
    QVariant visitValue(int patientRow, int visitRow, const QString& field) const;

    // Rows by key. -1 / nullopt when the set holds no such row.
    struct VisitPosition {
        int patientRow = -1;
        int visitRow = -1;
    };
    int patientRow(qint64 patientId) const;
    std::optional<VisitPosition> visitPosition(qint64 visitId) const;
    QVariant patientValueById(qint64 patientId, const QString& field) const;
    QVariant visitValueById(qint64 visitId, const QString& field) const;

    // Model indexes by key (invalid when absent).
    QModelIndex patientIndex(qint64 patientId, int column = 0) const;
    QModelIndex visitIndex(qint64 visitId, int column = 0) const;
    bool isVisit(const QModelIndex& index) const;
    // Field by name for any index: a patient field on a patient row, a visit field on a visit row.
    QVariant value(const QModelIndex& index, const QString& field) const;

    // Writes one column of one patient / visit at once and updates the cached row. Throws BrevoroError
    // for an unknown row or column, a text longer than the column takes, or a database failure (the
    // cached row is then unchanged).
    void setPatientValue(qint64 patientId, const QString& field, const QVariant& value);
    void setVisitValue(qint64 visitId, const QString& field, const QVariant& value);

    // QAbstractItemModel.
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // EditRole writes at once (see setPatientValue); returns false on failure.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void aboutToRequery(); // before the rows go: remember the current patient / visit by its id
    void requeried();      // after open() or requery(): find it again with patientIndex / visitIndex

private:
    using Row = QVector<QVariant>;
    void read();
    void rebuildIndexes();

    DbConnection& m_connection;
    QString m_name;
    QString m_childName;
    bool m_open = false;
    QStringList m_patientFields;
    QStringList m_visitFields;
    int m_patientKey = 0; // column of Patient_ID in a patient row
    int m_visitKey = 0;   // column of Visit_ID in a visit row
    QVector<Row> m_patients;
    QVector<QVector<Row>> m_visits; // m_visits[patientRow] = that patient's visits, in the engine's order
    QHash<qint64, int> m_patientRowById;
    QHash<qint64, VisitPosition> m_visitById;
};

} // namespace brevoro
