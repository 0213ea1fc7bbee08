#include "render/passes/transitions/transition_mix_block.h"

#include <array>
#include <cmath>

#include "render/passes/transitions/transition_easing.h"

namespace tandra::render {
namespace {

float linear_from_srgb(float s) {
    return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

MixBlock transition_mix_block(const RunningTransition& transition, int64_t now_ms, double aspect) {
    MixBlock block;
    const TransitionStyle& kind = transition.kind;
    const EasedProgress eased = eased_transition_progress(transition, now_ms);
    block.swapped = eased.reversed;
    double progress = eased.progress;
    TransitionMix& mix = block.mix;
    float kind_value = 0.5f;
    MixKind mode = MixKind::Fade;
    if (kind.name == "cut") {
        mode = MixKind::Cut;
    } else if (kind.name == "fade_to_color") {
        mode = MixKind::FadeThroughColor;
        const float alpha = kind.color[3];
        mix.color = {linear_from_srgb(kind.color[0]) * alpha,
                     linear_from_srgb(kind.color[1]) * alpha,
                     linear_from_srgb(kind.color[2]) * alpha, alpha};
        kind_value = kind.switch_point;
    } else if (kind.name == "slide" || kind.name == "swipe") {
        mode = kind.name == "slide" ? MixKind::Slide : MixKind::Swipe;
        const std::array<float, 2> direction = transition_direction(kind.direction);
        mix.b[0] = direction[0];
        mix.b[1] = direction[1];
        mix.b[2] = kind.name == "swipe" && kind.swipe_in ? 1.0f : 0.0f;
    } else if (kind.name == "luma_wipe") {
        mode = MixKind::LumaWipe;
        // 0 reads the wipe picture's luma.
        mix.b[3] = kind.wipe_image.empty() ? static_cast<float>(kind.wipe_pattern) : 0.0f;
        mix.a[2] = kind.softness;
        mix.a[3] = kind.invert ? 1.0f : 0.0f;
    } else if (kind.name == "stinger" && transition.stinger.matte) {
        mode = MixKind::TrackMatte;
        mix.a[3] = transition.stinger.matte->invert ? 1.0f : 0.0f;
        if (transition.stinger.matte->layout == MatteKind::SideBySide) {
            mix.rect = {0.5f, 0, 1, 1};  // the matte is the right half of the video
        } else if (transition.stinger.matte->layout == MatteKind::Stacked) {
            mix.rect = {0, 0.5f, 1, 1};
        }
    } else if (kind.name == "stinger") {
        // Under a stinger without matte the scenes cut: at the point, or at once without hold.
        mode = MixKind::Cut;
        progress = past_transition_point(transition, now_ms) || !transition.stinger.hold ? 1 : 0;
    }
    mix.a[0] = static_cast<float>(mode);
    mix.a[1] = static_cast<float>(progress);
    mix.c = {static_cast<float>(aspect), kind_value, 0, 0};
    return block;
}

void cut_at_switch(MixBlock& block, const RunningTransition& transition, int64_t now_ms) {
    block.mix.a[0] = static_cast<float>(MixKind::Cut);
    block.mix.a[1] =
        running_transition_progress(transition, now_ms) >= transition_switch_fraction(transition)
            ? 1.0f
            : 0.0f;
}

}  // namespace tandra::render
