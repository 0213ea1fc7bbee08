#pragma once
// Which open window a saved window identifier stands for. Titles change while a program runs
// (a document's name, a game's level), so each match mode names the parts that must agree and
// the order in which the others count.

#include <optional>
#include <span>

#include "ffi/capture_targets/target_records.h"
#include "ffi/capture_targets/window_spec.h"

namespace tandra::capture {

// The mismatch of a window with an identifier; `no_match` never wins.
//   mode 0: the title first: a differing class or exe counts 1 each, a differing title 4;
//   mode 1: the same title and class: a differing exe counts 1, anything else is no match;
//   mode 2: the same exe: a differing class counts 1, a differing title 2.
inline constexpr int no_match = 8;
int window_mismatch(const WindowSpec& spec, const WindowRecord& window);

// The window with the lowest mismatch, the earlier on a tie (an exact fit ends the search); none
// when every window is no match.
const WindowRecord* best_window_match(const WindowSpec& spec,
                                      std::span<const WindowRecord> windows);

}  // namespace tandra::capture
