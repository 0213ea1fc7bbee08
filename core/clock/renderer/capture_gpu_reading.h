#pragma once
// How busy the card the renderer draws on is, for the captures' health: the system monitor's
// latest figures of the card the studio draws on.

#include <span>
#include <string_view>

#include "answers/replies/card_usage_records.h"
#include "clock/clock_shared.h"
#include "render/sources/screen_capture/capture_health/capture_evaluation.h"

namespace tandra {

// The card named `adapter`, else one of its maker (by the words "nvidia", "geforce", "quadro";
// "amd", "radeon"; "intel" in the names), else the busiest: its drawing engine's use and the
// busiest program outside the studio on it. Nothing known without cards.
GpuReading gpu_reading_of_cards(std::span<const CardUsage> cards, std::string_view adapter);

// The clock reads the system monitor (started on the first read) when a capture's health needs
// the card's figures.
void read_card_for_captures(clock::ClockShared& shared);

}  // namespace tandra
