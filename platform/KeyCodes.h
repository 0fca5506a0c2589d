#pragma once

#include <Qt>

class QKeyEvent;

namespace cw {

// The classic virtual-key number of a key event (65..90 letters, 48..57 digits, 112.. F1..,
// 13 Enter, 27 Escape, 37..40 arrows ...): the numbers stored in the Keyboard table and passed
// to key handlers.
int VirtualKeyCode(const QKeyEvent* event);

// The classic shift argument of key and mouse handlers: 1 Shift, 2 Ctrl, 4 Alt, added up.
int ShiftFlags(Qt::KeyboardModifiers modifiers);
// The classic button argument of mouse handlers: 1 left, 2 right, 4 middle, added up.
int MouseButtonFlags(Qt::MouseButtons buttons);

} // namespace cw
