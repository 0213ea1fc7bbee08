// The collection's transitions in the renderer's terms: each kind carries what its pass reads.

#include <gtest/gtest.h>

#include "render/frame/program/transition_choice.h"
#include "model/records/values/property_value.h"

namespace tandra {
namespace {

Transition transition_of(TransitionKind kind) {
    Transition transition;
    transition.kind = std::move(kind);
    transition.duration_ms = 700;
    return transition;
}

TEST(TransitionChoice, EffectShaderAndPackKindsCarryTheirSettings) {
    EffectSettings iris{Effect::iris, 0.25, 0.5, 30, 6, IrisShape::heart};
    const render::TransitionChoice effect = clock::transition_choice_of(transition_of(iris));
    EXPECT_EQ(effect.kind.name, "effect");
    EXPECT_EQ(effect.kind.effect, iris);
    EXPECT_EQ(effect.length_ms, 700u);

    CustomShader shader{"/shaders/split.wgsl", {}};
    shader.settings.emplace("reach", Value(1.5));
    const render::TransitionChoice file = clock::transition_choice_of(transition_of(shader));
    EXPECT_EQ(file.kind.name, "shader");
    EXPECT_EQ(file.kind.shader, "/shaders/split.wgsl");
    EXPECT_EQ(file.kind.shader_settings, shader.settings);

    PackChoice pack{"wipe_left", {}};
    pack.params.emplace("smoothness", Value(0.1));
    const render::TransitionChoice packed = clock::transition_choice_of(transition_of(pack));
    EXPECT_EQ(packed.kind.name, "pack");
    EXPECT_EQ(packed.kind.shader, "wipe_left");
    EXPECT_EQ(packed.kind.shader_settings, pack.params);
}

TEST(TransitionChoice, AStingersSoundModeIsCarried) {
    for (const StingerAudio audio : {StingerAudio::fade_out_fade_in, StingerAudio::crossfade}) {
        Stinger stinger;
        stinger.path = "/stingers/swoosh.webm";
        stinger.audio = audio;
        const render::TransitionChoice choice = clock::transition_choice_of(transition_of(stinger));
        EXPECT_EQ(choice.stinger_path, "/stingers/swoosh.webm");
        EXPECT_EQ(choice.crossfade_audio, audio == StingerAudio::crossfade);
    }
}

}  // namespace
}  // namespace tandra
