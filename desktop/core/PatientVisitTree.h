#pragma once

#include "desktop/core/CompactRows.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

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
//
// A set may read only some columns of each table (setReadColumns): its fields stay every column of the
// table, and a column it does not read gives Null. Rows are kept compact (CompactRows), and a read drops
// the rows it replaces before it starts, so that reading again never holds two copies of the list.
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

    // The columns of each table that open() and requery() read, besides the keys (all when empty).
    // Takes effect at the next read.
    void setReadColumns(QStringList patientColumns, QStringList visitColumns);
    // Whether the set reads that column of the patient (visit == false) or visit table.
    bool readsColumn(bool visit, const QString& field) const;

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
    const QStringList& visitFields() const { return m_visits.fields; }
    int visitsFieldIndex() const { return int(m_patientFields.size()) - 1; }
    int patientFieldIndex(const QString& field) const; // -1 when unknown (case-insensitive)
    int visitFieldIndex(const QString& field) const;   // -1 when unknown (case-insensitive)

    // Rows by position.
    int patientCount() const { return m_patients.rows.rowCount(); }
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
    // One table's rows as read: its fields, which of them were read, and the rows in key order.
    struct Band {
        QStringList fields;      // every column of the table, in stored order
        std::vector<int> stored; // field index -> column of the rows, -1 when not read
        CompactRows rows;
        QVariant value(int row, int field) const;
        int keyColumn = -1; // column of the band's own key in the rows
    };
    void read();
    void readBand(Band& band, const QString& table, const QStringList& wanted, const QString& key,
                  const QStringList& alsoNeeded);
    void clearRows();
    int storedVisitRow(int patientRow, int visitRow) const; // -1 when out of range

    DbConnection& m_connection;
    QString m_name;
    QString m_childName;
    bool m_open = false;
    QStringList m_readPatientColumns; // empty: all
    QStringList m_readVisitColumns;   // empty: all
    QStringList m_patientFields;      // … and the visits field last
    Band m_patients;                  // in Patient_ID order
    Band m_visits;                    // in Visit_ID order
    int m_visitOwnerColumn = -1;      // column of Patient_ID in the visit rows
    // The visits of patient p are m_visitOrder[m_visitStart[p] .. m_visitStart[p + 1]), in key order.
    std::vector<int> m_visitStart;
    std::vector<int> m_visitOrder;
    std::vector<int> m_visitPatient; // stored visit row -> its patient row, -1 for a visit without one
    std::vector<int> m_visitPlace;   // stored visit row -> its place among its patient's visits
};

} // namespace brevoro
