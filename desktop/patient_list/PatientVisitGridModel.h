#pragma once

#include "desktop/core/GridLayout.h"
#include "desktop/core/PatientVisitTree.h"
#include "desktop/patient_list/ChargingPhysicians.h"
#include "desktop/patient_list/RowAppearance.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QVector>

#include <functional>
#include <optional>

namespace brevoro {

// The two-band grid's rows over the patient/visit tree, laid out flat: every shown patient row, and
// under each expanded patient that has visits a caption row for the visit band followed by its visit
// rows. The rows are one flat list (a table, not a tree), so showing or hiding every patient's visits
// costs time in proportion to the rows: a tree view's bookkeeping of expanded rows grows with their
// square. Each band has its own columns: in a patient row column i is the i-th shown column of the
// patient band, in a visit row the i-th shown column of the visit band, each band ordered and sized by
// its own part of the grid layout. The horizontal header carries the patient band's captions, the
// caption rows the visit band's. Rows take their colour from the preferences, patient rows show their
// gender word and visit rows the charging physician of their latest charge. Rows that the preferences
// hide (inactive ones) are left out, a hidden patient with all its visits. Patients sort by a patient
// column; the visits of every patient sort, within their patient, by a visit column.
//
// Changes that move rows (expand and collapse all, sorting, the hiding rules) keep the view's current
// row and selection on the same patient or visit (a visit whose patient folds goes to the patient).
class PatientVisitGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class RowKind { None, Patient, VisitCaption, Visit };
    enum Role { ColumnKeyRole = Qt::UserRole + 100, RowKindRole };

    explicit PatientVisitGridModel(QObject* parent = nullptr);

    // Binds the model to an open tree (resetting it): rows in the tree's order, unsorted, folded.
    void bind(PatientVisitTree* tree, GridLayout layout, RowPrefs prefs,
              VisitPhysicians chargingPhysicians);
    void unbind();
    PatientVisitTree* tree() const { return m_tree.data(); }
    bool isBound() const { return !m_tree.isNull() && m_bound; }

    const GridLayout& layout() const { return m_layout; }
    // The shown columns of a band (patientvisitlayout::kPatientBand or kVisitBand), in display order.
    const QList<GridColumn>& shownColumns(int band) const;
    // The user moved a column of a band: shown column `from` now stands at shown place `to`.
    void moveShownColumn(int band, int from, int to);
    // The user resized the shown column `column` of a band; the other band is not touched.
    void setColumnWidth(int band, int column, int twips);
    int columnWidth(int band, int column) const; // in twips; 0 for no such column

    RowKind rowKind(const QModelIndex& index) const;
    RowKind rowKind(int row) const;
    qint64 patientIdAt(const QModelIndex& index) const; // the row's patient (0 when none)
    std::optional<qint64> visitIdAt(const QModelIndex& index) const;
    QString columnKeyAt(const QModelIndex& index) const; // the key of the band column in that slot
    // Applies the hiding rules again after values changed in place (rows come and go).
    void applyRowRules();
    // Whether the rules hide a patient or visit of the tree.
    bool isHidden(qint64 patientId, std::optional<qint64> visitId = std::nullopt) const;
    QModelIndex patientIndex(qint64 patientId, int column = 0) const;
    // A visit's row: invalid while its patient is folded or the visit is hidden.
    QModelIndex visitIndex(qint64 visitId, int column = 0) const;
    // The caption row that leads a patient's visits: invalid while the patient is folded.
    QModelIndex captionIndex(qint64 patientId, int column = 0) const;
    RowAppearance appearance(const QModelIndex& index) const;
    int patientRecordCount() const; // hidden ones included

    // Showing and hiding a patient's visits.
    bool hasShownVisits(qint64 patientId) const;
    int shownVisitCount(qint64 patientId) const;
    bool isExpanded(qint64 patientId) const;
    void setExpanded(qint64 patientId, bool expanded);
    void expandAll();
    void collapseAll();
    QList<qint64> expandedPatients() const;
    void setExpandedPatients(const QList<qint64>& patientIds); // every other patient folds

    // The cached values changed (colours, check marks): repaint every row.
    void rowsChangedInPlace();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Sorts the patients by a shown patient column; visits keep their place under their patient.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Sorts the visits of every patient, within that patient, by a shown visit column. The order holds
    // until the next binding.
    void sortVisits(int column, Qt::SortOrder order);

signals:
    void valuesChanged();             // every row may show new values
    void bandLayoutChanged(int band); // a band's columns were moved

private:
    // One row of the grid: a patient (visit == kPatientRow), the caption row of its visits
    // (kCaptionRow), or its visit at that place among its shown visits.
    struct FlatRow {
        int patient = 0; // tree row of the patient
        int visit = 0;
    };
    static constexpr int kPatientRow = -1;
    static constexpr int kCaptionRow = -2;

    const FlatRow* rowAt(const QModelIndex& index) const;
    int sourcePatientRow(const QModelIndex& index) const; // tree row of the row's patient, -1 when none
    int visitRowAt(const QModelIndex& index) const;       // tree visit row of a visit row, -1 otherwise
    void refreshShown();
    void sortVisitLists();
    void rebuildVisibleRows();
    void rebuildFlatRows();
    void setAllExpanded(bool expanded);
    // Runs a change that moves rows, keeping every persistent index on its patient or visit.
    void changeRows(const std::function<void()>& change);
    bool patientHidden(int treeRow) const;
    bool visitHidden(int treeRow, int visitRow) const;
    QVariant cellValue(int patientRow, int visitRow, const QString& key, int role) const;

    QPointer<PatientVisitTree> m_tree;
    bool m_bound = false;
    GridLayout m_layout;
    QList<GridColumn> m_shown[2];
    RowPrefs m_prefs;
    VisitPhysicians m_chargingPhysicians;
    QVector<int> m_sorted;                       // every tree patient row, in the grid's sort order
    QVector<int> m_order;                        // shown patients (tree rows), in the grid's order
    QVector<QVector<int>> m_visits;              // tree patient row -> its shown visits' tree rows
    QVector<char> m_expanded;                    // tree patient row -> its visits are shown
    QVector<FlatRow> m_rows;                     // the grid's rows
    QVector<int> m_flatRowOf;                    // tree patient row -> its grid row, -1 when hidden
    struct VisitSort {
        QString key;
        Qt::SortOrder order;
    };
    std::optional<VisitSort> m_visitSort;
};

} // namespace brevoro
