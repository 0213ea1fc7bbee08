#include "render/sources/media_commands/media_status.h"

#include <cmath>
#include <limits>

namespace tandra::render {
namespace {

// Rounded to whole milliseconds, saturating at 0 and at the largest value.
uint64_t saturated_ms(double seconds) {
    const double ms = std::round(seconds * 1000);
    if (!(ms > 0)) {
        return 0;
    }
    if (ms >= 18446744073709551616.0) {  // 2^64
        return std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint64_t>(ms);
}

}  // namespace

std::string media_item_name(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

MediaStatus media_status(const MediaSourceFacts& source, const MediaPlayback* player,
                         int64_t frame_ms, const PlaylistIndex& playlist_index) {
    MediaStatus status;
    status.on_air = source.on_air;
    status.at_ms = frame_ms;
    status.items = source.files.size();
    status.error = source.error;
    status.speed_percent = source.speed_percent;
    status.looping = source.loop;

    const bool open = player != nullptr && player->clock != MediaClock::none;
    const bool shuffle = open ? player->shuffle : source.shuffle;
    const uint64_t seed = open ? player->shuffle_seed : 0;
    const uint64_t started = open ? player->items_started : 0;
    if (playlist_index) {
        const std::optional<uint64_t> index = playlist_index(
            source.files.size(), started, source.loop || source.files.size() == 1, shuffle, seed);
        if (index && *index < source.files.size()) {
            status.item_name = media_item_name(source.files[*index]);
        }
    }

    if (player != nullptr && player->stopped) {
        status.state = "stopped";
        return status;
    }
    if (!open) {
        status.state = !source.files.empty() && !source.error ? "opening" : "stopped";
        return status;
    }
    const int64_t reference = player->paused_at_ms ? *player->paused_at_ms
                              : player->held_at_ms ? *player->held_at_ms
                                                   : frame_ms;
    double position = static_cast<double>(static_cast<__int128>(reference) - player->base_ms) /
                      1000 * player->speed;
    position = std::isnan(position) ? 0 : std::max(0.0, position);
    if (player->clock == MediaClock::running_with_length) {
        const double length = player->length_s;
        if (source.files.size() == 1 && length > 0 && player->loop && std::isfinite(position)) {
            position = std::fmod(position, length);
        } else {
            position = std::isnan(position) ? length : std::min(position, length);
        }
        status.duration_ms = saturated_ms(length);
    }
    status.position_ms = saturated_ms(position);
    if (player->paused_at_ms) {
        status.state = "paused";
    } else if (player->decoder_ended && (player->playlist.size() < 2 || player->at_playlist_end)) {
        status.state = "ended";
    } else {
        status.state = "playing";
    }
    return status;
}

}  // namespace tandra::render
