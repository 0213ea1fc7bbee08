#pragma once
// The status bar's picture of how busy the graphics cards are: the system's usage figures of
// every card joined with the card inventory and the card the renderer draws on, and which card
// encodes (one with a hardware encoder open, else the one whose encode engine is busiest).

#include <string>
#include <vector>

#include "clock/clock_shared.h"
#include "clock/renderer/graphics_cards_report.h"
#include "answers/replies/card_usage_records.h"
#include "gpu/cards/adapter_id.h"
#include "json/value.h"

namespace tandra {

struct GpuUsageInputs {
    json::Object base;                                  // the sample's own report, with its "gpu"
    std::vector<CardUsage> usage;                       // the sample's cards, in its order
    std::vector<ReportCard> cards;                      // the inventory, in its order
    std::vector<gpu::AdapterId> running_encoder_cards;  // cards with a hardware encoder open
    std::vector<gpu::AdapterId> system_adapters;        // names a usage entry without one
};

// A usage entry with no figures at all: the system knows the card but measured nothing on it.
bool usage_is_empty(const CardUsage& usage);

// The base report with "cards_use", and "gpu", "gpu_label" and "encode_gpu" where they are
// known; `renderer` is the renderer handle's shared state, null without a handle. The adapter
// lock is held only while its value is copied.
json::Value gpu_usage_report(const GpuUsageInputs& inputs, clock::ClockShared* renderer);

}  // namespace tandra
