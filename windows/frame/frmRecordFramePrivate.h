#pragma once

// What the record frame's source files share and nobody else needs.

#include "windows/frame/FlagScope.h"

namespace cw::recordframe_detail {

// The name box's property while the person's choice from its list is handled (set by the frame's
// event filter).
inline constexpr const char* kPickedByHand = "cwPickedByHand";

constexpr int kYes = 6;
constexpr int kNo = 7;
constexpr int kCancel = 2;
constexpr int kOk = 1;

} // namespace cw::recordframe_detail
