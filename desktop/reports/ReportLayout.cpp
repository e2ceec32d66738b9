/*
 * Derives from a report's design the columns to read, the sort of its rows and the names its bands
 * go by. The field list is built on top of the sort, so group and sort keys are read too. Laid-out
 * texts carry their band's name, by which a page's texts can be picked out.
 */
#include "desktop/reports/ReportLayout.h"

namespace brevoro::report {

QString Band::name() const {
    switch (kind) {
    case BandKind::ReportHeader:
        return QStringLiteral("ReportHeader");
    case BandKind::PageHeader:
        return QStringLiteral("PageHeader");
    case BandKind::GroupHeader:
        return QStringLiteral("GroupHeader%1").arg(group);
    case BandKind::Detail:
        return QStringLiteral("Detail");
    case BandKind::GroupFooter:
        return QStringLiteral("GroupFooter%1").arg(group);
    case BandKind::ReportFooter:
        return QStringLiteral("ReportFooter");
    case BandKind::PageFooter:
        return QStringLiteral("PageFooter");
    }
    return {};
}

QStringList ReportTemplate::fields() const {
    QStringList out;
    const auto add = [&out](const QString& field) {
        // Names that differ only in case are one field, kept in the first spelling met.
        if (!field.isEmpty() && !out.contains(field, Qt::CaseInsensitive))
            out.append(field);
    };
    for (const SortKey& key : order())
        add(key.field);
    for (const Band& band : bands) {
        add(band.suppressIfNull);
        for (const ReportItem& item : band.items)
            for (const QString& field : item.fields)
                add(field);
    }
    return out;
}

QList<SortKey> ReportTemplate::order() const {
    QList<SortKey> out;
    for (const ReportGroup& group : groups) {
        out += group.order;
        // The key keeps a group's rows adjacent when its own order ties, since a group ends
        // wherever the key changes: order name, key id and sort date give name, id, date.
        out.append({group.key, false});
    }
    return out + sort;
}

const Band* ReportTemplate::band(BandKind kind, int group) const {
    for (const Band& b : bands)
        if (b.kind == kind && b.group == group)
            return &b;
    return nullptr;
}

QStringList ReportPage::textsOf(const QString& band) const {
    QStringList out;
    for (const PlacedText& t : texts)
        if (band.isEmpty() || t.band == band)
            out.append(t.text);
    return out;
}

} // namespace brevoro::report
