#pragma once

#include <QByteArray>
#include <QString>

#include <array>

namespace brevoro::palm {

// The category part that Palm applications put at the start of their AppInfo block: a 16-bit
// "renamed" mask, 16 names of 16 bytes (Windows-1252, zero-terminated), 16 category ids, the last
// unique category id and one pad byte: 276 bytes. Bytes behind it belong to the application.
struct CategoryInfo {
    static constexpr int Size = 276;
    static constexpr int Count = 16;
    static constexpr int NameSize = 16;

    quint16 renamed = 0;
    std::array<QString, Count> names;
    std::array<quint8, Count> ids{};
    quint8 lastUniqueId = 0;

    // Reads the first Size bytes of an AppInfo block. A shorter block gives empty names and zero ids,
    // and sets `ok` false.
    static CategoryInfo parse(const QByteArray& appInfo, bool* ok = nullptr);
    // Writes the category part over the first Size bytes of `appInfo` (grown when shorter), keeping
    // what follows. Names longer than 15 bytes are cut.
    void writeInto(QByteArray& appInfo) const;
};

} // namespace brevoro::palm
