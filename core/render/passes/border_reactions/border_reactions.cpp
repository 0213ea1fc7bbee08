#include "render/passes/border_reactions/border_reactions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

namespace tandra::render {
namespace {

constexpr uint64_t golden = 0x9E3779B97F4A7C15ULL;
constexpr int64_t flicker_hold_ms = 1200;

uint64_t splitmix_finish(uint64_t z) {
    z ^= z >> 30;
    z *= 0xBF58476D1CE4E5B9ULL;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return z;
}

uint64_t big_endian_word(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        v = v << 8 | p[i];
    }
    return v;
}

// The largest level heard: a NaN never replaces a number, a number replaces a NaN.
std::optional<float> loudest(const std::vector<Uuid>& sources, const BorderPorts& ports) {
    std::optional<float> best;
    for (const Uuid& source : sources) {
        const std::optional<float> level = ports.meter_db ? ports.meter_db(source) : std::nullopt;
        if (!level) {
            continue;
        }
        if (!best || std::isnan(*best) || (!std::isnan(*level) && *level > *best)) {
            best = level;
        }
    }
    return best;
}

}  // namespace

size_t BorderLayerHash::operator()(const Uuid& id) const {
    uint64_t a = 0;
    uint64_t b = 0;
    std::memcpy(&a, id.bytes.data(), 8);
    std::memcpy(&b, id.bytes.data() + 8, 8);
    return static_cast<size_t>(a ^ (b * golden));
}

uint64_t border_flicker_seed(const Uuid& layer) {
    const uint64_t a = big_endian_word(layer.bytes.data());
    const uint64_t b = big_endian_word(layer.bytes.data() + 8);
    return splitmix_finish((b ^ splitmix_finish(a + golden)) + golden);
}

double border_sound_target(std::optional<float> level_db, double threshold_db) {
    if (!level_db || !std::isfinite(*level_db)) {
        return 0;
    }
    const double span = std::max(-6 - threshold_db, 1.0);
    const double target = (*level_db - threshold_db) / span;
    return std::isnan(target) ? 0 : std::clamp(target, 0.0, 1.0);
}

double border_smoothed_level(double previous, double target, int64_t elapsed_ms, uint32_t attack_ms,
                             uint32_t release_ms) {
    uint32_t constant = target > previous ? attack_ms : release_ms;
    constant = constant == 0 ? 1 : constant;
    const double f = std::exp(-static_cast<double>(std::max<int64_t>(elapsed_ms, 0)) / constant);
    const double next = previous + (target - previous) * (1 - f);
    return std::abs(next - target) < 0.001 ? target : next;
}

double border_sound_width(double width, double floor, double amount, double max, double level) {
    const double base = std::max(width, 0.0) * std::clamp(floor, 0.0, 1.0);
    const double cap = std::isnan(max) ? base : std::max(base, max);
    const double sum = base + std::max(amount, 0.0) * std::clamp(level, 0.0, 1.0);
    return std::isnan(sum) ? cap : std::min(cap, sum);
}

bool any_border_level_above_zero(const BorderReactions& state) {
    return std::any_of(state.levels.begin(), state.levels.end(),
                       [](const auto& entry) { return entry.second.level > 0; });
}

void run_border_reactions(BorderReactions& state, const std::vector<BorderRow>& rows,
                          int64_t frame_ms, const BorderPorts& ports) {
    std::unordered_map<Uuid, BorderReaction, BorderLayerHash> reactions;
    std::unordered_set<Uuid, BorderLayerHash> seen;
    int64_t flicker_until = std::numeric_limits<int64_t>::min();
    for (const BorderRow& row : rows) {
        const bool tube_lights = row.tube && (row.flicker_on || row.idle_flicker);
        if (!row.sound && !(row.ambient > 0) && !tube_lights) {
            continue;
        }
        BorderReaction reaction;
        if (tube_lights && ports.flash_start) {
            if (std::optional<int64_t> lit = ports.flash_start(row.layer)) {
                reaction.lit_since = lit;
                if (row.flicker_on && ports.flicker_running &&
                    ports.flicker_running(border_flicker_seed(row.layer), frame_ms - *lit)) {
                    flicker_until = std::max(flicker_until, *lit + flicker_hold_ms);
                }
            }
        }
        if (row.sound) {
            const BorderSound& sound = *row.sound;
            seen.insert(row.layer);
            const std::vector<Uuid>& followed = sound.follow == BorderSound::Follow::program
                                                    ? ports.program_sources
                                                    : sound.sources;
            const double target = border_sound_target(loudest(followed, ports), sound.threshold_db);
            double previous = 0;
            int64_t elapsed = 0;
            if (auto known = state.levels.find(row.layer); known != state.levels.end()) {
                previous = known->second.level;
                elapsed = frame_ms - known->second.time_ms;
            }
            const double level =
                border_smoothed_level(previous, target, elapsed, sound.attack_ms, sound.release_ms);
            state.levels[row.layer] = {static_cast<float>(level), frame_ms};
            reaction.sound_width =
                border_sound_width(row.width, sound.floor, sound.amount, sound.max, level);
        }
        if (row.ambient > 0 && ports.ambient) {
            if (std::optional<AmbientAnswer> answer = ports.ambient(row.ambient_from, row.layer)) {
                reaction.glow = BorderGlow{
                    answer->colour,
                    std::clamp(static_cast<float>(row.ambient) * answer->level, 0.0f, 1.0f)};
            }
        }
        reactions[row.layer] = reaction;
    }
    std::erase_if(state.levels, [&](const auto& entry) { return !seen.contains(entry.first); });
    state.reactions = std::move(reactions);
    state.flicker_until = flicker_until;
}

}  // namespace tandra::render
