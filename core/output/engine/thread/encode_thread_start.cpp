#include "output/engine/thread/encode_thread_start.h"
#include "output/engine/beat/encode_log_listener.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "base/shared_clock.h"
#include "output/errors/output_log.h"

namespace tandra::output {

namespace {

constexpr std::chrono::seconds open_limit{20};
constexpr std::chrono::milliseconds open_look{50};
constexpr size_t open_log_lines = 8;
constexpr size_t opened_log_lines = 10;

// What FFmpeg said while the encoder opened, once it has; the software encoder's own program
// says nothing through FFmpeg worth quoting.
void log_opening_words(const EncodeBeat& beat) {
    std::string name = beat_encoder_name(beat);
    if (name == "libx264" || name == "x264") {
        return;
    }
    const std::vector<std::string> lines = beat_last_lines(beat, opened_log_lines);
    if (lines.empty()) {
        return;
    }
    log_output_line(fmt::format("[tandra-record] {} opened; FFmpeg said: {}",
                                name.empty() ? "the encoder" : name, fmt::join(lines, " | ")));
}

OutputError other(std::string message) { return Other{std::move(message)}; }

}  // namespace

size_t sound_channel_capacity(const EncodeSettings& settings) {
    return 1200 + 100 * std::max<size_t>(settings.audio_tracks.size(), 1);
}

std::expected<EncodeThreadStart, OutputError> start_encode_thread(const EncodeSettings& settings,
                                                                  EncodeThreadShares shares,
                                                                  const EncodeParts& parts) {
    auto [pictures_tx, pictures_rx] = make_channel<EncodePicture>(picture_channel_capacity);
    auto [sound_tx, sound_rx] = make_channel<SoundBlock>(sound_channel_capacity(settings));
    auto [commands_tx, commands_rx] = make_channel<EncodeCommand>(command_channel_capacity);
    auto [open_tx, open_rx] = make_channel<OpenReply>(1);

    std::shared_ptr<const Clock> clock = clock_or_system(parts.clock);
    auto beat = std::make_shared<EncodeBeat>(clock);
    auto input = std::make_shared<InputCell>("input");

    EncodeThreadArgs args{settings,
                          std::move(pictures_rx),
                          std::move(sound_rx),
                          std::move(commands_rx),
                          std::move(open_tx),
                          beat,
                          input,
                          std::move(shares.stats),
                          std::move(shares.outputs),
                          std::move(shares.generation_cell),
                          shares.generation,
                          shares.card_path_allowed,
                          std::move(shares.captions),
                          shares.owner};
    auto thread = start_watched_thread(
        parts.start_thread, "tandra-encode",
        [body = parts.body, args = std::move(args), beat]() mutable {
            // FFmpeg's words on this thread, for the whole run: the beat's last lines and the
            // encode's first warnings.
            const ThreadLogListenerGuard listening = set_thread_log_listener(encode_log_listener(beat));
            body(std::move(args));
        });
    if (!thread) {
        return std::unexpected(
            other(fmt::format("the encoding thread couldn't start ({})", thread.error())));
    }

    const std::chrono::nanoseconds started = clock->monotonic_ns();
    for (;;) {
        auto reply = open_rx.recv_timeout(open_look);
        if (reply) {
            if (!*reply) {
                thread->join();
                return std::unexpected(std::move(*reply).error());
            }
            log_opening_words(*beat);
            EncodeThreadStart start{std::move(pictures_tx), std::move(commands_tx), beat, input,
                                    std::move(*thread), std::nullopt};
            if (settings.audio_on) {
                start.sound = std::move(sound_tx);
            }
            return start;
        }
        if (reply.error() == RecvError::Disconnected) {
            thread->join();
            return std::unexpected(other("the encoding thread ended before it started"));
        }
        if (clock->monotonic_ns() - started >= open_limit) {
            break;
        }
    }

    std::string line = fmt::format(
        "[tandra-record] the encoder didn't open within {} s; it's left behind", open_limit.count());
    std::string failure = fmt::format("the video encoder didn't open within {} s", open_limit.count());
    const std::vector<std::string> lines = beat_last_lines(*beat, open_log_lines);
    if (!lines.empty()) {
        const std::string quoted = fmt::format(" (FFmpeg's last lines: {})", fmt::join(lines, " | "));
        line += quoted;
        failure += quoted;
    }
    log_output_line(line);
    thread->leave();
    return std::unexpected(other(std::move(failure)));
}

}  // namespace tandra::output
