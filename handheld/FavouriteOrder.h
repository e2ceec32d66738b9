#pragma once

#include <QtGlobal>

namespace brevoro::conduit {

// The order in which the favourites go back to the handheld, as its application asks for it.
enum class FavouriteOrder {
    ByNumberAscending,      // EMSortField 1
    ByDescriptionDescending // every other value
};

constexpr FavouriteOrder favouriteOrder(qint32 emSortField) {
    return emSortField == 1 ? FavouriteOrder::ByNumberAscending : FavouriteOrder::ByDescriptionDescending;
}

} // namespace brevoro::conduit
