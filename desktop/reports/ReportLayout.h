#pragma once

#include "desktop/reports/RecordSource.h"

#include <QDate>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

namespace brevoro::report {

// A report's design: a record source, groups, sorting and bands of placed items. Positions and sizes are
// in points (1/72 inch); an item's place is relative to its band, x from the page's left margin.

struct ReportItem {
    enum class Kind {
        Text,          // text
        Fields,        // the fields' values joined by separator, empty values left out
        PageNumber,    // "Page N of M"
        PrintDate,     // the day the report was made, MM/DD/YYYY
        Count,         // rows of the band's group (the whole report in report bands) where fields[0] is set
        DistinctCount, // different values of fields[0] among them
        Line           // a rule across rect's top edge
    };
    Kind kind = Kind::Text;
    QString text;
    QStringList fields;
    QString separator = QStringLiteral(" ");
    // Values: "date" shows a stored date as MM/DD/YYYY; otherwise as stored.
    QString format;
    // Wraps the value ("%1" stands for it); an item whose value is empty shows emptyText instead.
    QString pattern = QStringLiteral("%1");
    QString emptyText;
    QRectF rect;
    bool bold = false;
    qreal fontSize = 9;
    bool alignRight = false;
};

enum class BandKind { ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, ReportFooter, PageFooter };

struct Band {
    BandKind kind = BandKind::Detail;
    int group = -1; // group headers and footers: the group's level, 0 the outermost
    qreal height = 0;
    QList<ReportItem> items;
    // The band is left out for a row where this field is Null (a patient without visits or charges).
    QString suppressIfNull;
    // Lines of the band whose every text is empty close up.
    bool shrinkBlankLines = false;
    // A group header shown again at the top of a page its group continues on.
    bool repeatOnNewPage = false;
    QString name() const; // "PageHeader", "GroupHeader0", "Detail", …
};

struct ReportGroup {
    QString key;          // "alias.column": a new group starts where it changes
    QList<SortKey> order; // sorting of the groups (the key is added last)
    bool newPage = false; // each group after the first starts a new page
};

struct ReportTemplate {
    QString name;
    QString title;
    RecordSource source;
    QList<ReportGroup> groups;
    QList<SortKey> sort; // of the detail rows within the innermost group
    QList<Band> bands;
    QSizeF pageSize{612, 792}; // Letter, portrait
    qreal margin = 36;

    qreal contentWidth() const { return pageSize.width() - 2 * margin; }
    // Every field the design reads, in a stable order, without repeats.
    QStringList fields() const;
    // Groups' orders and keys, then the detail sort.
    QList<SortKey> order() const;
    const Band* band(BandKind kind, int group = -1) const;
};

// The laid-out report: what stands where on each page, ready to be painted on any device.
struct PlacedText {
    QString text;
    QRectF rect; // points, on the page
    bool bold = false;
    qreal fontSize = 9;
    bool alignRight = false;
    QString band;
};

struct ReportPage {
    QList<PlacedText> texts;
    QList<QLineF> lines;
    // The texts of one band, or of every band, in placing order.
    QStringList textsOf(const QString& band = {}) const;
};

struct ReportDocumentData;

// A laid-out report. Laying out decides where each band of each row stands; a page's texts are made from
// the rows when the page is asked for (to be shown, printed or written), so that a long report holds
// its rows and the places of its bands, not every text of every page. A report may also be laid out as
// its rows are read, page by page, so that a viewer shows its first page while the rest are laid out:
// each page is laid out once, and what one copy lays out every copy sees (copies share one layout).
// Reading the rest may fail (BrevoroError) wherever a call says it lays out.
class ReportDocument {
public:
    ReportDocument();
    explicit ReportDocument(std::shared_ptr<ReportDocumentData> data);

    QString title() const;
    QSizeF pageSize() const;
    // Every page; lays out the rest first.
    qsizetype pageCount() const;
    // The texts and rules of a page, from 0, as it is printed ("Page N of M"); lays out the rest first.
    ReportPage page(qsizetype index) const;

    // Whether every page is laid out.
    bool isLaidOut() const;
    // The pages laid out so far: all of them once isLaidOut().
    qsizetype pagesLaidOut() const;
    // Reads and lays out until `pages` pages are laid out, or every page is.
    void layOutPages(qsizetype pages) const;
    // Reads and lays out up to `rows` more rows (the last ones closing the report); true once every page
    // is laid out.
    bool layOutRows(int rows) const;
    // A page already laid out (index below pagesLaidOut()), as it stands while the rest are laid out: its
    // page number without the count of pages until that is known; then the same as page().
    ReportPage pageSoFar(qsizetype index) const;

private:
    std::shared_ptr<ReportDocumentData> m_data;
};

} // namespace brevoro::report
