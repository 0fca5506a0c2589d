#include "platform/KeyCodes.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

using namespace cw;

// Handlers tell keys apart by these numbers: a sign typed must never read as a key that acts,
// as "." once read as Delete and asked to delete the line, or "(" as the down arrow.
TEST(KeyCodes, SignsKeepTheirKeysNumberAndNeverReadAsKeysThatAct)
{
    struct Case { const char* name; int key; QString text; Qt::KeyboardModifiers modifiers; int code; };
    const Case cases[] = {
        {"Delete", Qt::Key_Delete, QString(), Qt::NoModifier, 46},
        {"Insert", Qt::Key_Insert, QString(), Qt::NoModifier, 45},
        {"down arrow", Qt::Key_Down, QString(), Qt::NoModifier, 40},
        {"Page Up", Qt::Key_PageUp, QString(), Qt::NoModifier, 33},
        {"letter", Qt::Key_M, QStringLiteral("m"), Qt::NoModifier, 77},
        {"digit", Qt::Key_1, QStringLiteral("1"), Qt::NoModifier, 49},
        {"space", Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier, 32},
        {"full stop", Qt::Key_Period, QStringLiteral("."), Qt::NoModifier, 190},
        {"minus", Qt::Key_Minus, QStringLiteral("-"), Qt::NoModifier, 189},
        {"comma", Qt::Key_Comma, QStringLiteral(","), Qt::NoModifier, 188},
        {"open bracket", Qt::Key_ParenLeft, QStringLiteral("("), Qt::ShiftModifier, 57},
        {"exclamation mark", Qt::Key_Exclam, QStringLiteral("!"), Qt::ShiftModifier, 49},
        {"apostrophe", Qt::Key_Apostrophe, QStringLiteral("'"), Qt::NoModifier, 222},
        {"keypad decimal point", Qt::Key_Period, QStringLiteral("."), Qt::KeypadModifier, 110},
        {"keypad minus", Qt::Key_Minus, QStringLiteral("-"), Qt::KeypadModifier, 109},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
        EXPECT_EQ(VirtualKeyCode(&event), c.code);
    }
}
