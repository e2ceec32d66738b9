#include "desktop/reports/ReportRenderer.h"

#include "common/DateText.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <vector>

namespace brevoro::report {

namespace {

QString cellText(const ReportRows& rows, int row, int column, const QString& format) {
    if (rows.isNull(row, column))
        return {};
    if (format == QLatin1String("date")) {
        const QVariant value = rows.value(row, column);
        const std::optional<QDate> date = datetext::toDate(value);
        return date ? datetext::shortDate(*date) : value.toString();
    }
    return rows.text(row, column);
}

// A band's texts and rules for one row, relative to the band's top, with the height they take. Laying
// out asks it for heights; a page asks it again for the texts when the page is shown.
struct BandContent {
    QList<PlacedText> texts;
    QList<QLineF> lines;
    qreal height = 0;
};

class BandFiller {
public:
    BandFiller(const ReportDocumentData& data, bool allRowsRead)
        : allRowsRead(allRowsRead), m_t(data.design), m_rows(data.rows), m_printDate(data.printDate) {}

    // Until every row is read, a count to the report's end is not known, and shows blank.
    bool allRowsRead;

    // pageNumber: "Page N of M" for the band's page number items.
    BandContent content(const Band& band, int row, int from, int to, const QString& pageNumber = {}) const {
        BandContent out;
        out.height = band.height;
        const QString& bandName = nameOf(band);
        QList<QString> texts;
        texts.reserve(band.items.size());
        for (const ReportItem& item : band.items) {
            QString text;
            if (item.kind == ReportItem::Kind::PageNumber) {
                // Never blank, even while the pages are still being counted.
                text = QString(item.pattern).replace(QLatin1String("%1"), pageNumber.isEmpty() ? QStringLiteral("Page") : pageNumber);
            } else if (item.kind != ReportItem::Kind::Line) {
                const QString v = value(item, row, from, to);
                text = v.isEmpty() ? item.emptyText : QString(item.pattern).replace(QLatin1String("%1"), v);
            }
            texts.append(text);
        }
        // Lines whose every text is empty close up, so that a charge without a modifier or with one
        // diagnosis takes no more room than it needs.
        QMap<qreal, bool> lineBlank;
        QMap<qreal, qreal> lineHeight;
        if (band.shrinkBlankLines)
            for (qsizetype i = 0; i < band.items.size(); ++i) {
                const ReportItem& item = band.items[i];
                if (item.kind == ReportItem::Kind::Line)
                    continue;
                const qreal top = item.rect.top();
                lineBlank[top] = lineBlank.value(top, true) && texts[i].isEmpty();
                lineHeight[top] = qMax(lineHeight.value(top, 0), item.rect.height());
            }
        const auto removedAbove = [&](qreal top) {
            qreal removed = 0;
            for (auto it = lineBlank.cbegin(); it != lineBlank.cend() && it.key() < top; ++it)
                if (it.value())
                    removed += lineHeight.value(it.key());
            return removed;
        };
        for (auto it = lineBlank.cbegin(); it != lineBlank.cend(); ++it)
            if (it.value())
                out.height -= lineHeight.value(it.key());
        for (qsizetype i = 0; i < band.items.size(); ++i) {
            const ReportItem& item = band.items[i];
            const QRectF rect = item.rect.translated(m_t.margin, -removedAbove(item.rect.top()));
            if (item.kind == ReportItem::Kind::Line) {
                out.lines.append(QLineF(rect.topLeft(), rect.topRight()));
                continue;
            }
            if (texts[i].isEmpty())
                continue;
            out.texts.append({texts[i], rect, item.bold, item.fontSize, item.alignRight, bandName});
        }
        return out;
    }

    // The height a band takes for a row: its own, less the lines that close up.
    qreal height(const Band& band, int row, int from, int to) const {
        return band.shrinkBlankLines ? content(band, row, from, to).height : band.height;
    }

    bool suppressed(const Band& band, int row) const {
        if (band.suppressIfNull.isEmpty() || row < 0)
            return false;
        const int k = column(band.suppressIfNull);
        return k >= 0 && m_rows.isNull(row, k);
    }

    // The rows' column of a field, looked up once.
    int column(const QString& field) const {
        auto it = m_columns.constFind(field);
        if (it == m_columns.constEnd())
            it = m_columns.insert(field, m_rows.index(field));
        return *it;
    }

private:
    // A band's name, made once, so that every text placed in the band shares it.
    const QString& nameOf(const Band& band) const {
        auto it = m_bandNames.constFind(&band);
        if (it == m_bandNames.constEnd())
            it = m_bandNames.insert(&band, band.name());
        return *it;
    }

    QString value(const ReportItem& item, int row, int from, int to) const {
        switch (item.kind) {
        case ReportItem::Kind::Text:
            return item.text;
        case ReportItem::Kind::Fields: {
            if (row < 0)
                return {};
            QStringList parts;
            for (const QString& field : item.fields) {
                const int k = column(field);
                const QString text = k < 0 ? QString() : cellText(m_rows, row, k, item.format).trimmed();
                if (!text.isEmpty())
                    parts.append(text);
            }
            return parts.join(item.separator);
        }
        case ReportItem::Kind::PrintDate:
            return datetext::shortDate(m_printDate);
        case ReportItem::Kind::Count:
        case ReportItem::Kind::DistinctCount: {
            const int k = item.fields.isEmpty() ? -1 : column(item.fields.first());
            if (k < 0 || (to == ReportDocumentData::kAllRows && !allRowsRead))
                return {};
            int count = 0;
            QSet<qint64> seen;
            for (int r = from, end = qMin(to, m_rows.rowCount()); r < end; ++r) {
                if (m_rows.isNull(r, k))
                    continue;
                if (item.kind == ReportItem::Kind::Count)
                    ++count;
                else
                    seen.insert(m_rows.key(r, k));
            }
            if (item.kind == ReportItem::Kind::DistinctCount)
                count = int(seen.size());
            return count == 0 && !item.emptyText.isEmpty() ? QString() : QString::number(count);
        }
        case ReportItem::Kind::PageNumber:
        case ReportItem::Kind::Line:
            return {};
        }
        return {};
    }

    const ReportTemplate& m_t;
    const ReportRows& m_rows;
    QDate m_printDate;
    mutable QHash<QString, int> m_columns;
    mutable QHash<const Band*, QString> m_bandNames;
};

// Places the bands row by row as the rows arrive: begin(), then placeNewRows() after each part of them is
// read, then end() once every row is there. A group's footer is placed when the next row shows that its
// group ended, so nothing placed waits for a row not read yet.
class Layouter {
public:
    Layouter(ReportDocumentData& data, bool allRowsRead)
        : m_data(data), m_t(data.design), m_rows(data.rows), m_fill(data, allRowsRead),
          m_levels(int(m_t.groups.size())) {
        for (const ReportGroup& g : m_t.groups)
            m_keys.push_back(m_rows.index(g.key));
        m_groupStart.assign(size_t(m_levels), 0);
        const Band* footer = m_t.band(BandKind::PageFooter);
        m_footerHeight = footer ? footer->height : 0;
        m_data.noRecords = noRecordsBand();
    }

    void begin() {
        newPage();
        if (const Band* b = m_t.band(BandKind::ReportHeader))
            place(*b, -1, 0, ReportDocumentData::kAllRows);
    }

    void placeNewRows() {
        for (const int n = m_rows.rowCount(); m_next < n; ++m_next)
            placeRow(m_next);
    }

    void end() {
        m_fill.allRowsRead = true;
        placeNewRows();
        const int n = m_rows.rowCount();
        if (n > 0)
            for (int level = m_levels - 1; level >= 0; --level)
                placeGroupFooter(level, n - 1, n);
        else
            place(m_data.noRecords, -1, 0, 0);
        if (const Band* b = m_t.band(BandKind::ReportFooter))
            place(*b, n > 0 ? n - 1 : -1, 0, n);
        finishPage();
    }

private:
    void placeRow(int i) {
        const int changed = i == 0 ? 0 : firstChangedLevel(i);
        if (i > 0)
            for (int level = m_levels - 1; level >= changed; --level)
                placeGroupFooter(level, i - 1, i);
        for (int level = changed; level < m_levels; ++level) {
            if (level == changed)
                keepHeadersWithDetail(level, i);
            m_groupStart[size_t(level)] = i;
            if (const Band* b = m_t.band(BandKind::GroupHeader, level))
                place(*b, i, i, i + 1);
        }
        if (const Band* b = m_t.band(BandKind::Detail))
            place(*b, i, i, i + 1);
    }

    Band noRecordsBand() const {
        ReportItem item;
        item.text = noRecordsText();
        item.rect = QRectF(0, 0, m_t.contentWidth(), 16);
        item.fontSize = 10;
        Band band;
        band.kind = BandKind::Detail;
        band.height = 24;
        band.items = {item};
        return band;
    }

    int firstChangedLevel(int row) const {
        for (int level = 0; level < m_levels; ++level) {
            const int k = m_keys[size_t(level)];
            if (k < 0 || !m_rows.same(k, row, row - 1))
                return level;
        }
        return m_levels;
    }

    qreal bottom() const { return m_t.pageSize.height() - m_t.margin - m_footerHeight; }

    // A group that starts here begins a new page when it asks for one, and its headers go to the next
    // page together with the first detail row when they would not fit with it.
    void keepHeadersWithDetail(int level, int row) {
        if (row > 0)
            for (int l = level; l < m_levels; ++l)
                if (m_t.groups[l].newPage) {
                    newPage();
                    repeatHeaders(level, row);
                    return;
                }
        qreal need = 0;
        for (int l = level; l < m_levels; ++l)
            if (const Band* b = m_t.band(BandKind::GroupHeader, l); b && !m_fill.suppressed(*b, row))
                need += b->height;
        if (const Band* b = m_t.band(BandKind::Detail); b && !m_fill.suppressed(*b, row))
            need += b->height;
        if (m_y + need > bottom() && m_y > m_bodyTop) {
            newPage();
            repeatHeaders(level, row);
        }
    }

    void placeGroupFooter(int level, int lastRow, int end) {
        if (const Band* b = m_t.band(BandKind::GroupFooter, level))
            place(*b, lastRow, m_groupStart[size_t(level)], end);
    }

    void place(const Band& band, int row, int from, int to) {
        if (m_fill.suppressed(band, row))
            return;
        const qreal height = m_fill.height(band, row, from, to);
        if (m_y + height > bottom() && m_y > m_bodyTop) {
            newPage();
            repeatHeaders(continuingGroups(band), row);
        }
        m_y += put(band, row, from, to, m_y, height);
    }

    // The groups still running where a band stands: those outside a group header, those up to a group
    // footer's own, every group at a detail row and none at the report's end.
    int continuingGroups(const Band& band) const {
        switch (band.kind) {
        case BandKind::GroupHeader:
            return band.group;
        case BandKind::GroupFooter:
            return band.group + 1;
        case BandKind::Detail:
            return m_levels;
        default:
            return 0;
        }
    }

    // The headers of the outermost `levels` groups, on a page they continue on, outermost first.
    void repeatHeaders(int levels, int row) {
        if (row < 0)
            return;
        for (int level = 0; level < levels; ++level)
            if (const Band* b = m_t.band(BandKind::GroupHeader, level);
                b && b->repeatOnNewPage && !m_fill.suppressed(*b, row))
                m_y += put(*b, row, row, row + 1, m_y, m_fill.height(*b, row, row, row + 1));
    }

    void newPage() {
        if (!m_data.pageStarts.empty())
            finishPage();
        m_data.pageStarts.push_back(qsizetype(m_data.placements.size()));
        m_y = m_t.margin;
        if (const Band* b = m_t.band(BandKind::PageHeader))
            m_y += put(*b, -1, 0, 0, m_y, b->height);
        m_bodyTop = m_y;
    }

    void finishPage() {
        if (const Band* b = m_t.band(BandKind::PageFooter))
            put(*b, -1, 0, 0, m_t.pageSize.height() - m_t.margin - b->height, b->height);
    }

    qreal put(const Band& band, int row, int from, int to, qreal top, qreal height) {
        const qint32 index = &band == &m_data.noRecords ? -1 : qint32(&band - m_t.bands.constData());
        m_data.placements.push_back({index, row, from, to, float(top)});
        return height;
    }

    ReportDocumentData& m_data;
    const ReportTemplate& m_t;
    const ReportRows& m_rows;
    BandFiller m_fill;
    int m_levels;
    std::vector<int> m_keys;
    std::vector<int> m_groupStart;
    qreal m_footerHeight = 0;
    qreal m_y = 0;
    qreal m_bodyTop = 0;
    int m_next = 0; // the first row not placed yet
};

// How many rows are read and laid out at a time when pages are asked for: a part of a page, so that the
// first page is laid out from little more than its own rows.
constexpr int kRowsPerStep = 16;

} // namespace

QString noRecordsText() {
    return QStringLiteral("No records match the criteria of this report.");
}

struct ReportDocumentData::Progress {
    Progress(ReportDocumentData& data, RowSupply rows) : supply(std::move(rows)), layouter(data, false) {}
    RowSupply supply;
    Layouter layouter;
};

ReportDocumentData::ReportDocumentData() = default;
ReportDocumentData::~ReportDocumentData() = default;

ReportDocument layoutReport(const ReportTemplate& design, ReportRows rows, const QDate& printDate) {
    auto data = std::make_shared<ReportDocumentData>();
    data->design = design;
    data->rows = std::move(rows);
    data->printDate = printDate;
    Layouter layouter(*data, true);
    layouter.begin();
    layouter.end();
    return ReportDocument(std::move(data));
}

ReportDocument layoutReportAsRead(const ReportTemplate& design, const QStringList& fields, RowSupply supply,
                                  const QDate& printDate) {
    auto data = std::make_shared<ReportDocumentData>();
    data->design = design;
    data->rows = ReportRows(fields);
    data->printDate = printDate;
    data->progress = std::make_unique<ReportDocumentData::Progress>(*data, std::move(supply));
    data->progress->layouter.begin();
    return ReportDocument(std::move(data));
}

// ---- the document --------------------------------------------------------------------------------

ReportDocument::ReportDocument() = default;
ReportDocument::ReportDocument(std::shared_ptr<ReportDocumentData> data) : m_data(std::move(data)) {}

QString ReportDocument::title() const {
    return m_data ? m_data->design.title : QString();
}

QSizeF ReportDocument::pageSize() const {
    return m_data ? m_data->design.pageSize : QSizeF();
}

bool ReportDocument::isLaidOut() const {
    return !m_data || !m_data->progress;
}

qsizetype ReportDocument::pagesLaidOut() const {
    if (!m_data)
        return 0;
    // The page being filled is done only when the next one starts (its footer is placed then).
    const qsizetype started = qsizetype(m_data->pageStarts.size());
    return m_data->progress ? qMax<qsizetype>(0, started - 1) : started;
}

bool ReportDocument::layOutRows(int rows) const {
    if (isLaidOut())
        return true;
    ReportDocumentData& d = *m_data;
    const bool more = d.progress->supply(d.rows, rows);
    d.progress->layouter.placeNewRows();
    if (!more) {
        d.progress->layouter.end();
        d.progress.reset();
    }
    return isLaidOut();
}

void ReportDocument::layOutPages(qsizetype pages) const {
    while (pagesLaidOut() < pages && !layOutRows(kRowsPerStep)) {
    }
}

qsizetype ReportDocument::pageCount() const {
    layOutPages(std::numeric_limits<qsizetype>::max());
    return pagesLaidOut();
}

namespace {
// A page's texts and rules from its placements; pageNumber is what its page number items show.
ReportPage pageOf(const ReportDocumentData& d, qsizetype index, const QString& pageNumber) {
    ReportPage page;
    const BandFiller fill(d, !d.progress);
    const qsizetype end = index + 1 < qsizetype(d.pageStarts.size()) ? d.pageStarts[size_t(index + 1)]
                                                                     : qsizetype(d.placements.size());
    for (qsizetype i = d.pageStarts[size_t(index)]; i < end; ++i) {
        const ReportDocumentData::Placement& p = d.placements[size_t(i)];
        const Band& band = p.band < 0 ? d.noRecords : d.design.bands[p.band];
        BandContent c = fill.content(band, p.row, p.from, p.to, pageNumber);
        for (PlacedText& t : c.texts) {
            t.rect.translate(0, p.top);
            page.texts.append(std::move(t));
        }
        for (const QLineF& line : c.lines)
            page.lines.append(line.translated(0, p.top));
    }
    return page;
}
} // namespace

ReportPage ReportDocument::page(qsizetype index) const {
    const qsizetype count = pageCount();
    if (index < 0 || index >= count)
        return {};
    return pageOf(*m_data, index, QStringLiteral("Page %1 of %2").arg(index + 1).arg(count));
}

ReportPage ReportDocument::pageSoFar(qsizetype index) const {
    if (isLaidOut())
        return page(index);
    if (index < 0 || index >= pagesLaidOut())
        return {};
    return pageOf(*m_data, index, QStringLiteral("Page %1").arg(index + 1));
}

} // namespace brevoro::report
