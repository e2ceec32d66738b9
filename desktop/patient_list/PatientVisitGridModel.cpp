/*
 * Flattens a two-level tree of patients and visits into table rows: a patient row, then, when it
 * is expanded and has shown visits, a caption row and its visits. Data passes through stages: the
 * sorted patients and the row rules give the shown patients and their visit lists, and these with
 * the expanded flags give the flat rows. The stages are keyed by tree row, which sorting and
 * folding leave unchanged, so a change of order or visibility reruns only the later stages. Values
 * are read from the tree on demand, and both bands share one column range.
 */
#include "desktop/patient_list/PatientVisitGridModel.h"

#include "common/ColumnNames.h"
#include "desktop/core/PatientVisitTree.h"
#include "desktop/core/deBrevoroPCValues.h"
#include "desktop/patient_list/PatientVisitLayout.h"

#include <QFont>

#include <algorithm>

namespace brevoro {

namespace pvl = patientvisitlayout;

namespace {
// A column counts as yes/no by the ending of its key alone, in upper or lower case. data() then
// gives it a check state and no text.
bool isYesNoKey(const QString& key) {
    return key.endsWith(QStringLiteral("_BT"), Qt::CaseInsensitive);
}

} // namespace

PatientVisitGridModel::PatientVisitGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// Starts over with a new tree: patients in tree order, no visit sort, all collapsed. A null tree
// leaves an empty grid that still has its columns. The whole change stands inside a model reset
// because rows and columns may both differ.
void PatientVisitGridModel::bind(PatientVisitTree* tree, GridLayout layout, RowPrefs prefs,
                                 VisitPhysicians chargingPhysicians) {
    beginResetModel();
    if (m_tree)
        disconnect(m_tree, nullptr, this, nullptr);
    m_tree = tree;
    m_bound = tree != nullptr;
    m_layout = std::move(layout);
    m_prefs = prefs;
    m_chargingPhysicians = std::move(chargingPhysicians);
    m_visitSort.reset();
    // The order matters from here: the visible rows are built from m_sorted, and the flat rows
    // from the visible rows and m_expanded, so each must be filled before the next step reads it.
    refreshShown();
    const int patients = tree ? tree->patientCount() : 0;
    m_sorted.resize(patients);
    for (int i = 0; i < patients; ++i)
        m_sorted[i] = i;
    m_expanded.fill(0, patients);
    rebuildVisibleRows();
    rebuildFlatRows();
    if (tree) {
        // Values written through the tree show at once; a requery of the tree needs a new binding.
        connect(tree, &QAbstractItemModel::dataChanged, this, &PatientVisitGridModel::rowsChangedInPlace);
        // Tree row numbers are the keys of the arrays here, so the rows must go before the tree
        // replaces its data, not after.
        connect(tree, &QAbstractItemModel::modelAboutToBeReset, this, &PatientVisitGridModel::unbind);
    }
    endResetModel();
}

// Drops the rows and what is keyed by tree row, but keeps the layout and the preferences, so the
// headers still have their captions while there are no rows.
void PatientVisitGridModel::unbind() {
    beginResetModel();
    if (m_tree)
        disconnect(m_tree, nullptr, this, nullptr);
    m_tree.clear();
    m_bound = false;
    // Let go at once: the list is being read again, and the next binding reads these again too.
    m_chargingPhysicians = {};
    m_sorted.clear();
    m_order.clear();
    m_visits.clear();
    m_expanded.clear();
    m_rows.clear();
    m_flatRowOf.clear();
    endResetModel();
}

// Passes no Add_To_Palm_BT value, so whether the row is hidden rests on Inactive_BT and the
// preferences. Needs a tree; callers check for one or loop over rows that exist only with one.
bool PatientVisitGridModel::patientHidden(int treeRow) const {
    return rowAppearance(false, {}, m_tree->patientValue(treeRow, col::Inactive_BT), m_prefs).hidden;
}

bool PatientVisitGridModel::visitHidden(int treeRow, int visitRow) const {
    return rowAppearance(true, {}, m_tree->visitValue(treeRow, visitRow, col::Inactive_BT), m_prefs).hidden;
}

// Applies the row rules to the patients in m_sorted order. m_visits is indexed by tree row and
// holds tree visit rows; a hidden patient keeps an empty list. The lists start in tree order, so a
// visit sort in force has to be applied again at the end.
void PatientVisitGridModel::rebuildVisibleRows() {
    const int patients = m_tree ? m_tree->patientCount() : 0;
    m_order.clear();
    m_order.reserve(patients);
    m_visits.fill({}, patients);
    for (int treeRow : std::as_const(m_sorted)) {
        if (patientHidden(treeRow))
            continue;
        m_order.append(treeRow);
        const int count = m_tree->visitCount(treeRow);
        for (int v = 0; v < count; ++v)
            if (!visitHidden(treeRow, v))
                m_visits[treeRow].append(v);
    }
    sortVisitLists();
}

// Lays out the flat rows from m_order, m_visits and m_expanded, and notes where each patient
// landed; -1 marks a patient that is not shown. With patients A (expanded, 2 visits) and B, the
// rows are A, caption, visit 0, visit 1, B, so A stands at 0 and B at 4.
void PatientVisitGridModel::rebuildFlatRows() {
    m_flatRowOf.fill(-1, m_tree ? m_tree->patientCount() : 0);
    m_rows.clear();
    qsizetype rows = m_order.size();
    for (int treeRow : std::as_const(m_order))
        if (m_expanded[treeRow] && !m_visits[treeRow].isEmpty())
            rows += m_visits[treeRow].size() + 1;
    m_rows.reserve(rows);
    for (int treeRow : std::as_const(m_order)) {
        m_flatRowOf[treeRow] = int(m_rows.size());
        // The second field is a place in the patient's m_visits list, not a tree visit row.
        // Sorting that list therefore changes what the rows show without touching m_rows.
        m_rows.append({treeRow, kPatientRow});
        const int visits = int(m_visits[treeRow].size());
        if (!m_expanded[treeRow] || visits == 0)
            continue;
        m_rows.append({treeRow, kCaptionRow});
        for (int place = 0; place < visits; ++place)
            m_rows.append({treeRow, place});
    }
}

// Runs a change that may reorder, show or hide many rows at once, and carries the persistent
// indexes over to the new rows. The change must leave m_rows, m_flatRowOf and m_visits in step
// with each other, since the new places are worked out from them.
void PatientVisitGridModel::changeRows(const std::function<void()>& change) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index (the current row, the selection) by its patient and visit, to find it again.
    const QModelIndexList before = persistentIndexList();
    struct Identity {
        int patient = -1;
        int visit = kPatientRow; // tree visit row, or kPatientRow / kCaptionRow
    };
    QVector<Identity> identities(before.size());
    for (int i = 0; i < before.size(); ++i) {
        const FlatRow* row = rowAt(before[i]);
        if (!row)
            continue;
        identities[i].patient = row->patient;
        // The place in the list is turned into the tree visit row now, because the change may
        // reorder the list.
        identities[i].visit = row->visit >= 0 ? m_visits[row->patient][row->visit] : row->visit;
    }
    change();
    QModelIndexList after;
    after.reserve(before.size());
    for (int i = 0; i < before.size(); ++i) {
        const Identity& id = identities[i];
        const int patientRow = id.patient >= 0 ? m_flatRowOf.value(id.patient, -1) : -1;
        // The patient is no longer shown, so there is no row to move to and the index becomes
        // invalid.
        if (patientRow < 0) {
            after.append(QModelIndex());
            continue;
        }
        int row = patientRow; // a visit or caption whose patient folded stands on its patient
        if (id.visit != kPatientRow && m_expanded[id.patient] && !m_visits[id.patient].isEmpty()) {
            if (id.visit == kCaptionRow) {
                row = patientRow + 1;
            } else {
                // Takes the visit's new place, past the patient and caption rows. With the patient
                // at row 4 and its visits sorted from 7, 2, 5 to 2, 5, 7, visit 2 moves from row 4
                // + 2 + 1 = 7 to row 4 + 2 + 0 = 6. A visit that is now hidden is not found and
                // falls back to its patient.
                const qsizetype place = m_visits[id.patient].indexOf(id.visit);
                if (place >= 0)
                    row = patientRow + 2 + int(place);
            }
        }
        after.append(createIndex(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Sorts each patient's list of shown visits by the remembered column, and does nothing when no
// visit sort is set. Only the lists change here; callers must announce the change to the views.
void PatientVisitGridModel::sortVisitLists() {
    if (!m_visitSort || !m_tree)
        return;
    const QString& key = m_visitSort->key;
    const bool ascending = m_visitSort->order == Qt::AscendingOrder;
    // The charging physician is not read from the tree: it is looked up by visit id in the map
    // given to bind().
    const int field = key == pvl::kChargingPhy ? -1 : m_tree->visitFieldIndex(key);
    QVector<QVariant> values;
    for (int treeRow = 0; treeRow < m_visits.size(); ++treeRow) {
        QVector<int>& visits = m_visits[treeRow];
        if (visits.size() < 2)
            continue;
        // Indexed by tree visit row: each value is read once, not once per comparison.
        values.fill(QVariant(), m_tree->visitCount(treeRow));
        for (int v : std::as_const(visits))
            values[v] = field < 0 ? QVariant(m_chargingPhysicians.value(m_tree->visitId(treeRow, v)))
                                  : m_tree->visitValue(treeRow, v, key);
        // Descending order tests c > 0 instead of reversing the result, so visits with equal
        // values keep their order in both directions.
        std::stable_sort(visits.begin(), visits.end(), [&](int a, int b) {
            const int c = compareFieldValues(values[a], values[b]);
            return ascending ? c < 0 : c > 0;
        });
    }
}

// Tests the rules again for all patients and visits. The patient order and the expanded flags are
// left alone, so a patient that comes back stands at its sorted place, expanded as before.
void PatientVisitGridModel::applyRowRules() {
    if (!isBound())
        return;
    changeRows([this] {
        rebuildVisibleRows();
        rebuildFlatRows();
    });
}

// Says whether the row rules hide a record, not whether it has a row now: a visit of a collapsed
// patient is not hidden. Unknown ids and an unbound model count as hidden. When a visit is given,
// its patient comes from the tree and patientId is not used.
bool PatientVisitGridModel::isHidden(qint64 patientId, std::optional<qint64> visitId) const {
    if (!isBound())
        return true;
    if (visitId) {
        const auto pos = m_tree->visitPosition(*visitId);
        return !pos || patientHidden(pos->patientRow) || visitHidden(pos->patientRow, pos->visitRow);
    }
    const int row = m_tree->patientRow(patientId);
    return row < 0 || patientHidden(row);
}

// --- showing and hiding visits -------------------------------------------------------------------------

bool PatientVisitGridModel::hasShownVisits(qint64 patientId) const {
    return shownVisitCount(patientId) > 0;
}

// Counts the visits that pass the row rules, whether or not the patient is expanded. Unknown and
// hidden patients give 0.
int PatientVisitGridModel::shownVisitCount(qint64 patientId) const {
    if (!isBound())
        return 0;
    const int treeRow = m_tree->patientRow(patientId);
    return treeRow < 0 || m_flatRowOf[treeRow] < 0 ? 0 : int(m_visits[treeRow].size());
}

// True only when the visits really stand in the grid: a flag set on a patient without shown visits
// does not count. visitIndex() and captionIndex() rely on this before they add offsets to the
// patient's row.
bool PatientVisitGridModel::isExpanded(qint64 patientId) const {
    if (!isBound())
        return false;
    const int treeRow = m_tree->patientRow(patientId);
    return treeRow >= 0 && m_flatRowOf[treeRow] >= 0 && m_expanded[treeRow] && !m_visits[treeRow].isEmpty();
}

// Inserts or removes just this patient's rows instead of going through changeRows(). Persistent
// indexes on removed rows thus become invalid here, while collapseAll() moves them to the patient.
void PatientVisitGridModel::setExpanded(qint64 patientId, bool expanded) {
    if (!isBound())
        return;
    const int treeRow = m_tree->patientRow(patientId);
    if (treeRow < 0 || m_flatRowOf[treeRow] < 0)
        return;
    const bool shownNow = m_expanded[treeRow] && !m_visits[treeRow].isEmpty();
    // The flag is kept even when there are no visits to show, so visits that a later rule change
    // brings in appear expanded.
    m_expanded[treeRow] = expanded;
    const int visits = int(m_visits[treeRow].size());
    if (visits == 0 || shownNow == expanded)
        return;
    // One patient's rows come or go: the rows below move by as many.
    const int first = m_flatRowOf[treeRow] + 1;
    // One more than the visits, for the caption. A patient at row 3 with 2 visits gains or loses
    // rows 4 to 6, and the patients below move by 3.
    const int count = visits + 1;
    if (expanded) {
        beginInsertRows({}, first, first + count - 1);
        QVector<FlatRow> inserted;
        inserted.reserve(count);
        inserted.append({treeRow, kCaptionRow});
        for (int place = 0; place < visits; ++place)
            inserted.append({treeRow, place});
        // Makes the room in one step and then fills it, so the rows below are moved once and not
        // once per visit.
        m_rows.insert(first, count, FlatRow{});
        std::copy(inserted.cbegin(), inserted.cend(), m_rows.begin() + first);
    } else {
        beginRemoveRows({}, first, first + count - 1);
        m_rows.remove(first, count);
    }
    // m_flatRowOf must be right again before the end call, because views may ask for indexes as
    // soon as they are told of the change.
    const int shift = expanded ? count : -count;
    for (int row = first + (expanded ? count : 0); row < m_rows.size(); ++row)
        if (m_rows[row].visit == kPatientRow)
            m_flatRowOf[m_rows[row].patient] += shift;
    if (expanded)
        endInsertRows();
    else
        endRemoveRows();
}

void PatientVisitGridModel::expandAll() {
    setAllExpanded(true);
}

void PatientVisitGridModel::collapseAll() {
    setAllExpanded(false);
}

// Sets the flag for hidden patients and for those without visits too, then builds the rows once,
// which avoids a separate insert or remove for each patient.
void PatientVisitGridModel::setAllExpanded(bool expanded) {
    if (!isBound())
        return;
    changeRows([this, expanded] {
        m_expanded.fill(expanded ? 1 : 0);
        rebuildFlatRows();
    });
}

// Lists patients in grid order by their flag, so one that is expanded but has no shown visits is
// included. Hidden patients are left out.
QList<qint64> PatientVisitGridModel::expandedPatients() const {
    QList<qint64> ids;
    for (int treeRow : std::as_const(m_order))
        if (m_expanded[treeRow])
            ids.append(m_tree->patientId(treeRow));
    return ids;
}

// Replaces the expanded set: patients not in the list are collapsed, and ids that the tree does
// not know are skipped.
void PatientVisitGridModel::setExpandedPatients(const QList<qint64>& patientIds) {
    if (!isBound())
        return;
    changeRows([&] {
        m_expanded.fill(0);
        for (qint64 id : patientIds) {
            const int treeRow = m_tree->patientRow(id);
            if (treeRow >= 0)
                m_expanded[treeRow] = 1;
        }
        rebuildFlatRows();
    });
}

// --- columns ------------------------------------------------------------------------------------------

void PatientVisitGridModel::refreshShown() {
    // m_shown holds copies of the layout's shown columns, so this must run after each change to
    // m_layout. A band absent from the layout gets no columns.
    for (int b = 0; b < 2; ++b)
        m_shown[b] = b < m_layout.bands.size() ? m_layout.bands[b].shown() : QList<GridColumn>{};
}

const QList<GridColumn>& PatientVisitGridModel::shownColumns(int band) const {
    static const QList<GridColumn> none;
    return band == pvl::kPatientBand || band == pvl::kVisitBand ? m_shown[band] : none;
}

// from and to count shown columns only. The number of columns stays the same, so no reset is
// needed; persistent indexes keep their column number and do not follow the moved column.
void PatientVisitGridModel::moveShownColumn(int band, int from, int to) {
    const QList<GridColumn>& shown = shownColumns(band);
    if (from < 0 || to < 0 || from >= shown.size() || to >= shown.size() || from == to)
        return;
    GridBand& columns = m_layout.bands[band];
    const QString key = shown[from].key;
    // The band may also hold columns that are not shown, so the target is found by its key and not
    // by its shown position.
    columns.moveTo(key, columns.indexOf(shown[to].key));
    refreshShown();
    if (band == pvl::kPatientBand)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    emit bandLayoutChanged(band);
    rowsChangedInPlace();
}

// Stores the width in twips without a signal. A width of zero or less is ignored, so the stored
// one stays.
void PatientVisitGridModel::setColumnWidth(int band, int column, int twips) {
    const QList<GridColumn>& shown = shownColumns(band);
    if (column < 0 || column >= shown.size() || twips <= 0)
        return;
    if (GridColumn* c = m_layout.bands[band].find(shown[column].key))
        c->width = twips;
    refreshShown();
}

int PatientVisitGridModel::columnWidth(int band, int column) const {
    const QList<GridColumn>& shown = shownColumns(band);
    return column >= 0 && column < shown.size() ? shown[column].width : 0;
}

// --- rows ---------------------------------------------------------------------------------------------

const PatientVisitGridModel::FlatRow* PatientVisitGridModel::rowAt(const QModelIndex& index) const {
    // Indexes of other models, and rows past the end, give null. The pointer leads into m_rows and
    // is good only until the rows change.
    if (!index.isValid() || index.model() != this || !isBound() || index.row() >= m_rows.size())
        return nullptr;
    return &m_rows[index.row()];
}

int PatientVisitGridModel::sourcePatientRow(const QModelIndex& index) const {
    const FlatRow* row = rowAt(index);
    return row ? row->patient : -1;
}

// Gives the tree's visit row, not the place among the shown visits; -1 for patient and caption
// rows.
int PatientVisitGridModel::visitRowAt(const QModelIndex& index) const {
    const FlatRow* row = rowAt(index);
    return row && row->visit >= 0 ? m_visits[row->patient][row->visit] : -1;
}

PatientVisitGridModel::RowKind PatientVisitGridModel::rowKind(int row) const {
    if (!isBound() || row < 0 || row >= m_rows.size())
        return RowKind::None;
    switch (m_rows[row].visit) {
    case kPatientRow:
        return RowKind::Patient;
    case kCaptionRow:
        return RowKind::VisitCaption;
    default:
        return RowKind::Visit;
    }
}

PatientVisitGridModel::RowKind PatientVisitGridModel::rowKind(const QModelIndex& index) const {
    return index.isValid() && index.model() == this ? rowKind(index.row()) : RowKind::None;
}

// Visit and caption rows answer with the patient they belong to; 0 means no row.
qint64 PatientVisitGridModel::patientIdAt(const QModelIndex& index) const {
    const int row = sourcePatientRow(index);
    return row < 0 ? 0 : m_tree->patientId(row);
}

std::optional<qint64> PatientVisitGridModel::visitIdAt(const QModelIndex& index) const {
    const int visitRow = visitRowAt(index);
    if (visitRow < 0)
        return std::nullopt;
    return m_tree->visitId(sourcePatientRow(index), visitRow);
}

// The same column number means different fields in the two bands, so the row's kind chooses the
// band. The key is empty where that band has fewer columns than the grid.
QString PatientVisitGridModel::columnKeyAt(const QModelIndex& index) const {
    const RowKind kind = rowKind(index);
    if (kind == RowKind::None)
        return {};
    const auto& shown = shownColumns(kind == RowKind::Patient ? pvl::kPatientBand : pvl::kVisitBand);
    return index.column() < shown.size() ? shown[index.column()].key : QString();
}

RowAppearance PatientVisitGridModel::appearance(const QModelIndex& index) const {
    const int row = sourcePatientRow(index);
    switch (rowKind(index)) {
    case RowKind::Patient:
        return rowAppearance(false, m_tree->patientValue(row, col::Add_To_Palm_BT),
                             m_tree->patientValue(row, col::Inactive_BT), m_prefs);
    case RowKind::Visit: {
        const int visitRow = visitRowAt(index);
        return rowAppearance(true, m_tree->visitValue(row, visitRow, col::Add_To_Palm_BT),
                             m_tree->visitValue(row, visitRow, col::Inactive_BT), m_prefs);
    }
    case RowKind::VisitCaption:
    case RowKind::None:
        break;
    }
    return {};
}

QModelIndex PatientVisitGridModel::patientIndex(qint64 patientId, int column) const {
    if (!isBound())
        return {};
    const int row = m_tree->patientRow(patientId);
    return row < 0 || m_flatRowOf[row] < 0 ? QModelIndex() : index(m_flatRowOf[row], column);
}

// Invalid for a visit that is hidden or whose patient is collapsed, since it then has no row.
QModelIndex PatientVisitGridModel::visitIndex(qint64 visitId, int column) const {
    if (!isBound())
        return {};
    const auto pos = m_tree->visitPosition(visitId);
    if (!pos || !isExpanded(m_tree->patientId(pos->patientRow)))
        return {};
    const qsizetype place = m_visits[pos->patientRow].indexOf(pos->visitRow);
    if (place < 0)
        return {};
    return index(m_flatRowOf[pos->patientRow] + 2 + int(place), column);
}

QModelIndex PatientVisitGridModel::captionIndex(qint64 patientId, int column) const {
    if (!isExpanded(patientId))
        return {};
    return index(m_flatRowOf[m_tree->patientRow(patientId)] + 1, column);
}

int PatientVisitGridModel::patientRecordCount() const {
    return isBound() ? m_tree->patientCount() : 0;
}

// Announces the whole grid, because tree indexes do not match flat rows one to one. The row rules
// and the sort orders are not applied again; a value that should hide a row needs applyRowRules().
void PatientVisitGridModel::rowsChangedInPlace() {
    if (!isBound() || rowCount() == 0)
        return;
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit valuesChanged();
}

int PatientVisitGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !isBound() ? 0 : int(m_rows.size());
}

// The wider band decides: with 8 patient and 11 visit columns there are 11, and the last 3 are
// blank on patient rows.
int PatientVisitGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(std::max(m_shown[0].size(), m_shown[1].size()));
}

// visitRow below 0 means the patient's own field. The gender word and the charging physician are
// not taken as tree fields; they answer only the display role.
QVariant PatientVisitGridModel::cellValue(int patientRow, int visitRow, const QString& key, int role) const {
    if (visitRow < 0) {
        if (key == pvl::kDisplayGender)
            return role == Qt::DisplayRole
                       ? QVariant(genderWord(m_tree->patientValue(patientRow, col::Gender_CH)))
                       : QVariant();
        const int field = m_tree->patientFieldIndex(key);
        return field < 0 ? QVariant() : m_tree->data(m_tree->index(patientRow, field), role);
    }
    if (key == pvl::kChargingPhy)
        return role == Qt::DisplayRole
                   ? QVariant(m_chargingPhysicians.value(m_tree->visitId(patientRow, visitRow)))
                   : QVariant();
    const int field = m_tree->visitFieldIndex(key);
    if (field < 0)
        return {};
    // In the tree a visit is a child of its patient, so the patient's index is its parent.
    return m_tree->data(m_tree->index(visitRow, field, m_tree->index(patientRow, 0)), role);
}

// Answers in steps: the row kind and column key first, then captions, then the row colours, and
// last the values. The colours come before the test for an empty key so that they also fill the
// columns a band does not use.
QVariant PatientVisitGridModel::data(const QModelIndex& index, int role) const {
    const RowKind kind = rowKind(index);
    if (kind == RowKind::None)
        return {};
    if (role == RowKindRole)
        return int(kind);
    const QString key = columnKeyAt(index);
    if (role == ColumnKeyRole)
        return key;
    if (kind == RowKind::VisitCaption) {
        if (role == Qt::DisplayRole)
            return index.column() < m_shown[1].size() ? m_shown[1][index.column()].caption : QString();
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        if (role == Qt::BackgroundRole)
            return QColor(0xE6, 0xE6, 0xE6);
        return {};
    }
    if (role == Qt::BackgroundRole)
        return colornumber::toColor(appearance(index).background);
    if (role == Qt::ForegroundRole)
        return QColor(Qt::black);
    if (key.isEmpty())
        return {};
    const int patientRow = sourcePatientRow(index);
    const int visitRow = kind == RowKind::Visit ? visitRowAt(index) : -1;
    // Display and tooltip roles get nothing here, so no raw value is written beside the check box.
    if (isYesNoKey(key)) {
        if (role == Qt::CheckStateRole)
            return isTrue(cellValue(patientRow, visitRow, key, Qt::EditRole)) ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole)
            return cellValue(patientRow, visitRow, key, Qt::EditRole);
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
        return cellValue(patientRow, visitRow, key, role == Qt::ToolTipRole ? Qt::DisplayRole : role);
    return {};
}

// Serves the patient band only; the visit band's captions come from data() on the caption rows.
// Sections past the last patient column have an empty caption but the same colours.
QVariant PatientVisitGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0)
        return {};
    const auto& shown = m_shown[pvl::kPatientBand];
    if (role == Qt::DisplayRole)
        return section < shown.size() ? shown[section].caption : QString();
    if (role == ColumnKeyRole)
        return section < shown.size() ? shown[section].key : QString();
    if (role == Qt::BackgroundRole)
        return colornumber::toColor(colornumber::kHeaderBlue);
    if (role == Qt::ForegroundRole)
        return colornumber::toColor(colornumber::kWhite);
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(true);
        font.setPointSize(11);
        return font;
    }
    return {};
}

Qt::ItemFlags PatientVisitGridModel::flags(const QModelIndex& index) const {
    switch (rowKind(index)) {
    case RowKind::Patient:
    case RowKind::Visit:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case RowKind::VisitCaption: // a header, not a record: neither the keys nor a click make it current
    case RowKind::None:
        break;
    }
    return Qt::NoItemFlags;
}

// Sorts all patients, hidden ones too, so that a patient shown later already has its place. Equal
// values keep their present order: sorting by one column and then another leaves ties in the order
// of the first.
void PatientVisitGridModel::sort(int column, Qt::SortOrder order) {
    if (!isBound() || column < 0 || column >= m_shown[pvl::kPatientBand].size())
        return;
    const QString key = m_shown[pvl::kPatientBand][column].key;
    // Indexed by tree row and read once each, before the change starts, so comparisons do not go
    // back to the tree.
    QVector<QVariant> values(m_tree->patientCount());
    for (int r = 0; r < values.size(); ++r)
        values[r] = key == pvl::kDisplayGender ? QVariant(genderWord(m_tree->patientValue(r, col::Gender_CH)))
                                               : m_tree->patientValue(r, key);
    // Only patient rows move; visit rows go with their patient.
    changeRows([&] {
        std::stable_sort(m_sorted.begin(), m_sorted.end(), [&](int a, int b) {
            const int c = compareFieldValues(values[a], values[b]);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
        // Picks the shown patients in the new order by their old flat positions, which saves
        // testing the row rules again. This has to come before rebuildFlatRows(), which resets
        // those positions.
        QVector<int> shown;
        shown.reserve(m_order.size());
        for (int treeRow : std::as_const(m_sorted))
            if (m_flatRowOf[treeRow] >= 0)
                shown.append(treeRow);
        m_order = std::move(shown);
        rebuildFlatRows();
    });
}

// The sort is remembered by column key, not by number, so it survives column moves and is used
// again when the row rules change. The next bind() clears it.
void PatientVisitGridModel::sortVisits(int column, Qt::SortOrder order) {
    if (!isBound() || column < 0 || column >= m_shown[pvl::kVisitBand].size())
        return;
    // Visit rows move within their patient.
    changeRows([&] {
        m_visitSort = VisitSort{m_shown[pvl::kVisitBand][column].key, order};
        // The flat rows need no rebuild: they hold places in the lists, and the lists keep their
        // lengths.
        sortVisitLists();
    });
}

} // namespace brevoro
