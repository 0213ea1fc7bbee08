#include "output/encode_body/encode_watch.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <chrono>

#include "output/errors/output_log.h"

namespace tandra::output {

namespace {

constexpr std::chrono::milliseconds watch_look{500};
constexpr uint64_t stage_limit_ms = 10000;
constexpr uint64_t pictures_recent_ms = 2000;
constexpr uint64_t no_video_ms = 10000;

std::string encoder_named(const EncodeBeat& beat) {
    std::string name = beat_encoder_name(beat);
    return name.empty() ? "the encoder" : name;
}

}  // namespace

std::optional<std::string> encode_stall(const EncodeBeat& beat) {
    const uint64_t now = beat_now_ms(beat);
    // Every stage counts here, work on the outputs too: ten seconds in one is worth a word even
    // where the engine's requests wait it out.
    if (std::optional<BeatAge> age = beat_age(beat);
        age && static_cast<uint64_t>(age->since.count()) >= stage_limit_ms) {
        return fmt::format("the encoder thread has been {} for {:.0f} s",
                           describe_phase(beat, age->phase), age->since.count() / 1000.0);
    }
    const uint64_t last_picture = beat.last_picture_ms.load();
    const uint64_t first_picture = beat.first_picture_ms.load();
    if (last_picture == beat_unset || now < last_picture ||
        now - last_picture > pictures_recent_ms) {
        return std::nullopt;
    }
    const uint64_t last_packet = beat.last_packet_ms.load();
    if (last_packet == beat_unset) {
        if (first_picture != beat_unset && now - first_picture >= no_video_ms) {
            return fmt::format("{} has taken {} pictures in {:.0f} s and given back no video",
                               encoder_named(beat), beat.pictures_in.load(),
                               (now - first_picture) / 1000.0);
        }
        return std::nullopt;
    }
    if (now >= last_packet && now - last_packet >= no_video_ms) {
        return fmt::format("{} has given back no video for {:.0f} s while it takes pictures",
                           encoder_named(beat), (now - last_packet) / 1000.0);
    }
    return std::nullopt;
}

std::vector<std::string> encode_stall_lines(const EncodeBeat& beat, const std::string& stall) {
    std::vector<std::string> lines{"[tandra-record] " + stall};
    const std::vector<std::string> said = beat_last_lines(beat, beat_log_capacity);
    if (!said.empty()) {
        lines.push_back(fmt::format("[tandra-record] FFmpeg's last lines on the encode thread: {}",
                                    fmt::join(said, " | ")));
    }
    return lines;
}

void watch_encode(std::shared_ptr<EncodeShared> shared, Receiver<std::monostate> stop) {
    std::shared_ptr<EncodeBeat> beat = shared->engine.strict()->beat;
    bool said = false;
    while (stop.recv_timeout(watch_look).error() != RecvError::Disconnected) {
        if (!beat) {
            continue;
        }
        std::optional<std::string> stall = encode_stall(*beat);
        if (stall && !said) {
            for (const std::string& line : encode_stall_lines(*beat, *stall)) {
                log_output_line(line);
            }
        }
        said = stall.has_value();
        auto stats = shared->stats->strict();
        if (stats->stalled != stall) {
            stats->stalled = std::move(stall);
        }
    }
}

}  // namespace tandra::output
