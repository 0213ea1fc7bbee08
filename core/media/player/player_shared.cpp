#include "media/player/player_shared.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "base/unicode.h"

namespace tandra {

PlayerShared::PlayerShared(std::string name, const Clock& source)
    : file_name(std::move(name)), clock(&source), started(source.monotonic_ns()) {}

bool read_stop_flag(StopFlag& stop) {
    return *stop.strict();
}

int64_t elapsed_ms(const PlayerShared& shared) {
    const auto since = shared.clock->monotonic_ns() - shared.started;
    if (since.count() < 0) {
        return 0;
    }
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

double elapsed_s(const PlayerShared& shared) {
    const auto since = shared.clock->monotonic_ns() - shared.started;
    if (since.count() < 0) {
        return 0;
    }
    return std::chrono::duration<double>(since).count();
}

bool position_moving(const PlayerShared& shared) {
    const int64_t moved = shared.position_moved_ms.load();
    if (moved == -1) {
        return false;
    }
    return std::max<int64_t>(elapsed_ms(shared) - moved, 0) <= 99;
}

double position_by_now(const PlayerShared& shared) {
    const double shown = shared.shown_position.load();
    const int64_t moved = shared.position_moved_ms.load();
    const int64_t step = shared.position_step_ms.load();
    if (!std::isfinite(shown) || moved == -1 || step <= 0) {
        return shown;
    }
    const int64_t since = std::max<int64_t>(elapsed_ms(shared) - moved, 0);
    if (since > 2 * step) {
        return shown;
    }
    return shown + shared.speed.load() * static_cast<double>(since) / 1000.0;
}

double queued_audio_seconds(PlayerShared& shared) {
    auto audio = shared.audio.strict();
    double total = 0;
    for (const AudioChunk& chunk : *audio) {
        total += chunk_seconds(chunk.samples.size());
    }
    return total;
}

void record_uneven_event(PlayerShared& shared, UnevenKind kind) {
    const double now = elapsed_s(shared);
    std::optional<std::pair<uint64_t, uint64_t>> report;  // late, dry
    {
        auto uneven = shared.uneven.strict();
        uneven->events.push_back({now, kind});
        while (!uneven->events.empty() && uneven->events.front().time < now - uneven_window_s) {
            uneven->events.pop_front();
        }
        if (uneven->events.size() >= uneven_events_reported &&
            (!uneven->last_report || now - *uneven->last_report >= uneven_window_s)) {
            uneven->last_report = now;
            uneven->reports += 1;
            const auto dry = static_cast<uint64_t>(
                std::ranges::count(uneven->events, UnevenKind::sound_ran_dry, &UnevenEvent::kind));
            report = std::pair{uneven->events.size() - dry, dry};
        }
    }
    if (report) {
        const std::string line = "media: \"" + shared.file_name +
                                 "\": playing unevenly: " + std::to_string(report->first) +
                                 " pictures late and the sound ran dry " +
                                 std::to_string(report->second) + " times in the last 10 s\n";
        std::fputs(line.c_str(), stderr);
    }
}

PlaybackStats read_playback_counters(PlayerShared& shared) {
    PlaybackStats now;
    now.shown = shared.shown.load();
    now.late = shared.late.load();
    now.dropped = shared.dropped.load();
    now.ran_dry = shared.ran_dry.load();
    now.uneven_reports = shared.uneven.strict()->reports;
    return now;
}

std::string player_file_name(const std::string& path) {
    const std::filesystem::path name = std::filesystem::path(path).filename();
    const std::string& bytes = name.native();
    std::string text;
    size_t pos = 0;
    while (auto c = decode_utf8_at(bytes, pos)) {
        append_utf8(text, *c);
    }
    return text;
}

}  // namespace tandra
