#include "render/passes/transitions/transition_sound.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

namespace tandra::render {
namespace {

const Uuid scene_a{{0xA}};
const Uuid scene_b{{0xB}};
const Uuid scene_c{{0xC}};

RunningTransition timed(std::string kind, uint32_t length_ms, int64_t start_ms = 0) {
    RunningTransition t;
    t.kind.name = std::move(kind);
    t.length_ms = length_ms;
    t.start_ms = start_ms;
    t.from = scene_a;
    t.to = scene_b;
    return t;
}

RunningTransition stinger(StingerState state, double length_ms, SwitchPoint point, double fps,
                          bool crossfade) {
    RunningTransition t = timed("stinger", 0);
    t.stinger.state = state;
    t.stinger.video_start_ms = 0;
    t.stinger.length_known = length_ms > 0;
    t.stinger.video_length_ms = length_ms;
    t.stinger.point = point;
    t.stinger.video_fps = fps;
    t.stinger.crossfade_audio = crossfade;
    return t;
}

RunningTransition reversed(RunningTransition t) {
    t.reverse = true;
    return t;
}

RunningTransition with_switch_point(RunningTransition t, float point) {
    t.kind.switch_point = point;
    return t;
}

RunningTransition with_timing(RunningTransition t, uint32_t leave, uint32_t enter) {
    t.layer_timing = LayerPhaseTiming{leave, enter};
    return t;
}

TEST(TransitionSoundWeights, FollowEachKind) {
    constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
    constexpr int64_t highest = std::numeric_limits<int64_t>::max();
    const SwitchPoint fifteen_frames{true, 15};
    struct Case {
        const char* what;
        RunningTransition transition;
        int64_t now_ms;
        float outgoing;
        float incoming;
    };
    const Case cases[] = {
        {"fade", timed("fade", 1000), 250, 0.75f, 0.25f},
        {"a reversed fade's sound is not reversed", reversed(timed("fade", 1000)), 250, 0.75f,
         0.25f},
        {"slide eases cubic in and out", timed("slide", 1000), 250, 0.9375f, 0.0625f},
        {"cut", timed("cut", 1000), 0, 0, 1},
        {"length 0 is whole one millisecond after the start", timed("fade", 0), 1, 0, 1},
        {"fade to colour before the switch", with_switch_point(timed("fade_to_color", 1000), 0.5f),
         250, 0.375f, 0},
        {"fade to colour after the switch", with_switch_point(timed("fade_to_color", 1000), 0.5f),
         750, 0, 0.375f},
        {"fade to colour switching at 0 switches at 0.001",
         with_switch_point(timed("fade_to_color", 1000), 0), 500, 0, 0.24962462f},
        {"stinger waiting", stinger(StingerState::Opening, 2000, {}, 30, false), 500, 1, 0},
        {"stinger of unknown length", stinger(StingerState::Playing, 0, {}, 30, false), 500, 1, 0},
        {"stinger crossfade", stinger(StingerState::Playing, 2000, {}, 30, true), 500, 0.75f,
         0.25f},
        {"stinger fading out to its point",
         stinger(StingerState::Playing, 2000, fifteen_frames, 60, false), 125, 0.5f, 0},
        {"stinger fading in after its point",
         stinger(StingerState::Playing, 2000, fifteen_frames, 60, false), 1000, 0,
         1 - 0.5f / 0.875f},
        {"stinger point at the start", stinger(StingerState::Playing, 2000, {}, 30, false), 1000, 0,
         0.5f},
        {"layer by layer halfway out", timed("layer_by_layer", 1000), 250, 0.5f, 0},
        {"layer by layer halfway in", timed("layer_by_layer", 1000), 750, 0, 0.5f},
        {"layer by layer entering at its end, before",
         with_timing(timed("layer_by_layer", 1000), 400, 1000), 999, 0, 0},
        {"layer by layer entering at its end, at it",
         with_timing(timed("layer_by_layer", 1000), 400, 1000), 1000, 0, 1},
        {"layer by layer leaving at once", with_timing(timed("layer_by_layer", 1000), 0, 200), 100,
         0, 0},
        {"a start far in the past", timed("fade", 1000, lowest), highest, 0, 1},
        {"a start far in the future", timed("fade", 1000, highest), lowest, 1, 0},
        {"layer by layer starting far in the past", timed("layer_by_layer", 1000, lowest), highest,
         0, 1},
    };
    for (const Case& c : cases) {
        const TransitionSoundWeights w = transition_audio_weights(c.transition, c.now_ms);
        EXPECT_FLOAT_EQ(w.outgoing, c.outgoing) << c.what;
        EXPECT_FLOAT_EQ(w.incoming, c.incoming) << c.what;
    }
}

SceneNodeLister lister(std::map<Uuid, std::vector<Uuid>> nodes) {
    return [nodes = std::move(nodes)](const Uuid& scene) {
        auto found = nodes.find(scene);
        return found != nodes.end() ? found->second : std::vector<Uuid>{};
    };
}

TEST(NodeSoundWeights, ShareTheWeightsAlongTheChain) {
    const Uuid n1{{1}}, n2{{2}}, n3{{3}};
    const SceneNodeLister nodes =
        lister({{scene_a, {n1, n2}}, {scene_b, {n2, n3}}, {scene_c, {n3}}});

    NodeSoundWeights halfway;
    add_transition_audio_weights(timed("fade", 1000), 500, 1, nodes, halfway);
    EXPECT_EQ(halfway, (NodeSoundWeights{{n1, 0.5f}, {n2, 1.0f}, {n3, 0.5f}}));

    // B to C at a quarter, interrupting A to B at three quarters.
    RunningTransition newer = timed("fade", 1000, 500);
    newer.from = std::make_shared<const RunningTransition>(timed("fade", 1000, 0));
    newer.to = scene_c;
    NodeSoundWeights chained;
    add_transition_audio_weights(newer, 750, 2, nodes, chained);
    EXPECT_FLOAT_EQ(chained[n1], 2 * 0.75f * 0.25f);
    EXPECT_FLOAT_EQ(chained[n2], 2 * (0.75f * 0.25f + 0.75f * 0.75f));
    EXPECT_FLOAT_EQ(chained[n3], 2 * (0.75f * 0.75f + 0.25f));
}

TEST(NodeSoundWeights, ClampedWeightsHoldOldAndNewEntriesToZeroAndOne) {
    const Uuid n1{{1}}, n2{{2}}, other{{9}};
    NodeSoundWeights weights{{n2, 0.8f}, {other, -0.5f}};
    transition_audio_weights_clamped(timed("fade", 1000), 500,
                                     lister({{scene_a, {n1, n2}}, {scene_b, {n2}}}), weights);
    EXPECT_EQ(weights, (NodeSoundWeights{{n1, 0.5f}, {n2, 1.0f}, {other, 0.0f}}));

    NodeSoundWeights silent;
    transition_audio_weights_clamped(timed("fade", 1000), 500, lister({}), silent);
    EXPECT_TRUE(silent.empty());
}

TEST(AudioGainRamp, ScalesEachStereoFrameAlongTheRamp) {
    std::vector<float> one{1, 2};
    audio_gain_ramp(one, 0.5f, 1);
    EXPECT_EQ(one, (std::vector<float>{0.5f, 1}));

    std::vector<float> four{1, 1, 2, 2, 4, 4, 8, 8};
    audio_gain_ramp(four, 0, 1);
    EXPECT_EQ(four, (std::vector<float>{0, 0, 0.5f, 0.5f, 2, 2, 6, 6}));
}

}  // namespace
}  // namespace tandra::render
