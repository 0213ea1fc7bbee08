#include "output/encode_watchdog/watchdog_stall.h"

#include <fmt/format.h>

namespace tandra::output {
namespace {

std::string encoder_named(const EncodeBeat& beat) {
    std::string name = beat_encoder_name(beat);
    return name.empty() ? "the encoder" : name;
}

std::optional<std::string> step_stall(const EncodeBeat& beat) {
    const std::optional<BeatAge> age = beat_age(beat);
    if (!age || !phase_is_watched(age->phase) ||
        static_cast<uint64_t>(age->since.count()) < watchdog_step_limit_ms) {
        return std::nullopt;
    }
    return fmt::format("the encoder thread has been {} for {:.0f} s",
                       describe_phase(beat, age->phase), age->since.count() / 1000.0);
}

std::optional<std::string> output_stall(const EncodeBeat& beat) {
    const uint64_t first_picture = beat.first_picture_ms.load();
    if (first_picture == beat_unset) {
        return std::nullopt;
    }
    const uint64_t now = beat_now_ms(beat);
    const uint64_t last_packet = beat.last_packet_ms.load();
    const uint64_t last_picture = beat.last_picture_ms.load();
    const uint64_t since = last_packet == beat_unset ? first_picture : last_packet;
    if (last_picture == beat_unset || last_picture <= since || now < last_picture ||
        now - last_picture >= watchdog_recent_picture_ms || now < since ||
        now - since < watchdog_no_video_ms) {
        return std::nullopt;
    }
    const double seconds = static_cast<double>(now - since) / 1000.0;
    if (last_packet == beat_unset) {
        return fmt::format("{} has taken {} pictures in {:.0f} s and given back no video",
                           encoder_named(beat), beat.pictures_in.load(), seconds);
    }
    return fmt::format("{} has given back no video for {:.0f} s while it takes pictures",
                       encoder_named(beat), seconds);
}

}  // namespace

std::optional<std::string> watchdog_stall(const EncodeBeat& beat) {
    if (std::optional<std::string> step = step_stall(beat)) {
        return step;
    }
    return output_stall(beat);
}

}  // namespace tandra::output
