#include "model/state/reveal_timing.h"

#include <cmath>
#include <limits>

#include "base/saturate.h"

namespace tandra {
namespace {

// NaN counts as 0, so no fraction leaves 0..1.
double clamp01(double x) {
    if (!(x > 0)) {
        return 0;
    }
    return x < 1 ? x : 1;
}

double cube(double u) {
    return u * u * u;
}

double identity(double u) {
    return u;
}

// The in-and-out form of an ease-in curve: its first half speeds up, its second slows down.
double in_out(double (*curve)(double), double x) {
    if (x < 0.5) {
        return 0.5 * curve(2 * x);
    }
    return 1 - 0.5 * curve(2 - 2 * x);
}

double back(double u) {
    return 2.70158 * cube(u) - 1.70158 * (u * u);
}

// The presence at `raw`, the share of the transition's length that has passed.
double presence_at(const LayerTransition& transition, bool showing, double raw) {
    bool dir = showing;
    if (transition.reverse) {
        dir = !dir;
        raw = 1 - raw;
    }
    const double x = clamp01(raw);
    double e = x;
    if (transition.effect != LayerEffect::toss) {
        switch (transition.ease) {
            case LayerEase::linear:
                e = in_out(identity, x);
                break;
            case LayerEase::ease_in:
                e = cube(x);
                break;
            case LayerEase::ease_out:
                e = 1 - cube(1 - x);
                break;
            case LayerEase::ease_in_out:
                e = in_out(cube, x);
                break;
            case LayerEase::back:
                // Shaped for the direction itself, so the overshoot is past the end it moves to.
                return dir ? 1 - back(1 - x) : 1 - back(x);
        }
    }
    return dir ? e : 1 - e;
}

// Half away from zero; saturated beyond the signed range, NaN as 0.
int64_t rounded_ms(double ms) {
    if (std::isnan(ms)) {
        return 0;
    }
    const double r = std::round(ms);
    if (r >= 0x1p63) {
        return std::numeric_limits<int64_t>::max();
    }
    if (r < -0x1p63) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(r);
}

// A quicker show after a hide than this restarts the show from its beginning.
constexpr int64_t quick_flip_ms = 50;

}  // namespace

const LayerTransition* effective_layer_transition(const LayerTransitions& transitions,
                                                  bool showing) {
    const std::optional<LayerTransition>& t = showing ? transitions.show : transitions.hide;
    if (!t || (t->duration_ms == 0 && t->delay_ms == 0)) {
        return nullptr;
    }
    return &*t;
}

int64_t reveal_end_ms(const Reveal& reveal) {
    const LayerTransition& t = reveal.transition;
    return saturating_add(saturating_add(reveal.started_ms, t.delay_ms), t.duration_ms);
}

double transition_progress_at(const Reveal& reveal, int64_t now_ms) {
    const LayerTransition& t = reveal.transition;
    const int64_t start = saturating_add(reveal.started_ms, t.delay_ms);
    double raw = 0;
    if (now_ms < start) {
        raw = 0;
    } else if (t.duration_ms == 0) {
        raw = 1;
    } else {
        const auto passed = static_cast<double>(saturating_sub(now_ms, start));
        raw = clamp01(passed / static_cast<double>(t.duration_ms));
    }
    return presence_at(t, reveal.showing, raw);
}

double transition_time_for_progress(const LayerTransition& transition, bool showing,
                                    double presence) {
    const double target = clamp01(presence);
    double lo = 0;
    double hi = 1;
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        const double p = presence_at(transition, showing, mid);
        // A show's presence rises with time and a hide's falls: the side kept flips with it.
        const bool reached = target <= p;
        if (showing == reached) {
            hi = mid;
        } else {
            lo = mid;
        }
    }
    return (lo + hi) / 2;
}

Reveal start_reveal(bool showing, const LayerTransition& transition,
                    const std::optional<Reveal>& previous, int64_t now_ms) {
    double c = 0;
    if (previous && now_ms < reveal_end_ms(*previous)) {
        c = transition_time_for_progress(transition, showing,
                                         transition_progress_at(*previous, now_ms));
    }
    if (c < 0.000001) {
        c = 0;
    }
    const int64_t skip = rounded_ms(static_cast<double>(transition.duration_ms) * c);
    const int64_t delay = c > 0 ? transition.delay_ms : 0;
    return Reveal{showing, saturating_sub(saturating_sub(now_ms, delay), skip), transition};
}

std::optional<Reveal> reveal_for_flip(const LayerTransitions& transitions, bool showing,
                                      const std::optional<Reveal>& current, int64_t now_ms) {
    const LayerTransition* transition = effective_layer_transition(transitions, showing);
    if (transition == nullptr) {
        return std::nullopt;
    }
    static const std::optional<Reveal> none;
    const bool quick_show_after_hide = showing && current && !current->showing &&
                                       saturating_sub(now_ms, current->started_ms) < quick_flip_ms;
    return start_reveal(showing, *transition, quick_show_after_hide ? none : current, now_ms);
}

std::optional<PackFrame> pack_frame_at(const LayerTransition& transition, bool showing,
                                       double presence) {
    if (transition.effect != LayerEffect::pack || !transition.pack) {
        return std::nullopt;
    }
    const double x = clamp01(presence);
    // A reversed show plays like a hide, a reversed hide like a show.
    const bool leaving = showing == transition.reverse;
    return PackFrame{*transition.pack, leaving, leaving ? 1 - x : x};
}

}  // namespace tandra
