/*
 * Writes the preference block, applies text assignments to the settings and lists them as text. A
 * change starts from parsed or default settings, passes through apply, which checks the values,
 * and ends in build, which relies on those checks. build must keep the order and widths that
 * clsPalmPrefrences::Parse reads, or settings come back under the wrong field.
 */
#include "handheld/palmdb/PalmPreferencesBlock.h"

#include "handheld/palmdb/FieldText.h"
#include "platform/palm/ByteArrayUtility.h"
#include "platform/palm/Cp1252.h"
#include "platform/palm/PalmError.h"

namespace brevoro::palm::prefblock {

namespace {
namespace ft = fieldtext;
using conduit::clsPalmPrefrences;

// The limits are those of a signed 16-bit number, so the cast loses nothing; a word with all bits
// set is entered as -1, not 65535.
qint16 word(const QString& field, const QString& v) {
    return qint16(ft::toNumber(field, v, -32768, 32767));
}
// The member has 16 bits but build stores it in one byte, so 256 must be refused here.
qint16 byteValue(const QString& field, const QString& v) {
    return qint16(ft::toNumber(field, v, 0, 255));
}
qint32 longValue(const QString& field, const QString& v) {
    return qint32(ft::toNumber(field, v, -2147483648LL, 2147483647LL));
}
} // namespace

QByteArray build(const clsPalmPrefrences& p) {
    // Starting from zeros leaves the part of the password area behind a short password at 0.
    QByteArray block(clsPalmPrefrences::kBlockLength, '\0');
    const ByteArrayUtility u;
    qint32 at = 0;
    at = u.putByte(block, at, p.UsePopupKeyboard ? 1 : 0);
    at = u.putByte(block, at, p.UsePassword ? 1 : 0);
    at = u.putWord(block, at, true, p.Sort);
    at = u.putLong(block, at, true, p.TimeStamp);
    at = u.putLong(block, at, true, p.Key);
    // The returned position is ignored because the next field does not depend on the password's
    // length. The text starts at offset 12; four characters and the zero byte end at 17, yet the
    // next field starts at 12 + 11 = 23.
    u.putText(block, at, p.userPassword);
    at = clsPalmPrefrences::kPasswordOffset + clsPalmPrefrences::kPasswordArea;
    at = u.putByte(block, at, p.UseBarcodeScanner ? 1 : 0);
    at = u.putByte(block, at, p.PtListCol2);
    at = u.putByte(block, at, p.DocumentCharge ? 1 : 0);
    at = u.putByte(block, at, p.EMSortField);
    at = u.putByte(block, at, p.Buffer);
    at = u.putWord(block, at, true, p.NumPatientsChecked);
    // Lands on offset 30, the last of the 31 bytes: 23, plus five single bytes, plus the two-byte
    // word.
    u.putByte(block, at, p.bKeepPtAfterExport ? 1 : 0);
    return block;
}

// The settings are taken by value, so an exception halfway leaves the caller's object unchanged.
// When a field is assigned twice, the later value wins.
clsPalmPrefrences apply(clsPalmPrefrences p, const FieldValues& values) {
    for (const auto& [name, v] : values) {
        // Names match in either case, while error messages repeat the name as it was given.
        // bKeepPtAfterExport is also accepted with a single p in the middle.
        const QString n = name.toLower();
        if (n == QLatin1String("usepopupkeyboard"))
            p.UsePopupKeyboard = ft::toBoolean(name, v);
        else if (n == QLatin1String("usepassword"))
            p.UsePassword = ft::toBoolean(name, v);
        else if (n == QLatin1String("sort"))
            p.Sort = word(name, v);
        else if (n == QLatin1String("timestamp"))
            p.TimeStamp = longValue(name, v);
        else if (n == QLatin1String("key"))
            p.Key = longValue(name, v);
        else if (n == QLatin1String("userpassword")) {
            // The length is counted after encoding, because the area is measured in bytes: 10 for
            // the text and the eleventh for its zero byte. A longer password would run into the
            // field behind it.
            if (cp1252::encode(v).size() > clsPalmPrefrences::kPasswordArea - 1)
                throw PalmError(errors::InvalidArgument, QStringLiteral("%1: at most %2 characters")
                                                             .arg(name)
                                                             .arg(clsPalmPrefrences::kPasswordArea - 1));
            p.userPassword = v;
        } else if (n == QLatin1String("usebarcodescanner"))
            p.UseBarcodeScanner = ft::toBoolean(name, v);
        else if (n == QLatin1String("ptlistcol2"))
            p.PtListCol2 = byteValue(name, v);
        else if (n == QLatin1String("documentcharge"))
            p.DocumentCharge = ft::toBoolean(name, v);
        else if (n == QLatin1String("emsortfield"))
            p.EMSortField = byteValue(name, v);
        else if (n == QLatin1String("buffer"))
            p.Buffer = byteValue(name, v);
        else if (n == QLatin1String("numpatientschecked"))
            p.NumPatientsChecked = word(name, v);
        else if (n == QLatin1String("bkeeptafterexport") || n == QLatin1String("bkeepptafterexport"))
            p.bKeepPtAfterExport = ft::toBoolean(name, v);
        else
            throw PalmError(errors::InvalidArgument,
                            QStringLiteral("The application preferences have no field \"%1\".").arg(name));
    }
    return p;
}

// The names are ones that apply accepts, so a line can be given back as an assignment. The
// password line is the exception, since it does not carry the password's text.
FieldValues describe(const clsPalmPrefrences& p) {
    return {
        {QStringLiteral("UsePopupKeyboard"), ft::fromBoolean(p.UsePopupKeyboard)},
        {QStringLiteral("UsePassword"), ft::fromBoolean(p.UsePassword)},
        {QStringLiteral("Sort"), QString::number(p.Sort)},
        {QStringLiteral("TimeStamp"), QString::number(p.TimeStamp)},
        {QStringLiteral("Key"), QString::number(p.Key)},
        {QStringLiteral("userPassword"), p.userPassword.isEmpty() ? QString() : QStringLiteral("(set)")},
        {QStringLiteral("UseBarcodeScanner"), ft::fromBoolean(p.UseBarcodeScanner)},
        {QStringLiteral("PtListCol2"), QString::number(p.PtListCol2)},
        {QStringLiteral("DocumentCharge"), ft::fromBoolean(p.DocumentCharge)},
        {QStringLiteral("EMSortField"), QString::number(p.EMSortField)},
        {QStringLiteral("Buffer"), QString::number(p.Buffer)},
        {QStringLiteral("NumPatientsChecked"), QString::number(p.NumPatientsChecked)},
        {QStringLiteral("bKeepPtAfterExport"), ft::fromBoolean(p.bKeepPtAfterExport)},
    };
}

} // namespace brevoro::palm::prefblock
