#include "render/passes/transitions/transition_easing.h"

namespace tandra::render {
namespace {

constexpr int curve_count = static_cast<int>(Curve::back) + 1;
constexpr int mode_count = static_cast<int>(EaseMode::in_out) + 1;

}  // namespace

uint8_t transition_easing_byte(const Easing& easing) {
    return static_cast<uint8_t>(1 + static_cast<int>(easing.curve) * mode_count +
                                static_cast<int>(easing.mode));
}

std::optional<Easing> transition_easing_of(uint8_t byte) {
    if (byte == 0 || byte > curve_count * mode_count) {
        return std::nullopt;
    }
    const int index = byte - 1;
    return Easing{static_cast<Curve>(index / mode_count),
                  static_cast<EaseMode>(index % mode_count)};
}

Easing default_transition_easing(const TransitionStyle& kind) {
    const std::string& name = kind.name;
    if (name == "slide" || name == "swipe" || name == "effect" || name == "shader") {
        return {Curve::cubic, EaseMode::in_out};
    }
    if (name == "move") {
        return transition_easing_of(kind.glide_easing)
            .value_or(Easing{Curve::linear, EaseMode::in_out});
    }
    return {Curve::linear, EaseMode::in_out};
}

bool reversible_transition(const TransitionStyle& kind) {
    return kind.name != "cut" && kind.name != "stinger" && kind.name != "move" &&
           kind.name != "layer_by_layer";
}

EasedProgress eased_transition_progress(const RunningTransition& transition, int64_t now_ms) {
    double value = running_transition_progress(transition, now_ms);
    if (transition.stinger.state == StingerState::None) {
        const Easing easing = transition_easing_of(transition.easing)
                                  .value_or(default_transition_easing(transition.kind));
        value = ease_progress(easing.mode, easing.curve, value);
    }
    if (transition.reverse && reversible_transition(transition.kind)) {
        return {true, 1 - value};
    }
    return {false, value};
}

std::array<float, 2> transition_direction(uint8_t direction) {
    static constexpr std::array<std::array<float, 2>, 4> table{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
    return direction < table.size() ? table[direction] : table[0];
}

}  // namespace tandra::render
