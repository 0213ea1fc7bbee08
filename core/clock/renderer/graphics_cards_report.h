#pragma once
// The picture of the machine's graphics cards the graphics-cards dialog shows: every card with
// its label and what runs on it, the saved choice and what it resolves to now, the card the
// renderer really draws on, a waiting change of card, monitors no card claims and the hardware
// encoders that stalled.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "clock/clock_shared.h"
#include "output/encoder_memory/stalled.h"
#include "gpu/cards/adapter_id.h"
#include "gpu/cards/gpu_choice.h"
#include "json/value.h"

namespace tandra {

// One card of the inventory, as the dialog describes it.
struct ReportCard {
    gpu::AdapterId id;
    std::string kind;     // "discrete", "integrated", "software" or "unknown"
    std::string backend;  // the graphics interface it is reached through
    uint64_t memory = 0;  // bytes of its own memory; 0 when unknown
    std::string driver;
    std::vector<std::string> monitors;          // the monitors it drives
    std::optional<std::string> encoder;         // its hardware encoder
    std::optional<std::string> memory_unknown;  // why `memory` is 0, when it is
};

struct CardsInventory {
    std::vector<ReportCard> cards;  // in inventory order
    std::vector<std::string> unplaced_monitors;
};

// What the report reads besides the inventory and the renderer's shared state.
struct CardsReportInputs {
    CardsInventory inventory;
    gpu::GpuChoice choice;
    std::vector<gpu::AdapterId> running_encoder_cards;  // cards with a hardware encoder open
    std::vector<Stalled> stalled;                       // the encoders that stalled last time
};

// A label per card, in order: its name, unless another card has the same name; then the name
// with its PCI slot or LUID, and a number after that when even those agree.
std::vector<std::string> card_labels(std::span<const ReportCard> cards);

// The whole report; `renderer` is the renderer handle's shared state, null without a handle. No
// lock is held longer than one copy, so it may run while the clock ticks.
json::Value graphics_cards_state(const CardsReportInputs& inputs, clock::ClockShared* renderer);

}  // namespace tandra
