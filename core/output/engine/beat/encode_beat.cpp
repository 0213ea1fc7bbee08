#include "output/engine/beat/encode_beat.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tandra::output {

EncodeBeat::EncodeBeat(std::shared_ptr<const Clock> clock_in)
    : clock(std::move(clock_in)), epoch(clock->monotonic_ns()) {}

uint64_t beat_now_ms(const EncodeBeat& beat) {
    const std::chrono::nanoseconds now = beat.clock->monotonic_ns();
    if (now <= beat.epoch) {
        return 0;
    }
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now - beat.epoch).count());
}

void set_picture_zero(EncodeBeat& beat, std::chrono::steady_clock::time_point zero) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(zero.time_since_epoch());
    uint64_t unset = beat_unset;
    beat.picture_zero_ns.compare_exchange_strong(
        unset, static_cast<uint64_t>(std::max<int64_t>(ns.count(), 0)));
}

std::optional<std::chrono::steady_clock::time_point> picture_instant(const EncodeBeat& beat,
                                                                     int64_t pts, int32_t num,
                                                                     int32_t den) {
    const uint64_t zero = beat.picture_zero_ns.load();
    if (zero == beat_unset || pts < 0 || num < 1 || den < 1) {
        return std::nullopt;
    }
    const auto zero_ns = static_cast<int64_t>(zero);
    // In long double: a large index times a large numerator overflows no 64 bits here.
    const long double offset_ns = static_cast<long double>(pts) * num * 1e9L / den;
    if (offset_ns > static_cast<long double>(std::numeric_limits<int64_t>::max() - zero_ns)) {
        return std::nullopt;
    }
    const std::chrono::nanoseconds at(zero_ns + std::llround(offset_ns));
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(at));
}

void stamp_beat(EncodeBeat& beat, uint8_t phase) {
    // The time first: a reader that sees the new phase then sees its time, never an old one.
    beat.last_beat_ms.store(beat_now_ms(beat), std::memory_order_release);
    beat.phase.store(phase, std::memory_order_release);
}

bool phase_is_watched(uint8_t phase) {
    return phase >= 1 && phase <= 9 && phase != 7 && phase != 8;
}

std::optional<BeatAge> beat_age(const EncodeBeat& beat) {
    const uint8_t phase = beat.phase.load(std::memory_order_acquire);
    if (phase < 1 || phase > 9) {
        return std::nullopt;
    }
    const uint64_t last = beat.last_beat_ms.load(std::memory_order_acquire);
    const uint64_t now = beat_now_ms(beat);
    const uint64_t since = now > last ? now - last : 0;
    return BeatAge{phase, std::chrono::milliseconds(static_cast<int64_t>(
                              std::min<uint64_t>(since, std::numeric_limits<int64_t>::max())))};
}

std::string describe_phase(const EncodeBeat& beat, uint8_t phase) {
    auto name = [&] {
        std::string kept = beat_encoder_name(beat);
        return kept.empty() ? std::string("the encoder") : kept;
    };
    switch (phase) {
        case 1: return "taking a picture in";
        case 2: return "putting a picture on the graphics card";
        case 3: return "giving " + name() + " a picture";
        case 4: return "waiting for " + name() + "'s packets";
        case 5: return "encoding the lower qualities";
        case 6: return "encoding sound";
        case 7: return "adding or closing an output";
        case 8: return "closing the outputs";
        case 9: return "bringing a picture back from the graphics card to check it";
        default: return "waiting for pictures";
    }
}

void beat_log_line(EncodeBeat& beat, std::string_view line) {
    const size_t end = line.find_last_not_of(" \t\r\n\v\f");
    std::string kept(end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1));
    auto words = beat.words.strict();
    if (words->lines.size() >= beat_log_capacity) {
        words->lines.pop_front();
    }
    words->lines.push_back(std::move(kept));
}

std::vector<std::string> beat_last_lines(const EncodeBeat& beat, size_t n) {
    auto words = beat.words.strict();
    const size_t take = std::min(n, words->lines.size());
    return {words->lines.end() - static_cast<std::ptrdiff_t>(take), words->lines.end()};
}

std::string beat_encoder_name(const EncodeBeat& beat) { return beat.words.strict()->encoder_name; }

void set_beat_encoder_name(EncodeBeat& beat, std::string name) {
    beat.words.strict()->encoder_name = std::move(name);
}

}  // namespace tandra::output
