/*
 * Describes the program's charge and code reports as data: pages of bands, each band a list of
 * positioned items, built in code rather than loaded. Small helpers make one item or band each,
 * and two builders assemble them into whole templates, which also name the record source their
 * fields come from. The finished templates are kept in a hash that is filled on the first lookup
 * and not changed afterwards. A caller turns a numeric report type into a template name and then
 * the name into the template. Names and field aliases are plain strings, so a misspelled one is
 * not caught when compiling.
 */
#include "desktop/reports/ReportTemplates.h"

#include "common/ColumnNames.h"
#include "common/Error.h"
#include "desktop/reports/SelectionFormula.h"

#include <QHash>

namespace brevoro::report {

namespace {

// "alias.column"
QString f(const QString& alias, const QString& column) {
    return alias + QLatin1Char('.') + column;
}

// Aliases of the two record sources.
const QString P = QStringLiteral("Patient_T");
const QString V = QStringLiteral("Visit_T");
const QString C = QStringLiteral("Charge_T");
const QString Cpt = QStringLiteral("lkCPT_T");
const QString Mod = QStringLiteral("lkModifier_T");
// The first slot has no number: slot 1 gives "lkICD_T", slot 2 "lkICD_T_2". These aliases belong
// to chargeSource(). Slots 2 to 4 read the same from codeIcd(), so using the wrong helper for a
// source goes wrong only at slot 1.
QString chargeIcd(int slot) {
    return slot == 1 ? QStringLiteral("lkICD_T") : QStringLiteral("lkICD_T_%1").arg(slot);
}
// Numbers the first slot too, "lkICD_T_1", as codeSource() declares it. A template over that
// source must take its ICD-9 aliases from here.
QString codeIcd(int slot) {
    return QStringLiteral("lkICD_T_%1").arg(slot);
}
// The ICD-9 slot of a charge that holds the code the selection looks for.
QString searchedIcd() {
    // Not a table of its own: codeSource() declares this alias in its `chosen` list, so it can
    // only be used in templates over that source.
    return QStringLiteral("SearchedICD");
}

ReportItem text(const QString& value, QRectF rect, qreal size = 9, bool bold = false) {
    ReportItem item;
    item.text = value;
    item.rect = rect;
    item.fontSize = size;
    item.bold = bold;
    return item;
}

// The values of `names` are joined by `separator` and the result takes the place of %1 in
// `pattern`. A last and a first name with ", " and "%1" print as one text, not as two items that
// would need fixed places.
ReportItem fields(QStringList names, QRectF rect, const QString& pattern = QStringLiteral("%1"),
                  const QString& separator = QStringLiteral(" ")) {
    ReportItem item;
    item.kind = ReportItem::Kind::Fields;
    item.fields = std::move(names);
    item.rect = rect;
    item.pattern = pattern;
    item.separator = separator;
    return item;
}

// Takes a single field, since the "date" format it sets applies to the whole item.
ReportItem dateField(const QString& name, QRectF rect, const QString& pattern = QStringLiteral("%1")) {
    ReportItem item = fields({name}, rect, pattern);
    item.format = QStringLiteral("date");
    return item;
}

// `kind` tells a plain count from a distinct one. `whenNone` is the text for a count of nothing;
// left out, the item has an empty one.
ReportItem count(ReportItem::Kind kind, const QString& field, QRectF rect, const QString& pattern,
                 const QString& whenNone = {}) {
    ReportItem item;
    item.kind = kind;
    item.fields = {field};
    item.rect = rect;
    item.pattern = pattern;
    item.emptyText = whenNone;
    return item;
}

// A line is a rectangle of zero height, from the band's left edge across `width`, with `y`
// measured from the band's top.
ReportItem rule(qreal y, qreal width) {
    ReportItem item;
    item.kind = ReportItem::Kind::Line;
    item.rect = QRectF(0, y, width, 0);
    return item;
}

// Sets the size as well as the weight, so the order of nesting matters: small(bold(x)) is bold at
// 8 points, while bold(small(x)) is back at 9. The item is taken by value and returned, which is
// what lets these helpers nest.
ReportItem bold(ReportItem item, qreal size = 9) {
    item.bold = true;
    item.fontSize = size;
    return item;
}
ReportItem right(ReportItem item) {
    item.alignRight = true;
    return item;
}
ReportItem small(ReportItem item) {
    item.fontSize = 8;
    return item;
}

// `group` is an index into the template's `groups` list, 0 being the outermost. The default of -1
// is for bands that belong to no group, such as page and report bands.
Band band(BandKind kind, qreal height, QList<ReportItem> items, int group = -1) {
    Band b;
    b.kind = kind;
    b.height = height;
    b.items = std::move(items);
    b.group = group;
    return b;
}

// Title and subtitle on every page, with the column titles of a one-line layout below them, across a
// page's width.
Band pageHeader(const QString& title, const QString& subtitle, const QList<ReportItem>& columnTitles = {},
                qreal width = 540) {
    // The title and subtitle stop 180 points short of the right edge to leave room for the name
    // printed there. At the default width of 540 they end at 360, where the name's box begins.
    Band b = band(BandKind::PageHeader, columnTitles.isEmpty() ? 40 : 56,
                  {text(title, {0, 0, width - 180, 20}, 14, true), small(text(subtitle, {0, 20, width - 180, 12})),
                   small(right(text(QStringLiteral("Brevoro"), {width - 180, 4, 180, 12})))});
    // Without column titles the subtitle ends at 32, so the line at 34 clears it inside the
    // 40-point band. Column titles take 36 to 48, which moves the line to 50 and needs the
    // 56-point band.
    qreal ruleAt = 34;
    if (!columnTitles.isEmpty()) {
        // Each title is copied, because it is shifted down and restyled here while the caller's
        // list is const. Callers give the titles at y 0, as if they stood alone.
        for (ReportItem item : columnTitles) {
            item.rect.translate(0, 36);
            b.items.append(bold(item, 8));
        }
        ruleAt = 50;
    }
    b.items.append(rule(ruleAt, width));
    return b;
}

// For items whose value comes from the layout and not from a row, so no field names are set.
ReportItem special(ReportItem::Kind kind, QRectF rect, const QString& pattern) {
    ReportItem item;
    item.kind = kind;
    item.rect = rect;
    item.pattern = pattern;
    return item;
}

// The print date and "Page N of M" at the foot of every page.
Band pageFooter(qreal width = 540) {
    return band(
        BandKind::PageFooter, 18,
        {rule(0, width),
         small(special(ReportItem::Kind::PrintDate, {0, 4, 200, 12}, QStringLiteral("Printed %1"))),
         small(right(special(ReportItem::Kind::PageNumber, {width - 200, 4, 200, 12}, QStringLiteral("%1"))))});
}

// ---- charge reports --------------------------------------------------------------------------------

struct ChargeStyle {
    QString name;
    QString subtitle;
    bool onePerPage = false;
    bool condensed = false;
    bool resident = false;
};

// The columns meet edge to edge from 12 to 540: 12, 68, 112, 278, 308, 430. The condensed detail
// band in chargeTemplate() repeats these left edges, so a column moved here must be moved there
// too.
QList<ReportItem> condensedColumns(bool resident) {
    return {text(QStringLiteral("Date"), {12, 0, 56, 12}),
            text(QStringLiteral("CPT"), {68, 0, 44, 12}),
            text(QStringLiteral("Description"), {112, 0, 166, 12}),
            text(QStringLiteral("Mod"), {278, 0, 30, 12}),
            text(QStringLiteral("ICD-9 codes"), {308, 0, 122, 12}),
            text(resident ? QStringLiteral("Charging / attending") : QStringLiteral("Charging physician"),
                 {430, 0, 110, 12})};
}

QList<ReportItem> icdLines(qreal top) {
    QList<ReportItem> lines;
    for (int slot = 1; slot <= 4; ++slot)
        lines.append(fields({f(chargeIcd(slot), col::ICD_Number_NV), f(chargeIcd(slot), col::ICD_Desc_NV)},
                            {84, top + 11 * (slot - 1), 456, 11}, QStringLiteral("ICD-9 %1"),
                            QStringLiteral("  ")));
    return lines;
}

// Builds one charge report from its style. All variants share the source, groups, sort order and
// footers; the style changes only the titles, the page break per patient, the form of the detail
// rows and the extra resident fields.
ReportTemplate chargeTemplate(const ChargeStyle& style) {
    ReportTemplate t;
    t.name = style.name;
    t.title = style.resident ? QStringLiteral("Resident Charge Report") : QStringLiteral("Charge Report");
    t.source = chargeSource();
    ReportGroup patients{
        f(P, col::Patient_ID), {{f(P, col::Last_Name_NV)}, {f(P, col::First_Name_NV)}}, style.onePerPage};
    // Visits are grouped by their ID and ordered by admission date, so two admissions on the same
    // date have different group keys. A visit never asks for a new page; only the patient group
    // does, when the style wants one record per page.
    ReportGroup visits{f(V, col::Visit_ID), {{f(V, col::DOA_SD)}}, false};
    // The order sets the group numbers used by the bands below: patients are 0 and visits 1.
    // Swapping them would attach every group header and footer to the wrong group.
    t.groups = {patients, visits};
    // The order of charges within a visit. The charge ID settles ties, so charges of the same day
    // keep the same order from one run to the next.
    t.sort = {{f(C, col::Procedure_Date_SD)}, {f(C, col::Charge_ID)}};

    t.bands.append(pageHeader(t.title, style.subtitle,
                              style.condensed ? condensedColumns(style.resident) : QList<ReportItem>{}));

    Band patient = band(
        BandKind::GroupHeader, 36,
        {bold(fields({f(P, col::Last_Name_NV), f(P, col::First_Name_NV)}, {0, 4, 300, 16},
                     QStringLiteral("%1"), QStringLiteral(", ")),
              11),
         right(fields({f(P, col::Patient_Account_NV)}, {300, 6, 240, 12}, QStringLiteral("Account # %1"))),
         dateField(f(P, col::DOB_SD), {0, 21, 110, 12}, QStringLiteral("DOB %1")),
         fields({f(P, col::Gender_CH)}, {110, 21, 70, 12}, QStringLiteral("Gender %1")),
         fields({f(P, col::Phone_NV)}, {180, 21, 150, 12}, QStringLiteral("Phone %1")),
         right(fields({f(P, col::Physician_Name_NV)}, {330, 21, 210, 12}, QStringLiteral("Physician %1")))},
        0);
    // The patient's name and account are printed again when the patient runs over to another page,
    // so that no page of charges is without its owner.
    patient.repeatOnNewPage = true;
    t.bands.append(patient);

    Band visit = band(BandKind::GroupHeader, 30,
                      {bold(dateField(f(V, col::DOA_SD), {12, 3, 120, 12}, QStringLiteral("Admitted %1"))),
                       dateField(f(V, col::Discharge_SD), {132, 3, 120, 12}, QStringLiteral("Discharged %1")),
                       fields({f(V, col::Location_NV), f(V, col::Room_NV)}, {252, 3, 288, 12},
                              QStringLiteral("Location %1"), QStringLiteral(", room ")),
                       fields({f(V, col::Referring_NV)}, {12, 16, 240, 12}, QStringLiteral("Referring %1")),
                       fields({f(V, col::Visit_Type_Desc_NV)}, {252, 16, 150, 12})},
                      1);
    // The visit type ends at 402, which leaves the last 138 points of this line free for the added
    // field. Widening the visit type would make the two overlap in the resident reports.
    if (style.resident)
        visit.items.append(
            right(fields({f(V, col::Assisting_NV)}, {402, 16, 138, 12}, QStringLiteral("Assisting %1"))));
    // The source keeps unmatched records, so a patient without a visit still gives a row, with no
    // visit ID. This drops the empty visit header for such a row; the visit footer carries the
    // same condition.
    visit.suppressIfNull = f(V, col::Visit_ID);
    visit.repeatOnNewPage = true;
    t.bands.append(visit);

    Band detail;
    if (style.condensed) {
        detail = band(BandKind::Detail, 13,
                      {dateField(f(C, col::Procedure_Date_SD), {12, 1, 56, 11}),
                       bold(fields({f(Cpt, col::CPT_Number_NV)}, {68, 1, 44, 11})),
                       fields({f(Cpt, col::CPT_Desc_NV)}, {112, 1, 164, 11}),
                       fields({f(Mod, col::Modifier_Number_NV)}, {278, 1, 30, 11}),
                       fields({f(chargeIcd(1), col::ICD_Number_NV), f(chargeIcd(2), col::ICD_Number_NV),
                               f(chargeIcd(3), col::ICD_Number_NV), f(chargeIcd(4), col::ICD_Number_NV)},
                              {308, 1, 122, 11}, QStringLiteral("%1"), QStringLiteral(", ")),
                       style.resident ? fields({f(C, col::Charging_Physician_NV), f(C, col::Attending_NV)},
                                               {430, 1, 110, 11}, QStringLiteral("%1"), QStringLiteral(" / "))
                                      : fields({f(C, col::Charging_Physician_NV)}, {430, 1, 110, 11})});
    } else {
        // The long form: one line for date, code and physician, one for the modifier, then four
        // for diagnoses. 70 points is the height with every line filled.
        detail = band(BandKind::Detail, 70,
                      {bold(dateField(f(C, col::Procedure_Date_SD), {24, 2, 60, 11})),
                       bold(fields({f(Cpt, col::CPT_Number_NV)}, {84, 2, 60, 11}, QStringLiteral("CPT %1"))),
                       fields({f(Cpt, col::CPT_Desc_NV)}, {144, 2, 256, 11}),
                       right(fields({f(C, col::Charging_Physician_NV)}, {400, 2, 140, 11}))});
        detail.items.append(fields({f(Mod, col::Modifier_Number_NV), f(Mod, col::Modifier_Desc_NV)},
                                   {84, 13, 316, 11}, QStringLiteral("Modifier %1"), QStringLiteral("  ")));
        if (style.resident)
            detail.items.append(
                right(fields({f(C, col::Attending_NV)}, {400, 13, 140, 11}, QStringLiteral("Attending %1"))));
        detail.items += icdLines(24);
        // Most charges need not fill all four diagnosis lines or the modifier line, so the blank
        // ones are to be closed up. The condensed form has a single line and doesn't need this.
        detail.shrinkBlankLines = true;
    }
    // A visit without charges still gives a row, with no charge ID. The detail band is left out
    // for it, and the visit footer prints "No charges for this visit." instead.
    detail.suppressIfNull = f(C, col::Charge_ID);
    t.bands.append(detail);

    Band visitFooter = band(BandKind::GroupFooter, 18,
                            {small(count(ReportItem::Kind::Count, f(C, col::Charge_ID), {12, 3, 300, 12},
                                         QStringLiteral("Charges for this visit: %1"),
                                         QStringLiteral("No charges for this visit.")))},
                            1);
    visitFooter.suppressIfNull = f(V, col::Visit_ID);
    t.bands.append(visitFooter);
    // Unlike the visit footer, this band has no null condition, so a patient without any visit
    // still gets a closing line saying that there are no charges.
    t.bands.append(band(BandKind::GroupFooter, 24,
                        {bold(count(ReportItem::Kind::Count, f(C, col::Charge_ID), {0, 3, 300, 12},
                                    QStringLiteral("Charges for this patient: %1"),
                                    QStringLiteral("No charges for this patient."))),
                         rule(19, 540)},
                        0));
    // Patients and visits need distinct counts because the rows are charges. One patient with two
    // visits of three charges each gives six rows, which should total 1 patient, 2 visits and 6
    // charges.
    t.bands.append(band(BandKind::ReportFooter, 36,
                        {bold(text(QStringLiteral("Report totals"), {0, 8, 150, 14}), 10),
                         bold(count(ReportItem::Kind::DistinctCount, f(P, col::Patient_ID), {150, 8, 120, 14},
                                    QStringLiteral("Patients: %1"))),
                         bold(count(ReportItem::Kind::DistinctCount, f(V, col::Visit_ID), {270, 8, 120, 14},
                                    QStringLiteral("Visits: %1"))),
                         bold(count(ReportItem::Kind::Count, f(C, col::Charge_ID), {390, 8, 150, 14},
                                    QStringLiteral("Charges: %1")))}));
    t.bands.append(pageFooter());
    return t;
}

// ---- code reports ----------------------------------------------------------------------------------

// A line of columns: each column's title and width in points, placed left to right with a gap between.
struct CodeColumn {
    QString title;
    qreal width;
};
// Each place starts a gap after the end of the one before. Widths 56 and 150 with a gap of 6 start
// at 0 and 62, and a third column would start at 212.
QList<QRectF> columnPlaces(const QList<CodeColumn>& columns, qreal gap) {
    QList<QRectF> places;
    qreal x = 0;
    for (const CodeColumn& c : columns) {
        places.append(QRectF(x, 0, c.width, 12));
        x += c.width + gap;
    }
    return places;
}

// The code reports run across a landscape page, so that a date, a patient's whole name and a hospital's
// name each keep a column of their own.
ReportTemplate codeTemplate(const QString& name, bool cpt, bool resident) {
    ReportTemplate t;
    t.name = name;
    t.title = (resident ? QStringLiteral("Resident ") : QString()) +
              (cpt ? QStringLiteral("CPT Code Report") : QStringLiteral("ICD-9 Code Report"));
    t.source = codeSource();
    // A letter page on its side, in points. It is set before contentWidth() is asked, since the
    // columns, lines and page bands below are all fitted to that width.
    t.pageSize = QSizeF(792, 612);
    const qreal width = t.contentWidth();
    const QString physicianTitle =
        resident ? QStringLiteral("Charging / attending") : QStringLiteral("Charging physician");
    QList<CodeColumn> columns{{QStringLiteral("Date"), 56},
                              {QStringLiteral("Patient"), 150},
                              {QStringLiteral("Account #"), 60},
                              {QStringLiteral("Location"), 140}};
    if (cpt)
        columns << CodeColumn{QStringLiteral("ICD-9 codes"), 130};
    else
        columns << CodeColumn{QStringLiteral("CPT"), 36} << CodeColumn{QStringLiteral("ICD-9 codes"), 118};
    qreal used = 0;
    for (const CodeColumn& c : columns)
        used += c.width;
    const qreal gap = 6;
    // The physician column takes what is left. `columns` doesn't hold it yet, so its size equals
    // the number of gaps in the finished line. For the CPT report, five columns use 536 points and
    // five gaps 30, leaving width - 566; for the ICD-9 report it is width - 596. Widening another
    // column narrows this one.
    columns << CodeColumn{physicianTitle, width - used - gap * columns.size()};
    const QList<QRectF> places = columnPlaces(columns, gap);
    QList<ReportItem> titles;
    for (qsizetype i = 0; i < columns.size(); ++i)
        titles.append(text(columns[i].title, places[i]));
    // The column's place moved in by a point at top and bottom, from 12 points high to 10, so the
    // data stand exactly under their titles within the 13-point detail band.
    const auto cell = [&](qsizetype column) { return places[column].adjusted(0, 1, 0, -1); };

    // The ICD-9 report stands each charge under the code searched for, in whichever of the charge's
    // four diagnosis places it is (the first diagnosis when the selection names no code).
    const QString groupCode = cpt ? f(Cpt, col::CPT_Number_NV) : f(searchedIcd(), col::ICD_Number_NV);
    const QString groupDesc = cpt ? f(Cpt, col::CPT_Desc_NV) : f(searchedIcd(), col::ICD_Desc_NV);
    // The only group, so its bands all use index 0. It names no sort fields of its own and no page
    // break, so codes follow one another on a page.
    t.groups = {ReportGroup{groupCode, {}, false}};
    t.sort = {{f(C, col::Procedure_Date_SD)}, {f(P, col::Last_Name_NV)}, {f(C, col::Charge_ID)}};
    t.bands.append(pageHeader(t.title,
                              cpt ? QStringLiteral("Charges by CPT code")
                                  : QStringLiteral("Charges by the ICD-9 code searched for, in any of the four "
                                                   "diagnosis places"),
                              titles, width));
    Band header =
        band(BandKind::GroupHeader, 22,
             {bold(fields({groupCode, groupDesc}, {0, 4, width, 14},
                          cpt ? QStringLiteral("CPT %1") : QStringLiteral("ICD-9 %1"), QStringLiteral("  ")),
                   11)},
             0);
    // The header's single item holds the code and its description. Charges without a code form a
    // group too, and this text keeps its header from being blank.
    header.items.first().emptyText = cpt ? QStringLiteral("No CPT code") : QStringLiteral("No ICD-9 code");
    header.repeatOnNewPage = true;
    t.bands.append(header);

    const QStringList icds{f(codeIcd(1), col::ICD_Number_NV), f(codeIcd(2), col::ICD_Number_NV),
                           f(codeIcd(3), col::ICD_Number_NV), f(codeIcd(4), col::ICD_Number_NV)};
    Band detail = band(BandKind::Detail, 13,
                       {dateField(f(C, col::Procedure_Date_SD), cell(0)),
                        fields({f(P, col::Last_Name_NV), f(P, col::First_Name_NV)}, cell(1), QStringLiteral("%1"),
                               QStringLiteral(", ")),
                        fields({f(P, col::Patient_Account_NV)}, cell(2)), fields({f(V, col::Location_NV)}, cell(3))});
    // Columns 0 to 3 are the same in both reports. The ICD-9 report has a CPT column at 4, which
    // pushes the diagnoses to 5 and the physician to 6; in the CPT report they are at 4 and 5. The
    // items must be added in the order of `columns`.
    qsizetype next = 4;
    if (!cpt)
        detail.items << bold(fields({f(Cpt, col::CPT_Number_NV)}, cell(next++)));
    detail.items << fields(icds, cell(next++), QStringLiteral("%1"), QStringLiteral(", "));
    detail.items.append(resident ? fields({f(C, col::Charging_Physician_NV), f(C, col::Attending_NV)}, cell(next),
                                          QStringLiteral("%1"), QStringLiteral(" / "))
                                 : fields({f(C, col::Charging_Physician_NV)}, cell(next)));
    // One charge a line, in the size of the column titles, so that long names keep to their columns.
    for (ReportItem& item : detail.items)
        item.fontSize = 8;
    t.bands.append(detail);

    // A patient charged twice with the same code counts as two charges but one patient, so the two
    // figures can differ.
    t.bands.append(band(BandKind::GroupFooter, 24,
                        {bold(count(ReportItem::Kind::Count, f(C, col::Charge_ID), {0, 4, 200, 12},
                                    QStringLiteral("Charges with this code: %1"))),
                         count(ReportItem::Kind::DistinctCount, f(P, col::Patient_ID), {200, 4, 200, 12},
                               QStringLiteral("Patients: %1")),
                         rule(19, width)},
                        0));
    t.bands.append(band(BandKind::ReportFooter, 36,
                        {bold(text(QStringLiteral("Report totals"), {0, 8, 150, 14}), 10),
                         bold(count(ReportItem::Kind::DistinctCount, groupCode, {150, 8, 120, 14},
                                    QStringLiteral("Codes: %1"))),
                         bold(count(ReportItem::Kind::DistinctCount, f(P, col::Patient_ID), {270, 8, 120, 14},
                                    QStringLiteral("Patients: %1"))),
                         bold(count(ReportItem::Kind::Count, f(C, col::Charge_ID), {390, 8, 150, 14},
                                    QStringLiteral("Charges: %1")))}));
    // Needs the landscape width; with the default of 540 the page number would stand well short of
    // the right edge.
    t.bands.append(pageFooter(width));
    return t;
}

// The charge styles are filled by position: name, subtitle, one per page, condensed, resident.
// Each name must be unique, as a second template of the same name would replace the first in the
// hash, and must match the spelling in templateNames() and templateForType().
QHash<QString, ReportTemplate> buildTemplates() {
    const QString several = QStringLiteral("Multiple records per page");
    const QString onePerPage = QStringLiteral("One record per page");
    QList<ReportTemplate> all{
        chargeTemplate({QStringLiteral("rptBrevoro30"), several}),
        chargeTemplate({QStringLiteral("rptBrevoroOnePerPage"), onePerPage, true}),
        chargeTemplate(
            {QStringLiteral("rptBrevoro30Condensed"), several + QStringLiteral(", condensed"), false, true}),
        chargeTemplate({QStringLiteral("rptBrevoroOnePerPageCondensed"),
                        onePerPage + QStringLiteral(", condensed"), true, true}),
        chargeTemplate({QStringLiteral("rptBrevoro30Resident"), several, false, false, true}),
        chargeTemplate({QStringLiteral("rptBrevoroResidentOnePerPage"), onePerPage, true, false, true}),
        codeTemplate(QStringLiteral("rptICD9"), false, false),
        codeTemplate(QStringLiteral("rptCPT"), true, false),
        codeTemplate(QStringLiteral("rptICD9Resident"), false, true),
        codeTemplate(QStringLiteral("rptCPTResident"), true, true),
    };
    QHash<QString, ReportTemplate> byName;
    for (ReportTemplate& t : all)
        byName.insert(t.name, std::move(t));
    return byName;
}

// Built on the first call and not at program start, because the builders use the alias strings
// above, which are themselves set up at start. A call from another source file's static
// initializer could come before them.
const QHash<QString, ReportTemplate>& templates() {
    static const QHash<QString, ReportTemplate> all = buildTemplates();
    return all;
}

} // namespace

const RecordSource& chargeSource() {
    static const RecordSource source = [] {
        RecordSource s;
        s.name = QStringLiteral("charges");
        // Keeps patients without visits and visits without charges in the report. The null
        // conditions and "No charges" texts in chargeTemplate() depend on it; codeSource() doesn't
        // set it.
        s.keepUnmatched = true;
        s.tables = {{P, tbl::Patient_T},
                    {V, tbl::Visit_T},
                    {C, tbl::Charge_T},
                    {Cpt, tbl::lkCPT_T},
                    {Mod, tbl::lkModifier_T}};
        for (int slot = 1; slot <= 4; ++slot)
            s.tables.append({chargeIcd(slot), tbl::lkICD_T});
        // The links run from patient to visit to charge and then out to the lookups, so each one
        // starts from an alias that is either the first table or already reached by an earlier
        // link.
        s.links = {{P, col::Patient_ID, V, col::Patient_ID},
                   {V, col::Visit_ID, C, col::Visit_ID},
                   {C, col::CPT_ID, Cpt, col::CPT_ID},
                   {C, col::Modifier_ID, Mod, col::Modifier_ID}};
        const QStringList icdColumns{col::ICD1_ID, col::ICD2_ID, col::ICD3_ID, col::ICD4_ID};
        // The same lookup table is joined four times, once for each diagnosis column of the
        // charge, which is why each slot needs its own alias. Slots count from 1 and the list from
        // 0.
        for (int slot = 1; slot <= 4; ++slot)
            s.links.append({C, icdColumns[slot - 1], chargeIcd(slot), col::ICD_ID});
        return s;
    }();
    return source;
}

const RecordSource& codeSource() {
    static const RecordSource source = [] {
        RecordSource s;
        s.name = QStringLiteral("codes");
        // Starts from the charge and not from the patient, as these reports are about charges;
        // visit and patient are reached through it.
        s.tables = {{C, tbl::Charge_T}, {Cpt, tbl::lkCPT_T}};
        for (int slot = 1; slot <= 4; ++slot)
            s.tables.append({codeIcd(slot), tbl::lkICD_T});
        s.tables << SourceTable{V, tbl::Visit_T} << SourceTable{P, tbl::Patient_T};
        s.links = {{C, col::CPT_ID, Cpt, col::CPT_ID},         {C, col::ICD1_ID, codeIcd(1), col::ICD_ID},
                   {C, col::Visit_ID, V, col::Visit_ID},       {V, col::Patient_ID, P, col::Patient_ID},
                   {C, col::ICD2_ID, codeIcd(2), col::ICD_ID}, {C, col::ICD3_ID, codeIcd(3), col::ICD_ID},
                   {C, col::ICD4_ID, codeIcd(4), col::ICD_ID}};
        // Declares the alias that the ICD-9 report groups by, picked from the four diagnosis slots
        // by comparing the code number. The slots are listed in order, so the first diagnosis
        // comes first.
        s.chosen = {{searchedIcd(), {codeIcd(1), codeIcd(2), codeIcd(3), codeIcd(4)}, col::ICD_Number_NV}};
        return s;
    }();
    return source;
}

// A fixed order, written out because the hash of templates has none. A new template must be added
// here as well as in buildTemplates().
QStringList templateNames() {
    return {QStringLiteral("rptBrevoro30"),
            QStringLiteral("rptBrevoroOnePerPage"),
            QStringLiteral("rptBrevoro30Condensed"),
            QStringLiteral("rptBrevoroOnePerPageCondensed"),
            QStringLiteral("rptICD9"),
            QStringLiteral("rptCPT"),
            QStringLiteral("rptBrevoro30Resident"),
            QStringLiteral("rptBrevoroResidentOnePerPage"),
            QStringLiteral("rptICD9Resident"),
            QStringLiteral("rptCPTResident")};
}

// The reference points into the hash that lives until the program ends, so callers may keep it
// without copying. An unknown name throws, and so does the empty one that templateForType() gives
// for a number out of range.
const ReportTemplate& reportTemplate(const QString& name) {
    const auto it = templates().constFind(name);
    if (it == templates().constEnd())
        throw BrevoroError(kFormulaError, QStringLiteral("The program has no report named %1.").arg(name),
                           QStringLiteral("Report"));
    return *it;
}

QString templateForType(qint32 rptType) {
    // The position is the report type, so entries must not be reordered. Several types share a
    // template: 1 and 3 both give "rptICD9". If kReportTypeCount grows without a new entry here,
    // the last places are null and yield an empty name.
    static const char* const byType[kReportTypeCount] = {"rptBrevoro30",
                                                         "rptICD9",
                                                         "rptCPT",
                                                         "rptICD9",
                                                         "rptCPT",
                                                         "rptBrevoro30",
                                                         "rptBrevoro30Resident",
                                                         "rptICD9Resident",
                                                         "rptCPTResident",
                                                         "rptICD9Resident",
                                                         "rptCPTResident",
                                                         "rptBrevoro30Resident",
                                                         "rptBrevoroOnePerPage",
                                                         "rptBrevoroResidentOnePerPage",
                                                         "rptBrevoro30Condensed",
                                                         "rptBrevoroOnePerPageCondensed"};
    if (rptType < 0 || rptType >= kReportTypeCount)
        return {};
    return QString::fromLatin1(byType[rptType]);
}

bool isModalType(qint32 rptType) {
    // These two use the same templates as types 0 and 6, so the type number, not the template
    // name, is what tells them apart.
    return rptType == 5 || rptType == 11;
}

} // namespace brevoro::report
