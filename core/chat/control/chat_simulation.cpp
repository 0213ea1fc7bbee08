#include "chat/control/chat_simulation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "chat/chat_bus.h"
#include "chat/control/chat_control.h"
#include "chat/control/sample_chat.h"

namespace tandra::chat {
namespace {

// The rows of the script that are chat messages.
constexpr uint64_t message_rows = 0x376BBBBBB77ULL;
constexpr size_t emote_names_wanted = 24;

uint64_t split_mix(uint64_t n) {
    uint64_t z = (n + 1) * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

std::string simulation_emote_text(uint64_t n, const std::vector<std::string>& names) {
    if (names.empty() || ((message_rows >> (n % sample_row_count)) & 1U) == 0) {
        return {};
    }
    const uint64_t z = split_mix(n);
    const uint64_t count = names.size();
    switch (z % 5) {
        case 2:
        case 3:
            return names[(z >> 8) % count];
        case 4:
            return names[(z >> 8) % count] + " " + names[(z >> 24) % count];
        default:
            return {};
    }
}

SimulationPlan simulation_plan(uint32_t seconds, float rate) {
    const double held = std::clamp(static_cast<double>(rate), 0.1, 30.0);
    return {std::chrono::nanoseconds(static_cast<int64_t>(std::llround(1e9 / held))),
            std::chrono::seconds(std::min<uint32_t>(seconds, 120))};
}

void set_chat_simulation(ChatControl& control, uint32_t seconds, float rate) {
    if (seconds == 0 || !(rate > 0) || !std::isfinite(rate)) {
        control.restart_simulation([](uint64_t) { return ChatControl::SimulationBody(); });
        return;
    }
    const SimulationPlan plan = simulation_plan(seconds, rate);
    control.restart_simulation([&](uint64_t run) -> ChatControl::SimulationBody {
        return [bus = control.bus_handle(), signal = control.simulation_handle(),
                names_of = control.setup().sample_emote_names, run, plan] {
            const std::vector<std::string> names =
                names_of ? names_of(emote_names_wanted) : std::vector<std::string>();
            const auto end = std::chrono::steady_clock::now() + plan.length;
            for (uint64_t n = 0;; ++n) {
                if (std::chrono::steady_clock::now() >= end || signal->generation.load() != run) {
                    return;
                }
                bus->publish_chat_event(
                    build_sample_event(n % sample_row_count, simulation_emote_text(n, names)));
                if (!signal->pause_while(run, plan.pause)) {
                    return;
                }
            }
        };
    });
}

}  // namespace tandra::chat
