#pragma once

#include "handheld/RecordError.h"

#include <QByteArray>
#include <QString>

namespace brevoro::conduit {

// The handheld application's own settings: its preference block of creator "Zvek", number 3. The
// conduit uses EMSortField (the order of the favourites); it reads the rest and keeps the password to
// itself (never logged, never stored).
class clsPalmPrefrences {
public:
    static constexpr const char* kCreator = "Zvek";
    static constexpr qint32 kPreferenceId = 3;
    // Bytes the conduit reads; a longer block is read up to here.
    static constexpr qint32 kBlockLength = 31;
    // The password's area: at most 10 characters and the zero byte, whatever the text's length.
    static constexpr qint32 kPasswordOffset = 12;
    static constexpr qint32 kPasswordArea = 11;

    bool UsePopupKeyboard = false;
    bool UsePassword = false;
    qint16 Sort = 0;
    qint32 TimeStamp = 0;
    qint32 Key = 0;
    QString userPassword;
    bool UseBarcodeScanner = false;
    qint16 PtListCol2 = 0;
    bool DocumentCharge = false;
    qint16 EMSortField = 0;
    qint16 NumPatientsChecked = 0;
    bool bKeepPtAfterExport = false;
    qint16 Buffer = 0;

    // Fresh settings from the block's bytes. A short block gives the fields up to where it ends and
    // the defaults after; the error names the module "clsPalmPreferences", as the log always has.
    static Parsed<clsPalmPrefrences> Parse(const QByteArray& vData);
};

} // namespace brevoro::conduit
