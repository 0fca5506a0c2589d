#pragma once

#include "lib/mduLibNumbers.h"

#include <QVariant>

namespace cw {

// A field's value as the number it stores, for code that keeps the value before reading it (a
// row accessor read at once, `rs->Field(2).toDouble()`, needs nothing more). A stored number is
// no text, so no locale enters: Null reads 0, a number is taken as it is, and a text column
// holding a number holds it in the C form the program writes (CNumberText); any other text
// reads 0.
inline double StoredNumber(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return 0;
    if (stored.typeId() == QMetaType::QString) {
        double value = 0;
        return mduLib::ReadCNumber(stored.toString(), value) ? value : 0;
    }
    return stored.toDouble();
}

} // namespace cw
