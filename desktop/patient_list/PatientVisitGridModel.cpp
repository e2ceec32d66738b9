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
bool isYesNoKey(const QString& key) {
    return key.endsWith(QStringLiteral("_BT"), Qt::CaseInsensitive);
}

} // namespace

PatientVisitGridModel::PatientVisitGridModel(QObject* parent) : QAbstractItemModel(parent) {}

void PatientVisitGridModel::bind(PatientVisitTree* tree, GridLayout layout, RowPrefs prefs,
                                 QHash<qint64, QString> chargingPhysicians) {
    beginResetModel();
    if (m_tree)
        disconnect(m_tree, nullptr, this, nullptr);
    m_tree = tree;
    m_bound = tree != nullptr;
    m_layout = std::move(layout);
    m_prefs = prefs;
    m_chargingPhysicians = std::move(chargingPhysicians);
    m_visitSort.reset();
    refreshShown();
    const int patients = tree ? tree->patientCount() : 0;
    m_sorted.resize(patients);
    for (int i = 0; i < patients; ++i)
        m_sorted[i] = i;
    rebuildVisibleRows();
    if (tree) {
        // Values written through the tree show at once; a requery of the tree needs a new binding.
        connect(tree, &QAbstractItemModel::dataChanged, this, &PatientVisitGridModel::rowsChangedInPlace);
        connect(tree, &QAbstractItemModel::modelAboutToBeReset, this, &PatientVisitGridModel::unbind);
    }
    endResetModel();
}

void PatientVisitGridModel::unbind() {
    beginResetModel();
    if (m_tree)
        disconnect(m_tree, nullptr, this, nullptr);
    m_tree.clear();
    m_bound = false;
    m_sorted.clear();
    m_order.clear();
    m_gridRowOf.clear();
    m_visits.clear();
    endResetModel();
}

bool PatientVisitGridModel::patientHidden(int treeRow) const {
    return rowAppearance(false, {}, m_tree->patientValue(treeRow, col::Inactive_BT), m_prefs).hidden;
}

bool PatientVisitGridModel::visitHidden(int treeRow, int visitRow) const {
    return rowAppearance(true, {}, m_tree->visitValue(treeRow, visitRow, col::Inactive_BT), m_prefs).hidden;
}

void PatientVisitGridModel::rebuildVisibleRows() {
    const int patients = m_tree ? m_tree->patientCount() : 0;
    m_order.clear();
    m_gridRowOf.fill(-1, patients);
    m_visits.fill({}, patients);
    for (int treeRow : std::as_const(m_sorted)) {
        if (patientHidden(treeRow))
            continue;
        m_gridRowOf[treeRow] = int(m_order.size());
        m_order.append(treeRow);
        for (int v = 0; v < m_tree->visitCount(treeRow); ++v)
            if (!visitHidden(treeRow, v))
                m_visits[treeRow].append(v);
    }
    sortVisitLists();
}

void PatientVisitGridModel::sortVisitLists() {
    if (!m_visitSort || !m_tree)
        return;
    const QString& key = m_visitSort->key;
    const bool ascending = m_visitSort->order == Qt::AscendingOrder;
    for (int treeRow = 0; treeRow < m_visits.size(); ++treeRow) {
        QVector<int>& visits = m_visits[treeRow];
        if (visits.size() < 2)
            continue;
        QHash<int, QVariant> values;
        for (int v : std::as_const(visits))
            values.insert(v, key == pvl::kChargingPhy
                                 ? QVariant(m_chargingPhysicians.value(m_tree->visitId(treeRow, v)))
                                 : m_tree->visitValue(treeRow, v, key));
        std::stable_sort(visits.begin(), visits.end(), [&](int a, int b) {
            const int c = compareFieldValues(values[a], values[b]);
            return ascending ? c < 0 : c > 0;
        });
    }
}

void PatientVisitGridModel::applyRowRules() {
    if (!isBound())
        return;
    beginResetModel();
    rebuildVisibleRows();
    endResetModel();
}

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

int PatientVisitGridModel::visitRowAt(const QModelIndex& index) const {
    if (rowKind(index) != RowKind::Visit)
        return -1;
    const QVector<int>& visits = m_visits[sourcePatientRow(index)];
    return index.row() - 1 < visits.size() ? visits[index.row() - 1] : -1;
}

void PatientVisitGridModel::refreshShown() {
    for (int b = 0; b < 2; ++b)
        m_shown[b] = b < m_layout.bands.size() ? m_layout.bands[b].shown() : QList<GridColumn>{};
}

const QList<GridColumn>& PatientVisitGridModel::shownColumns(int band) const {
    static const QList<GridColumn> none;
    return band == pvl::kPatientBand || band == pvl::kVisitBand ? m_shown[band] : none;
}

void PatientVisitGridModel::moveShownColumn(int band, int from, int to) {
    const QList<GridColumn>& shown = shownColumns(band);
    if (from < 0 || to < 0 || from >= shown.size() || to >= shown.size() || from == to)
        return;
    GridBand& columns = m_layout.bands[band];
    const QString key = shown[from].key;
    columns.moveTo(key, columns.indexOf(shown[to].key));
    refreshShown();
    if (band == pvl::kPatientBand)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    emit bandLayoutChanged(band);
    rowsChangedInPlace();
}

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

int PatientVisitGridModel::sourcePatientRow(const QModelIndex& index) const {
    if (!index.isValid() || !isBound())
        return -1;
    if (index.internalId() == 0)
        return index.row() < m_order.size() ? m_order[index.row()] : -1;
    return int(index.internalId()) - 1;
}

PatientVisitGridModel::RowKind PatientVisitGridModel::rowKind(const QModelIndex& index) const {
    if (!index.isValid() || !isBound())
        return RowKind::None;
    if (index.internalId() == 0)
        return RowKind::Patient;
    return index.row() == 0 ? RowKind::VisitCaption : RowKind::Visit;
}

qint64 PatientVisitGridModel::patientIdAt(const QModelIndex& index) const {
    const int row = sourcePatientRow(index);
    return row < 0 ? 0 : m_tree->patientId(row);
}

std::optional<qint64> PatientVisitGridModel::visitIdAt(const QModelIndex& index) const {
    if (rowKind(index) != RowKind::Visit)
        return std::nullopt;
    const int visitRow = visitRowAt(index);
    if (visitRow < 0)
        return std::nullopt;
    return m_tree->visitId(sourcePatientRow(index), visitRow);
}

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
    return row < 0 || m_gridRowOf[row] < 0 ? QModelIndex() : index(m_gridRowOf[row], column);
}

QModelIndex PatientVisitGridModel::visitIndex(qint64 visitId, int column) const {
    if (!isBound())
        return {};
    const auto pos = m_tree->visitPosition(visitId);
    if (!pos || m_gridRowOf[pos->patientRow] < 0)
        return {};
    const int shownRow = int(m_visits[pos->patientRow].indexOf(pos->visitRow));
    if (shownRow < 0)
        return {};
    return createIndex(shownRow + 1, column, quintptr(pos->patientRow + 1));
}

int PatientVisitGridModel::patientRecordCount() const {
    return isBound() ? m_tree->patientCount() : 0;
}

void PatientVisitGridModel::rowsChangedInPlace() {
    if (!isBound() || rowCount() == 0)
        return;
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit valuesChanged();
}

QModelIndex PatientVisitGridModel::index(int row, int column, const QModelIndex& parent) const {
    if (!isBound() || row < 0 || column < 0 || column >= columnCount())
        return {};
    if (!parent.isValid())
        return row < m_order.size() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (parent.internalId() != 0)
        return {};
    if (row >= rowCount(parent))
        return {};
    return createIndex(row, column, quintptr(m_order[parent.row()] + 1));
}

QModelIndex PatientVisitGridModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == 0 || !isBound())
        return {};
    const int patientRow = int(child.internalId()) - 1;
    return createIndex(m_gridRowOf[patientRow], 0, quintptr(0));
}

int PatientVisitGridModel::rowCount(const QModelIndex& parent) const {
    if (!isBound())
        return 0;
    if (!parent.isValid())
        return int(m_order.size());
    if (parent.internalId() != 0 || parent.column() != 0)
        return 0;
    const int visits = int(m_visits[m_order[parent.row()]].size());
    return visits > 0 ? visits + 1 : 0;
}

int PatientVisitGridModel::columnCount(const QModelIndex&) const {
    return int(std::max(m_shown[0].size(), m_shown[1].size()));
}

bool PatientVisitGridModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0;
}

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
    return m_tree->data(m_tree->index(visitRow, field, m_tree->index(patientRow, 0)), role);
}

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
    case RowKind::VisitCaption:
        return Qt::ItemIsEnabled;
    case RowKind::None:
        break;
    }
    return Qt::NoItemFlags;
}

void PatientVisitGridModel::sort(int column, Qt::SortOrder order) {
    if (!isBound() || column < 0 || column >= m_shown[pvl::kPatientBand].size())
        return;
    const QString key = m_shown[pvl::kPatientBand][column].key;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QVector<int> treeRowOf(before.size(), -1);
    for (int i = 0; i < before.size(); ++i)
        if (before[i].internalId() == 0)
            treeRowOf[i] = m_order[before[i].row()];
    QVector<QVariant> values(m_tree->patientCount());
    for (int r = 0; r < values.size(); ++r)
        values[r] = key == pvl::kDisplayGender ? QVariant(genderWord(m_tree->patientValue(r, col::Gender_CH)))
                                               : m_tree->patientValue(r, key);
    std::stable_sort(m_sorted.begin(), m_sorted.end(), [&](int a, int b) {
        const int c = compareFieldValues(values[a], values[b]);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    });
    m_order.clear();
    for (int treeRow : std::as_const(m_sorted))
        if (m_gridRowOf[treeRow] >= 0) {
            m_gridRowOf[treeRow] = int(m_order.size());
            m_order.append(treeRow);
        }
    // Only patient rows move; a visit row keeps its place under its patient.
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i)
        after.append(treeRowOf[i] < 0
                         ? before[i]
                         : createIndex(m_gridRowOf[treeRowOf[i]], before[i].column(), quintptr(0)));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void PatientVisitGridModel::sortVisits(int column, Qt::SortOrder order) {
    if (!isBound() || column < 0 || column >= m_shown[pvl::kVisitBand].size())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Visit rows move within their patient: remember each one's tree visit row to find it again.
    const QModelIndexList before = persistentIndexList();
    QVector<int> visitRowOf(before.size(), -1);
    for (int i = 0; i < before.size(); ++i)
        if (rowKind(before[i]) == RowKind::Visit)
            visitRowOf[i] = visitRowAt(before[i]);
    m_visitSort = VisitSort{m_shown[pvl::kVisitBand][column].key, order};
    sortVisitLists();
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        if (visitRowOf[i] < 0) {
            after.append(before[i]);
            continue;
        }
        const int patientRow = int(before[i].internalId()) - 1;
        const int place = int(m_visits[patientRow].indexOf(visitRowOf[i]));
        after.append(createIndex(place + 1, before[i].column(), before[i].internalId()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace brevoro
