#include "render/frame/redraw_causes/redraw_causes.h"

#include <algorithm>
#include <cmath>

namespace tandra::render {

namespace {

// A value that is no number never settles on its own, so it is not waited for.
bool still_settling(const std::vector<SettlingValue>& values, double within) {
    return std::ranges::any_of(values, [within](const SettlingValue& v) {
        return std::fabs(v.value - v.target) >= within;
    });
}

bool clip_wall_busy(const ClipWallChange& wall, int64_t frame_ms) {
    return !wall.cells_ready &&
           static_cast<__int128>(frame_ms) - wall.changed_ms < clip_wall_busy_ms;
}

}  // namespace

bool filter_fade_running(const FilterFade& fade, int64_t frame_ms) {
    return static_cast<__int128>(frame_ms) - fade.started_ms < fade.duration_ms;
}

std::optional<RedrawCause> redraw_cause(const RedrawFacts& facts) {
    const int64_t now = facts.frame_time_ms;
    if (std::ranges::any_of(facts.pending_counts, [](uint32_t count) { return count != 0; })) {
        return RedrawCause::PendingWork;
    }
    if (facts.waiting_entries != 0) {
        return RedrawCause::WaitingWork;
    }
    if (std::ranges::any_of(facts.fades,
                            [now](const FilterFade& f) { return filter_fade_running(f, now); })) {
        return RedrawCause::FilterFade;
    }
    if (facts.filter_timers_running) {
        return RedrawCause::FilterTimers;
    }
    if (facts.ambient_tints_settling || still_settling(facts.ambient_tints, tint_settled_within)) {
        return RedrawCause::AmbientTints;
    }
    if (facts.aurora_moving || still_settling(facts.aurora, aurora_settled_within)) {
        return RedrawCause::Aurora;
    }
    if (facts.text_effects_running) {
        return RedrawCause::TextEffects;
    }
    if (facts.redraw_until_ms && now < *facts.redraw_until_ms) {
        return RedrawCause::RedrawUntil;
    }
    if (facts.animated_shader_effects) {
        return RedrawCause::AnimatedShader;
    }
    if (facts.visualizer_showing) {
        return RedrawCause::Visualizer;
    }
    if (facts.pictures_pending) {
        return RedrawCause::PicturesPending;
    }
    if (std::ranges::any_of(facts.clip_walls,
                            [now](const ClipWallChange& w) { return clip_wall_busy(w, now); })) {
        return RedrawCause::ClipWall;
    }
    return std::nullopt;
}

bool needs_redraw(const RedrawFacts& facts) {
    return redraw_cause(facts).has_value() || facts.redraw_flag;
}

std::string_view redraw_cause_name(RedrawCause cause) {
    switch (cause) {
        case RedrawCause::PendingWork:
            return "pending work";
        case RedrawCause::WaitingWork:
            return "waiting work";
        case RedrawCause::FilterFade:
            return "filter fade";
        case RedrawCause::FilterTimers:
            return "filter timers";
        case RedrawCause::AmbientTints:
            return "ambient tints";
        case RedrawCause::Aurora:
            return "aurora";
        case RedrawCause::TextEffects:
            return "text effects";
        case RedrawCause::RedrawUntil:
            return "redraw until";
        case RedrawCause::AnimatedShader:
            return "animated shader";
        case RedrawCause::Visualizer:
            return "visualizer";
        case RedrawCause::PicturesPending:
            return "pictures pending";
        case RedrawCause::ClipWall:
            return "clip wall";
    }
    return "unknown";
}

}  // namespace tandra::render
