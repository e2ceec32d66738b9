#include "desktop/reports/ReportRenderer.h"

#include "common/DateText.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <vector>

namespace brevoro::report {

namespace {

QString cellText(const QVariant& value, const QString& format) {
    if (value.isNull())
        return {};
    if (format == QLatin1String("date")) {
        const std::optional<QDate> date = datetext::toDate(value);
        return date ? datetext::shortDate(*date) : value.toString();
    }
    return value.toString();
}

class Layouter {
public:
    Layouter(const ReportTemplate& design, const ReportRows& rows, const QDate& printDate)
        : m_t(design), m_rows(rows), m_printDate(printDate), m_levels(int(design.groups.size())) {
        for (const ReportGroup& g : design.groups)
            m_keys.push_back(rows.index(g.key));
        m_groupStart.assign(size_t(m_levels), 0);
        const Band* footer = design.band(BandKind::PageFooter);
        m_footerHeight = footer ? footer->height : 0;
        m_doc.title = design.title;
        m_doc.pageSize = design.pageSize;
    }

    ReportDocument run() {
        const int n = int(m_rows.rows.size());
        newPage();
        if (const Band* b = m_t.band(BandKind::ReportHeader))
            place(*b, -1, 0, n);
        for (int i = 0; i < n; ++i) {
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
        if (n > 0)
            for (int level = m_levels - 1; level >= 0; --level)
                placeGroupFooter(level, n - 1, n);
        else
            placeNoRecords();
        if (const Band* b = m_t.band(BandKind::ReportFooter))
            place(*b, n > 0 ? n - 1 : -1, 0, n);
        finishPage();
        numberPages();
        return std::move(m_doc);
    }

private:
    int firstChangedLevel(int row) const {
        for (int level = 0; level < m_levels; ++level) {
            const int k = m_keys[size_t(level)];
            if (k < 0 || m_rows.rows[row][k] != m_rows.rows[row - 1][k])
                return level;
        }
        return m_levels;
    }

    qreal bottom() const { return m_t.pageSize.height() - m_t.margin - m_footerHeight; }

    // The rows' column of a field, looked up once.
    int column(const QString& field) const {
        auto it = m_columns.constFind(field);
        if (it == m_columns.constEnd())
            it = m_columns.insert(field, m_rows.index(field));
        return *it;
    }

    bool suppressed(const Band& band, int row) const {
        if (band.suppressIfNull.isEmpty() || row < 0)
            return false;
        const int k = column(band.suppressIfNull);
        return k >= 0 && m_rows.rows[row][k].isNull();
    }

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
            if (const Band* b = m_t.band(BandKind::GroupHeader, l); b && !suppressed(*b, row))
                need += b->height;
        if (const Band* b = m_t.band(BandKind::Detail); b && !suppressed(*b, row))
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

    void placeNoRecords() {
        ReportItem item;
        item.text = noRecordsText();
        item.rect = QRectF(0, 0, m_t.contentWidth(), 16);
        item.fontSize = 10;
        Band band;
        band.kind = BandKind::Detail;
        band.height = 24;
        band.items = {item};
        place(band, -1, 0, 0);
    }

    void place(const Band& band, int row, int from, int to) {
        if (suppressed(band, row))
            return;
        const BandContent c = content(band, row, from, to);
        if (m_y + c.height > bottom() && m_y > m_bodyTop) {
            newPage();
            repeatHeaders(continuingGroups(band), row);
        }
        put(c, m_y);
        m_y += c.height;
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
                b && b->repeatOnNewPage && !suppressed(*b, row)) {
                m_y += put(*b, row, row, row + 1, m_y);
            }
    }

    void newPage() {
        if (!m_doc.pages.isEmpty())
            finishPage();
        m_doc.pages.append(ReportPage{});
        m_y = m_t.margin;
        if (const Band* b = m_t.band(BandKind::PageHeader)) {
            m_y += put(*b, -1, 0, 0, m_y);
        }
        m_bodyTop = m_y;
    }

    void finishPage() {
        if (const Band* b = m_t.band(BandKind::PageFooter))
            put(*b, -1, 0, 0, m_t.pageSize.height() - m_t.margin - b->height);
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
                const QString text = k < 0 ? QString() : cellText(m_rows.rows[row][k], item.format).trimmed();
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
            if (k < 0)
                return {};
            int count = 0;
            QSet<QString> seen;
            for (int r = from; r < to; ++r) {
                const QVariant& v = m_rows.rows[r][k];
                if (v.isNull())
                    continue;
                if (item.kind == ReportItem::Kind::Count)
                    ++count;
                else
                    seen.insert(v.toString());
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

    // A band's texts and rules for one row, relative to the band's top, with the height they take.
    struct BandContent {
        QList<PlacedText> texts;
        QList<int> pageNumberTexts; // texts that show "Page N of M", with their patterns
        QStringList pageNumberPatterns;
        QList<QLineF> lines;
        qreal height = 0;
    };

    BandContent content(const Band& band, int row, int from, int to) const {
        BandContent out;
        out.height = band.height;
        const QString bandName = band.name();
        QList<QString> texts;
        for (const ReportItem& item : band.items) {
            QString text;
            if (item.kind != ReportItem::Kind::Line && item.kind != ReportItem::Kind::PageNumber) {
                const QString v = value(item, row, from, to);
                text = v.isEmpty() ? item.emptyText : QString(item.pattern).replace(QLatin1String("%1"), v);
            } else if (item.kind == ReportItem::Kind::PageNumber) {
                text = item.pattern; // not blank: the number comes once every page is laid out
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
            if (item.kind == ReportItem::Kind::PageNumber) {
                out.pageNumberTexts.append(int(out.texts.size()));
                out.pageNumberPatterns.append(item.pattern);
            }
            out.texts.append({texts[i], rect, item.bold, item.fontSize, item.alignRight, bandName});
        }
        return out;
    }

    void put(const BandContent& c, qreal top) {
        ReportPage& page = m_doc.pages.last();
        for (qsizetype i = 0; i < c.pageNumberTexts.size(); ++i)
            m_pageNumbers.push_back({int(m_doc.pages.size()) - 1,
                                     int(page.texts.size()) + c.pageNumberTexts[i], c.pageNumberPatterns[i]});
        for (PlacedText t : c.texts) {
            t.rect.translate(0, top);
            page.texts.append(std::move(t));
        }
        for (const QLineF& line : c.lines)
            page.lines.append(line.translated(0, top));
    }

    qreal put(const Band& band, int row, int from, int to, qreal top) {
        const BandContent c = content(band, row, from, to);
        put(c, top);
        return c.height;
    }

    void numberPages() {
        const QString total = QString::number(m_doc.pages.size());
        for (const PageNumberSlot& s : m_pageNumbers) {
            const QString text = QStringLiteral("Page %1 of %2").arg(s.page + 1).arg(total);
            m_doc.pages[s.page].texts[s.text].text = QString(s.pattern).replace(QLatin1String("%1"), text);
        }
    }

    struct PageNumberSlot {
        int page;
        int text;
        QString pattern;
    };

    const ReportTemplate& m_t;
    const ReportRows& m_rows;
    QDate m_printDate;
    int m_levels;
    std::vector<int> m_keys;
    std::vector<int> m_groupStart;
    std::vector<PageNumberSlot> m_pageNumbers;
    qreal m_footerHeight = 0;
    qreal m_y = 0;
    qreal m_bodyTop = 0;
    ReportDocument m_doc;
    mutable QHash<QString, int> m_columns;
};

} // namespace

QString noRecordsText() {
    return QStringLiteral("No records match the criteria of this report.");
}

ReportDocument layoutReport(const ReportTemplate& design, const ReportRows& rows, const QDate& printDate) {
    return Layouter(design, rows, printDate).run();
}

} // namespace brevoro::report
