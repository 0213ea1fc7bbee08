#pragma once
// Which open window a saved window identifier stands for. Titles change while a program runs
// (a document's name, a game's level), so the identifier's priority names the text that decides
// and the score ranks the windows that could stand for it.

#include <cstdint>
#include <limits>
#include <span>

#include "capture/targets/target_records.h"
#include "capture/targets/window_spec.h"

namespace tandra::capture {

// How badly `window` fits `spec`: 0 a perfect fit, lower is better, `no_window_match` not at
// all. Texts are compared by their Unicode upper-case forms.
//   priority 0 (the class): the same class counts 4096 for another executable and 1 for another
//     title; another class with the same executable and title 8192, and for a game 16384 by its
//     executable alone (not when that names a host program or a non-game);
//   priority 1 (the title): the same title or nothing;
//   priority 2 (the executable): the same executable, 1 for another title.
// Browser and SDL windows share their class, so by the class they fit only with the same title;
// the shared classes of packaged Windows programs fit only with the same title (and, by the
// executable, the same executable). A game never takes a non-game program's window.
inline constexpr uint32_t no_window_match = std::numeric_limits<uint32_t>::max();
uint32_t window_match_score(const WindowSpec& spec, const WindowRecord& window);

// The window with the lowest score, the earlier on a tie (a perfect fit ends the search); none
// when no window fits.
const WindowRecord* best_window_match(const WindowSpec& spec,
                                      std::span<const WindowRecord> windows);

}  // namespace tandra::capture
