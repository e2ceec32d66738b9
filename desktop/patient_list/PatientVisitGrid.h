#pragma once

#include "desktop/patient_list/PatientVisitGridModel.h"

#include <QTableView>

class QHeaderView;

namespace brevoro {

class VisitHeaderModel;

// The two-band patient/visit grid: a table over the flat rows of PatientVisitGridModel. Patient rows are
// laid out by the table's own header (the patient band's captions, widths and order). Each expanded
// patient's visits are led by a caption row drawn as a header of the visit band, and visit rows are laid
// out by the visit band's own widths and order, a step in from the left, so the columns of either band
// are moved, sized and sorted on their own. One real header of the visit band lies over the caption row
// under the mouse and takes the clicks and drags (a widget per patient would make a long expanded list
// slow). A strip at the left shows each patient's expand arrow; a click on it, or Right and Left, shows
// and hides the patient's visits. The arrow keys walk patients and visits; caption rows are passed over.
// Moves and resizes go back to the grid layout, which is saved with both bands.
class PatientVisitGrid : public QTableView {
    Q_OBJECT
public:
    explicit PatientVisitGrid(QWidget* parent = nullptr);
    ~PatientVisitGrid() override;

    PatientVisitGridModel& gridModel() { return *m_model; }
    const PatientVisitGridModel& gridModel() const { return *m_model; }
    // The patient band's header.
    QHeaderView* header() const;
    // The strip that shows the expand arrows (the table's row header).
    QHeaderView* branchStrip() const;

    // After a change of values: hides and shows rows by the row rules.
    void applyRowVisibility();
    // Column widths of both bands from the layout.
    void applyColumnWidths();

    // The active row (invalid when none) and selecting it.
    QModelIndex activeRow() const;
    void selectActiveRow();
    void activate(const QModelIndex& index);
    // Showing and hiding a patient's visits, by its patient row or by key.
    void expand(const QModelIndex& patientRow);
    void collapse(const QModelIndex& patientRow);
    bool isExpanded(const QModelIndex& patientRow) const;
    void expandPatient(qint64 patientId);
    void expandAll();
    void collapseAll();

    // A click on a patient column's header: sorts the patients by that column, ascending, or descending
    // when they are already sorted ascending by it. Visits stay under their patient.
    void sortPatientsBy(int column);

    // The visit band's header, placed over a patient's caption row; nullptr when that row is not shown.
    QHeaderView* visitHeader(qint64 patientId);
    // A click on a visit column's header: sorts the visits within their patients by that column,
    // ascending, or descending when it is already sorted ascending by it.
    void sortVisitsBy(int column);
    // The shown visit column the visits are sorted by (-1 when unsorted), and the order.
    int visitSortColumn() const;
    Qt::SortOrder visitSortOrder() const { return m_visitSortOrder; }

    // Expanded patients and the active row by key, to keep them across a change that rebuilds rows.
    struct ViewState {
        QList<qint64> expandedPatients;
        qint64 activePatient = 0;
        std::optional<qint64> activeVisit;
    };
    ViewState saveViewState() const;
    void restoreViewState(const ViewState& state);

    // Visit rows and their header stand where the visit band puts them, not in the patient columns.
    QModelIndex indexAt(const QPoint& point) const override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Where the visit band starts, in viewport pixels when the grid is not scrolled sideways.
    static constexpr int kVisitIndent = 14;

signals:
    void rightClicked(const QPoint& globalPos);
    void visitHeaderClicked(int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void changeEvent(QEvent* event) override;

private:
    friend class BranchStrip;
    bool inVisitBand(const QModelIndex& index) const;
    int visitBandLeft() const;  // viewport x of the visit band's first column
    int visitBandWidth() const; // pixels
    QRect visitCellRect(const QRect& row, int column) const;
    int shownWidth(int band, int column) const; // pixels: the layout's width, or more for its values
    QRect rowRect(int row) const; // the whole row in viewport coordinates
    int firstShownPatientColumn() const;
    void toggleRow(int row); // the arrow of the patient on that row was clicked
    void updateRowHeight();
    QHeaderView* makeVisitHeader();
    void applyVisitHeader();
    // Lays the visit header over a caption row, or hides it for an invalid index or a row not shown.
    void placeVisitHeader(const QModelIndex& caption);
    void paintVisitBandRow(QPainter* painter, int row) const;
    void drawVisitCaptions(QPainter* painter, const QRect& row) const;
    void onSectionMoved(int logical, int oldVisual, int newVisual);
    void onSectionResized(int logical, int oldSize, int newSize);
    void onVisitSectionMoved(int oldVisual, int newVisual);
    void onVisitSectionResized(int logical, int newSize);

    PatientVisitGridModel* m_model;
    VisitHeaderModel* m_visitHeaderModel;
    QHeaderView* m_visitHeader;
    QPersistentModelIndex m_visitHeaderRow; // the caption row the visit header lies over
    bool m_applyingWidths = false;
    QString m_patientSortKey; // the column the patients are sorted by; empty when unsorted
    Qt::SortOrder m_patientSortOrder = Qt::AscendingOrder;
    QString m_visitSortKey; // the column the visits are sorted by, kept across moves; empty when unsorted
    Qt::SortOrder m_visitSortOrder = Qt::AscendingOrder;
};

} // namespace brevoro
