/*
 * Decides a row's background and visibility from its two yes/no cells and the preferences, and
 * converts colour numbers and gender letters for display. rowAppearance reads both cells through
 * isTrue, so null and unreadable values count as no.
 */
#include "desktop/patient_list/RowAppearance.h"

namespace brevoro {

namespace colornumber {
// For example 13818337 is hex D2D9E1, which gives red 225, green 217 and blue 210.
QColor toColor(qint64 number) {
    return QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF));
}

qint64 fromColor(const QColor& color) {
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}
} // namespace colornumber

bool isTrue(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    bool ok = false;
    // Text that is not a whole number, even the word True, fails the conversion and counts as
    // false.
    const qlonglong n = value.toLongLong(&ok);
    return ok && n != 0;
}

RowAppearance rowAppearance(bool visit, const QVariant& addToPalm, const QVariant& inactive,
                            const RowPrefs& prefs) {
    RowAppearance look;
    if (isTrue(addToPalm))
        look.background = prefs.toHandheldColor;
    else
        look.background = visit ? colornumber::kVisitYellow : colornumber::kWhite;
    // Checked last so that the inactive colour replaces the handheld colour on a row that has both
    // marks.
    if (isTrue(inactive)) {
        look.background = prefs.inactiveColor;
        look.hidden = !prefs.showInactive;
    }
    return look;
}

QString genderWord(const QVariant& genderCh) {
    const QString text = genderCh.isNull() ? QString() : genderCh.toString();
    if (text.isEmpty())
        return {};
    // Only the first character counts and case matters: a lower-case m gives an empty word.
    switch (text.at(0).unicode()) {
    case u'M':
        return QStringLiteral("Male");
    case u'F':
        return QStringLiteral("Female");
    case u'U':
        return QStringLiteral("Unspecified");
    default:
        return {};
    }
}

} // namespace brevoro
