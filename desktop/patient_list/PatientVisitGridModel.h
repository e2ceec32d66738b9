#pragma once

#include "desktop/core/PatientVisitTree.h"
#include "desktop/core/GridLayout.h"
#include "desktop/patient_list/RowAppearance.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QVector>

#include <optional>

namespace brevoro {

// The two-band grid's model over the patient/visit tree: patient rows at the top, and under each patient
// that has visits a caption row for the visit band followed by its visit rows. Each band has its own
// columns: in a patient row column i is the i-th shown column of the patient band, in a visit row the
// i-th shown column of the visit band, each band ordered and sized by its own part of the grid layout.
// The horizontal header carries the patient band's captions, the caption rows the visit band's. Rows
// take their colour from the preferences, patient rows show their gender word and visit rows the
// charging physician of their latest charge. Rows that the preferences hide (inactive ones) are left out
// of the model, a hidden patient with all its visits. Patients sort by a patient column; the visits of
// every patient sort, within their patient, by a visit column.
class PatientVisitGridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class RowKind { None, Patient, VisitCaption, Visit };
    enum Role { ColumnKeyRole = Qt::UserRole + 100, RowKindRole };

    explicit PatientVisitGridModel(QObject* parent = nullptr);

    // Binds the model to an open tree (resetting it): rows in the tree's order, unsorted.
    void bind(PatientVisitTree* tree, GridLayout layout, RowPrefs prefs,
              QHash<qint64, QString> chargingPhysicians);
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
    qint64 patientIdAt(const QModelIndex& index) const; // the row's patient (0 when none)
    std::optional<qint64> visitIdAt(const QModelIndex& index) const;
    QString columnKeyAt(const QModelIndex& index) const; // the key of the band column in that slot
    // Applies the hiding rules again after values changed in place (rows come and go; a reset).
    void applyRowRules();
    // Whether the rules hide a patient or visit of the tree.
    bool isHidden(qint64 patientId, std::optional<qint64> visitId = std::nullopt) const;
    QModelIndex patientIndex(qint64 patientId, int column = 0) const;
    QModelIndex visitIndex(qint64 visitId, int column = 0) const;
    RowAppearance appearance(const QModelIndex& index) const;
    int patientRecordCount() const; // hidden ones included

    // The cached values changed (colours, check marks): repaint every row.
    void rowsChangedInPlace();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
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
    int sourcePatientRow(const QModelIndex& index) const; // tree row of the row's patient, -1 when none
    void refreshShown();
    void sortVisitLists();
    void rebuildVisibleRows();
    bool patientHidden(int treeRow) const;
    bool visitHidden(int treeRow, int visitRow) const;
    int visitRowAt(const QModelIndex& index) const; // tree visit row of a visit row, -1 otherwise
    QVariant cellValue(int patientRow, int visitRow, const QString& key, int role) const;

    QPointer<PatientVisitTree> m_tree;
    bool m_bound = false;
    GridLayout m_layout;
    QList<GridColumn> m_shown[2];
    RowPrefs m_prefs;
    QHash<qint64, QString> m_chargingPhysicians; // by Visit_ID
    QVector<int> m_sorted;                       // every tree patient row, in the grid's sort order
    QVector<int> m_order;                        // grid row -> tree patient row (shown patients only)
    QVector<int> m_gridRowOf;                    // tree patient row -> grid row, -1 when hidden
    QVector<QVector<int>> m_visits;              // tree patient row -> its shown visits' tree rows
    struct VisitSort {
        QString key;
        Qt::SortOrder order;
    };
    std::optional<VisitSort> m_visitSort;
};

} // namespace brevoro
