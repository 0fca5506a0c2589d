#pragma once

// What a window told of a write the disk refused, read from the boxes it showed: the roads over a
// refusing disk hold it to one box in words and none with the engine's own.

#include "platform/MessageService.h"

#include <QList>
#include <QStringList>

namespace cw::test {

// The boxes that tell a refused write, and any box that shows the engine's own words.
struct Told {
    int plain = 0;
    QStringList raw;
};

inline Told toldOf(const QList<MessageBox>& shown)
{
    Told t;
    for (const MessageBox& box : shown) {
        if (box.title == QLatin1String("Disk Full") || box.title == QLatin1String("Read-Only"))
            ++t.plain;
        if (box.text.contains(QLatin1String("Error #")))
            t.raw << box.text;
    }
    return t;
}

} // namespace cw::test
