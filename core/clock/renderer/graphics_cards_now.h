#pragma once
// The graphics-cards report as the studio stands now, over a given inventory: the dialog lists
// the cards afresh when it asks, while the remote-control "gpus" topic, asked every second, reads
// the kept listing (each fresh listing makes the graphics library probe every driver again).

#include <filesystem>
#include <optional>

#include "clock/clock_shared.h"
#include "clock/renderer/graphics_cards_report.h"
#include "json/value.h"

namespace tandra {

// The report of `inventory` with the saved card choice and, when `data_folder` is given (a core
// is open), the encoders its memory file says stalled last time; `renderer` as
// `graphics_cards_state` takes it.
json::Value graphics_cards_now(CardsInventory inventory,
                               const std::optional<std::filesystem::path>& data_folder,
                               clock::ClockShared* renderer);

}  // namespace tandra
