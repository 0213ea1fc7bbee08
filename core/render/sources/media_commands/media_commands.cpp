#include "render/sources/media_commands/media_commands.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/saturating_to_int.h"

namespace tandra::render {
namespace {

// Previous this far into an item goes back to its start instead of to the item before.
constexpr double previous_restarts_after_s = 3;

bool is_open(const MediaPlayback& p) {
    return p.clock != MediaClock::none;
}

int64_t saturating_sub(int64_t a, int64_t b) {
    const __int128 d = static_cast<__int128>(a) - b;
    return static_cast<int64_t>(std::clamp<__int128>(d, std::numeric_limits<int64_t>::min(),
                                                     std::numeric_limits<int64_t>::max()));
}

void resume(MediaPlayback& p, int64_t now_ms) {
    p.base_ms = saturating_sub(p.base_ms, saturating_sub(*p.paused_at_ms, now_ms));
    p.paused_at_ms.reset();
}

void pause(MediaPlayback& p, int64_t now_ms) {
    if (is_open(p) && !p.paused_at_ms && !media_ended(p)) {
        p.paused_at_ms = now_ms;
    }
}

void seek_decoder(const MediaPorts& ports, double seconds) {
    if (ports.seek) {
        ports.seek(seconds);
    }
}

void request_switch(MediaPlayback& p, uint64_t index, bool with_shuffle) {
    p.pending_switch = PlaylistSwitch{index, with_shuffle && p.shuffle,
                                      with_shuffle ? p.shuffle_order : std::vector<uint64_t>{}};
}

void restart_item(MediaPlayback& p, int64_t now_ms, const MediaPorts& ports) {
    p.paused_at_ms.reset();
    p.at_playlist_end = false;
    seek_decoder(ports, 0);
    p.base_ms = now_ms;
    p.position_hint = -1;
}

void step_playlist(MediaPlayback& p, bool forward, int64_t now_ms, const MediaPorts& ports) {
    if (!is_open(p) || p.playlist.size() < 2 || p.pending_switch) {
        return;
    }
    if (!forward) {
        if (p.item == 0) {
            restart_media(p, now_ms, ports);
            return;
        }
        const int64_t at = p.paused_at_ms ? *p.paused_at_ms : p.held_at_ms ? *p.held_at_ms : now_ms;
        const double into_s = static_cast<double>(saturating_sub(at, p.base_ms)) / 1000 * p.speed;
        if (into_s > previous_restarts_after_s) {
            restart_item(p, now_ms, ports);
            return;
        }
    }
    p.at_playlist_end = false;
    request_switch(p, forward ? p.item + 1 : p.item - 1, true);
}

void seek(MediaPlayback& p, uint64_t ms, int64_t now_ms, const MediaPorts& ports) {
    if (!is_open(p) || p.speed == 0 || !std::isfinite(p.speed)) {
        return;
    }
    double target_ms = static_cast<double>(ms);
    if (p.clock == MediaClock::running_with_length) {
        const double length_ms = std::max(0.0, p.length_s) * 1000;
        target_ms = std::min(target_ms, length_ms);
    }
    seek_decoder(ports, target_ms / 1000);
    const double shift = std::round(target_ms / p.speed);  // halves away from zero
    p.base_ms = saturating_sub(now_ms, saturating_to_int<int64_t>(shift, 0));
    p.position_hint = -1;
    p.at_playlist_end = false;
    if (p.paused_at_ms) {
        p.paused_at_ms = now_ms;  // the pause keeps the new position
    }
}

void stop(MediaPlayback& p, const MediaPorts& ports) {
    if (is_open(p)) {
        p.playlist.clear();
        p.item = 0;
    }
    p.clock = MediaClock::none;
    p.pending_switch.reset();
    if (ports.drop_media) {
        ports.drop_media();
    }
    p.stopped = true;
}

}  // namespace

bool media_ended(const MediaPlayback& p) {
    return p.decoder_ended && (p.playlist.size() < 2 || p.at_playlist_end);
}

void restart_media(MediaPlayback& p, int64_t now_ms, const MediaPorts& ports) {
    if (!is_open(p)) {
        return;
    }
    p.paused_at_ms.reset();
    p.at_playlist_end = false;
    if (!p.shuffle || p.playlist.size() < 3) {
        if (p.item == 0) {
            seek_decoder(ports, 0);
        } else if (!p.pending_switch) {
            p.pending_switch = PlaylistSwitch{0, false, {}};
        }
    } else if (!p.pending_switch) {
        if (ports.shuffle_order) {
            p.shuffle_order = ports.shuffle_order(p.playlist.size());
        }
        const uint64_t first = p.shuffle_order.empty() ? 0 : p.shuffle_order.front();
        p.pending_switch = PlaylistSwitch{first, true, p.shuffle_order};
    }
    p.base_ms = now_ms;
    p.position_hint = -1;
}

void apply_media_commands(MediaPlayback& p, std::span<const MediaCommand> commands, int64_t now_ms,
                          const MediaPorts& ports) {
    for (const MediaCommand& command : commands) {
        switch (command.tag) {
            case MediaCommandTag::play:
            case MediaCommandTag::toggle:
                if (p.stopped) {
                    p.stopped = false;
                } else if (media_ended(p)) {
                    restart_media(p, now_ms, ports);
                } else if (is_open(p) && p.paused_at_ms) {
                    resume(p, now_ms);
                } else if (command.tag == MediaCommandTag::toggle) {
                    pause(p, now_ms);
                }
                break;
            case MediaCommandTag::pause:
                pause(p, now_ms);
                break;
            case MediaCommandTag::restart:
                p.stopped = false;
                restart_media(p, now_ms, ports);
                break;
            case MediaCommandTag::stop:
                stop(p, ports);
                break;
            case MediaCommandTag::next:
            case MediaCommandTag::previous:
                step_playlist(p, command.tag == MediaCommandTag::next, now_ms, ports);
                break;
            case MediaCommandTag::seek:
                seek(p, command.value, now_ms, ports);
                break;
            case MediaCommandTag::jump:
                if (is_open(p) && command.value < p.playlist.size() && !p.pending_switch) {
                    p.at_playlist_end = false;
                    p.pending_switch = PlaylistSwitch{command.value, false, {}};
                }
                break;
        }
    }
}

}  // namespace tandra::render
