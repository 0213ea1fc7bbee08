#include "output/encode_watchdog/encode_watchdog.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "output/encode_watchdog/watchdog_stall.h"

namespace tandra::output {
namespace {

constexpr std::chrono::milliseconds watchdog_look{500};

std::string encoder_named(const std::string& name) {
    return name.empty() ? "the encoder" : name;
}

bool software_from_memory(const EncodeBeat& beat, const std::string& name) {
    return (name == "x264" || name == "libx264") && !beat.card_input.load();
}

void report_first(WatchdogState& state, WatchdogHost& host, const EncodeBeat& beat,
                  uint64_t now, const std::string& message) {
    state.last_report_ms = now;
    host.log(fmt::format("[tandra-record] {}: nothing reaches the outputs meanwhile", message));
    const std::vector<std::string> lines = beat_last_lines(beat, watchdog_log_lines);
    if (!lines.empty()) {
        host.log(fmt::format("[tandra-record] FFmpeg's last lines on the encode thread: {}",
                             fmt::join(lines, " | ")));
    }
    host.set_stalled(message);
}

void fall_back(WatchdogState& state, WatchdogHost& host, const std::string& encoder,
               const std::string& message) {
    const std::string named = encoder_named(encoder);
    const std::vector<WatchedOutput> outputs = host.current_outputs();
    if (std::ranges::any_of(outputs, [](const WatchedOutput& output) { return output.file; })) {
        host.log(fmt::format(
            "[tandra-record] {} can't be left for x264 here: a recording or replay buffer is on "
            "this encode, and what it holds can't move (Stop still ends it)",
            named));
        return;
    }
    const std::optional<std::string> card = host.encoder_card();
    host.log(fmt::format(
        "[tandra-record] leaving {} for software encoding (x264) for the rest of this session: "
        "{} output(s) reconnect on it",
        named, outputs.size()));
    if (std::expected<void, std::string> started = host.start_x264(); !started) {
        host.log(fmt::format(
            "[tandra-record] x264 didn't open either ({}); the stream stays stuck until it's "
            "stopped",
            started.error()));
        return;
    }
    const std::string reason = fmt::format(
        "its encoder ({}) gave nothing back; it carries on with software encoding (x264)", named);
    for (const WatchedOutput& output : outputs) {
        host.kill_sink(output, reason);
    }
    host.take_over();
    size_t reconnected = 0;
    for (const WatchedOutput& output : outputs) {
        const ReattachAnswer answer = host.reattach(output);
        if (answer.kind == ReattachAnswer::Kind::NoCommandChannel) {
            break;
        }
        switch (answer.kind) {
            case ReattachAnswer::Kind::Added:
                ++reconnected;
                break;
            case ReattachAnswer::Kind::Refused:
                host.log(fmt::format("[tandra-record] output {} couldn't be added again on x264: {}",
                                     output.id, answer.error));
                break;
            default:
                host.log(fmt::format(
                    "[tandra-record] output {} couldn't be added again on x264 (no answer)",
                    output.id));
                break;
        }
    }
    const std::string summary =
        fmt::format("{} gave nothing back ({}); the encode moved to x264 and {} output(s) reconnected",
                    named, message, reconnected);
    host.log("[tandra-record] " + summary);
    host.set_fell_back(encoder, summary);
    host.report_stall(StallReport{encoder, message, card});
    state.last_report_ms.reset();
}

}  // namespace

void watchdog_tick(WatchdogState& state, WatchdogHost& host) {
    const std::shared_ptr<EncodeBeat> beat = host.beat();
    if (!beat) {
        return;
    }
    const uint64_t now = beat_now_ms(*beat);
    const std::optional<std::string> message = watchdog_stall(*beat);
    if (!message) {
        if (state.last_report_ms) {
            host.log("[tandra-record] the encoder carried on");
            host.set_stalled(std::nullopt);
        }
        state.last_report_ms.reset();
        return;
    }
    if (!state.last_report_ms) {
        report_first(state, host, *beat, now, *message);
        const std::string encoder = beat_encoder_name(*beat);
        if (software_from_memory(*beat, encoder) || state.fallback_done.exchange(true)) {
            return;
        }
        fall_back(state, host, encoder, *message);
        return;
    }
    if (now >= *state.last_report_ms && now - *state.last_report_ms >= watchdog_still_ms) {
        host.log("[tandra-record] still: " + *message);
        state.last_report_ms = now;
    }
}

void encode_watchdog(WatchdogHost& host, Receiver<std::monostate> stop) {
    WatchdogState state;
    for (;;) {
        auto got = stop.recv_timeout(watchdog_look);
        if (got || got.error() == RecvError::Disconnected) {
            return;
        }
        watchdog_tick(state, host);
    }
}

}  // namespace tandra::output
