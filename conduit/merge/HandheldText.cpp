/*
 * Works out which text a merge stores when a handheld text may hold '?' in place of characters it
 * could not keep. keepDesktopTextTheHandheldGaveBack passes a record's string values to
 * mergedText, which settles on the handheld's text, the desktop's value, or a mix built by
 * restoreUnshowable. The remaining functions list a record's text fields and pick out those with
 * characters the handheld cannot show.
 */
#include "conduit/merge/HandheldText.h"

#include "conduit/data/RecordSet.h"
#include "conduit/merge/RecordFields.h"
#include "platform/palm/Cp1252.h"

#include <algorithm>

namespace brevoro::conduit {

namespace {
constexpr QChar Unshown = QLatin1Char('?');

// The characters of a text one by one, a surrogate pair as one: the handheld holds one byte for each.
QStringList charactersOf(const QString& text) {
    QStringList characters;
    characters.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate without its partner counts as one character, so malformed text still
        // advances.
        const qsizetype length =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        characters << text.mid(i, length);
        i += length - 1;
    }
    return characters;
}
} // namespace

GivenText GivenTexts::of(const QString& column) const {
    if (!m_known)
        return {};
    // A known set names only the texts that lost characters, so a column missing from it was held
    // whole.
    if (const auto shown = m_shown.constFind(column); shown != m_shown.cend())
        return {GivenText::Kind::Shown, *shown};
    return {GivenText::Kind::Whole, {}};
}

// Lines the two texts up from both ends. With "Nguyễn" given and "Nguy?n Jr" back, the prefix is
// 6, the suffix 0, and the result is "Nguyễn Jr"; with "Anna Nguy?n" back, the suffix is 6 and
// "Anna " stays as typed.
QString restoreUnshowable(const QString& fromHandheld, const QString& given) {
    if (!fromHandheld.contains(Unshown))
        return fromHandheld;
    const QStringList characters = charactersOf(given);
    const QString held = palm::cp1252::asHeld(given);
    if (held.size() != characters.size())
        return fromHandheld; // not one byte a character: nothing to line up
    const qsizetype shorter = std::min(fromHandheld.size(), held.size());
    qsizetype prefix = 0;
    while (prefix < shorter && fromHandheld[prefix] == held[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The prefix is taken off the limit so that no character is matched from both ends and written
    // twice.
    while (suffix < shorter - prefix &&
           fromHandheld[fromHandheld.size() - 1 - suffix] == held[held.size() - 1 - suffix])
        ++suffix;
    const auto givenBack = [&](qsizetype inHandheld, qsizetype inGiven) {
        // A '?' that was really in the given text comes back as itself, since its entry in
        // characters is '?' too.
        return held[inGiven] == Unshown ? characters[inGiven] : QString(fromHandheld[inHandheld]);
    };
    QString restored;
    restored.reserve(fromHandheld.size() + given.size());
    for (qsizetype i = 0; i < prefix; ++i)
        restored += givenBack(i, i);
    restored += fromHandheld.mid(prefix, fromHandheld.size() - prefix - suffix);
    for (qsizetype i = suffix; i > 0; --i)
        restored += givenBack(fromHandheld.size() - i, held.size() - i);
    return restored;
}

QVariant mergedText(const QString& fromHandheld, const QVariant& onDesktop, const GivenText& given,
                    bool desktopChangedSinceLastHotSync) {
    switch (given.kind) {
    case GivenText::Kind::Whole:
        return fromHandheld;
    case GivenText::Kind::Shown:
        if (palm::cp1252::asHeld(given.text) == fromHandheld)
            return onDesktop;
        return restoreUnshowable(fromHandheld, given.text);
    case GivenText::Kind::Unknown:
        break;
    }
    // A null or non-text desktop value offers no characters to restore from.
    if (onDesktop.isNull() || onDesktop.typeId() != QMetaType::QString)
        return fromHandheld;
    const QString desktop = onDesktop.toString();
    if (palm::cp1252::asHeld(desktop) == fromHandheld)
        return desktop;
    // Without a '?' no character was lost, so the handheld's text stands even if the desktop row
    // changed.
    if (!fromHandheld.contains(Unshown))
        return fromHandheld;
    // After a desktop change the whole desktop value stays, and the handheld's edit of this field
    // is not taken.
    return desktopChangedSinceLastHotSync ? onDesktop : QVariant(restoreUnshowable(fromHandheld, desktop));
}

void keepDesktopTextTheHandheldGaveBack(QHash<QString, QVariant>& values,
                                        const QHash<QString, QVariant>& desktopRow, const GivenTexts& given,
                                        bool desktopChangedSinceLastHotSync) {
    // Values are replaced in place and no key is added, which keeps the iterator valid; non-text
    // values and columns the desktop row lacks stay as they are.
    for (auto value = values.begin(); value != values.end(); ++value) {
        if (value->typeId() != QMetaType::QString)
            continue;
        if (const auto desktop = desktopRow.constFind(value.key()); desktop != desktopRow.cend())
            *value = mergedText(value->toString(), *desktop, given.of(value.key()),
                                desktopChangedSinceLastHotSync);
    }
}

QHash<QString, QVariant> rowValues(const RecordSet& row) {
    QHash<QString, QVariant> values;
    for (const QString& column : row.fields())
        values.insert(column, row.field(column));
    return values;
}

namespace {
// Reads the shared field description, so a text field added there appears here without further
// change.
template <class Record> QList<HandheldTextField> textFieldsOf(const Record& record) {
    QList<HandheldTextField> texts;
    for (const RecordField<Record>& field : recordFields<Record>().fields)
        if (field.kind == FieldKind::Text)
            texts.append({field.logName, field.column, field.text(record)});
    return texts;
}
} // namespace

QList<HandheldTextField> textFields(const PtPatient& patient) {
    return textFieldsOf(patient);
}

QList<HandheldTextField> textFields(const PtVisit& visit) {
    return textFieldsOf(visit);
}

QList<HandheldTextField> textFields(const PtCharge& charge) {
    return textFieldsOf(charge);
}

QList<HandheldTextField> fieldsTheHandheldCannotShow(const QList<HandheldTextField>& fields) {
    QList<HandheldTextField> cannotShow;
    for (const HandheldTextField& field : fields)
        if (!palm::cp1252::holdsAll(field.text))
            cannotShow << field;
    return cannotShow;
}

QStringList namesOf(const QList<HandheldTextField>& fields) {
    QStringList names;
    for (const HandheldTextField& field : fields)
        names << field.name;
    return names;
}

} // namespace brevoro::conduit
