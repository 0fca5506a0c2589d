#pragma once

#include "data/clsDatabase.h"

// Keys of the rows a user adds to the catalogue. The catalogue's own rows carry positive keys;
// a user's rows count down from -2, so rows shipped later never meet them.

namespace cw::mduCatalogue {

// The key for a new Product row of `product` (the product database): the first free value
// below the negative key nearest to zero, walking down that key's run of consecutive keys
// (-2,-3,-4 give -5; -2,-3,-7 give -4; -5,-6 give -7). -2 while no key is negative, and never
// above -2. A query that fails is reported by the data layer and answers -2, whose insert the
// key then refuses rather than overwriting a row.
qint32 GetNewProductID(clsDatabase& product);

} // namespace cw::mduCatalogue
