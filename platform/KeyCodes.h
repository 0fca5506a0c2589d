#pragma once

class QKeyEvent;

namespace cw {

// The classic virtual-key number of a key event (65..90 letters, 48..57 digits, 112.. F1..,
// 13 Enter, 27 Escape, 37..40 arrows ...): the numbers stored in the Keyboard table and passed
// to key handlers.
int VirtualKeyCode(const QKeyEvent* event);

} // namespace cw
