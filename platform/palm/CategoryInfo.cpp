/*
 * Converts the category block at the start of an AppInfo block to a structure and back. Both
 * directions use the same offsets, so a change to one of them moves the fields for reading and
 * writing alike.
 */
#include "platform/palm/CategoryInfo.h"

#include "platform/palm/Cp1252.h"

namespace brevoro::palm {

namespace {
constexpr int NamesOffset = 2;
// The names fill bytes 2 to 257, the ids 258 to 273; the last id is at 274 and the pad byte at
// 275.
constexpr int IdsOffset = NamesOffset + CategoryInfo::Count * CategoryInfo::NameSize;
constexpr int LastIdOffset = IdsOffset + CategoryInfo::Count;
} // namespace

CategoryInfo CategoryInfo::parse(const QByteArray& appInfo, bool* ok) {
    CategoryInfo info;
    const bool big = appInfo.size() >= Size;
    if (ok)
        *ok = big;
    if (!big)
        return info;
    info.renamed = quint16((quint8(appInfo[0]) << 8) | quint8(appInfo[1]));
    for (int i = 0; i < Count; ++i) {
        const QByteArrayView field = QByteArrayView(appInfo).sliced(NamesOffset + i * NameSize, NameSize);
        // A name that fills all 16 bytes has no zero byte and is taken whole.
        const qsizetype end = field.indexOf('\0');
        info.names[i] = cp1252::decode(end < 0 ? field : field.first(end));
        info.ids[i] = quint8(appInfo[IdsOffset + i]);
    }
    info.lastUniqueId = quint8(appInfo[LastIdOffset]);
    return info;
}

void CategoryInfo::writeInto(QByteArray& appInfo) const {
    // Growing first keeps the indexed writes below inside the array.
    if (appInfo.size() < Size)
        appInfo.append(Size - appInfo.size(), '\0');
    appInfo[0] = char(renamed >> 8);
    appInfo[1] = char(renamed);
    for (int i = 0; i < Count; ++i) {
        // One byte stays free for the closing zero, and the loop zeroes the rest of the field so
        // that nothing of a longer old name remains.
        const QByteArray name = cp1252::encode(names[i]).left(NameSize - 1);
        for (int j = 0; j < NameSize; ++j)
            appInfo[NamesOffset + i * NameSize + j] = j < name.size() ? name[j] : '\0';
        appInfo[IdsOffset + i] = char(ids[i]);
    }
    appInfo[LastIdOffset] = char(lastUniqueId);
    appInfo[LastIdOffset + 1] = '\0';
}

} // namespace brevoro::palm
