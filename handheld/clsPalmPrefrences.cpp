#include "handheld/clsPalmPrefrences.h"

#include "handheld/RecordReader.h"

namespace brevoro::conduit {

Parsed<clsPalmPrefrences> clsPalmPrefrences::Parse(const QByteArray& vData) {
    Parsed<clsPalmPrefrences> result;
    clsPalmPrefrences& p = result.record;
    const auto failure =
        runRecordOperation(QStringLiteral("clsPalmPreferences"), QStringLiteral("Parse"), [&] {
            RecordReader reader(vData);
            p.UsePopupKeyboard = reader.getBoolean();
            p.UsePassword = reader.getBoolean();
            p.Sort = qint16(reader.getWord());
            p.TimeStamp = reader.getLong();
            p.Key = reader.getLong();
            // The text is read within its own area only: a password without its zero byte must neither
            // swallow the fields behind it nor fail on a missing zero byte further on.
            p.userPassword = reader.getText(kPasswordArea - 1);
            reader.seek(kPasswordOffset + kPasswordArea);
            p.UseBarcodeScanner = reader.getBoolean();
            p.PtListCol2 = reader.getByte();
            p.DocumentCharge = reader.getBoolean();
            p.EMSortField = reader.getByte();
            p.Buffer = reader.getByte();
            p.NumPatientsChecked = qint16(reader.getWord());
            p.bKeepPtAfterExport = reader.getBoolean();
        });
    if (failure)
        result.errors.append(*failure);
    result.complete = !failure;
    return result;
}

} // namespace brevoro::conduit
