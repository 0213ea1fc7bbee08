#include <gtest/gtest.h>

#include "render/generated/chat_overlay/aurora/aurora_update.h"

namespace tandra::chat_overlay {
namespace {

Uuid id_of(uint8_t n) {
    Uuid id;
    id.bytes[15] = n;
    return id;
}

Source aurora_source(uint8_t n, std::string mix, std::vector<Uuid> follow) {
    Source s;
    s.id = id_of(n);
    s.type_id = "tandra.aurora";
    s.props.values.emplace("mix", Value(PropertyText{std::move(mix)}));
    std::string text;
    for (const Uuid& f : follow) {
        text += (text.empty() ? "" : ",") + uuid_text(f);
    }
    s.props.values.emplace("follow", Value(PropertyText{text}));
    return s;
}

SampledSource solid(AuroraRgba colour) {
    return SampledSource{std::vector<AuroraRgba>(64, colour), false};
}

TEST(AuroraUpdate, OneFollowedSourceLendsItsColours) {
    Source a = aurora_source(1, "in_front", {id_of(10)});
    const Source* sources[] = {&a};
    AuroraFrame frame;
    frame.followed[a.id] = {id_of(10)};
    frame.sampled[id_of(10)] = solid({1, 0, 0, 1});
    AuroraState state;
    update_aurora_state(state, sources, frame, 1000);
    update_aurora_state(state, sources, frame, 60000);
    ASSERT_EQ(state.colours[a.id].size(), 8u);
    EXPECT_NEAR(state.colours[a.id][0].shown[0], 1, 1e-3);
    EXPECT_NEAR(state.colours[a.id][0].shown[1], 0, 1e-3);
    EXPECT_FALSE(state.current.contains(a.id));  // no choice below two sources
}

TEST(AuroraUpdate, InFrontSkipsASourceBehindAnOpaqueLayer) {
    Source a = aurora_source(1, "in_front", {id_of(10), id_of(11)});
    const Source* sources[] = {&a};
    AuroraFrame frame;
    frame.followed[a.id] = {id_of(10), id_of(11)};
    frame.sampled[id_of(10)] = solid({1, 0, 0, 1});
    frame.sampled[id_of(11)] = solid({0, 0, 1, 1});
    frame.layers = {AuroraLayer{{0, 0, 1, 1}, id_of(11)}, AuroraLayer{{0, 0, 1, 1}, id_of(10)},
                    AuroraLayer{{0, 0, 1.7, 1}, id_of(99)}};
    bool opaque = true;
    frame.layer_covers = [&](const AuroraLayer&, const AuroraLayer& front) {
        return front.source == id_of(99) && opaque;
    };
    AuroraState state;
    update_aurora_state(state, sources, frame, 0);
    EXPECT_FALSE(state.current.contains(a.id));  // both hidden
    opaque = false;
    update_aurora_state(state, sources, frame, 16);
    EXPECT_EQ(state.current.at(a.id), id_of(10));  // the frontmost followed layer
}

TEST(AuroraUpdate, GoneAurorasAreForgottenAndPausesStepOneSecond) {
    Source a = aurora_source(1, "mixed", {});
    a.props.values.insert_or_assign("drift", Value(1.0));
    const Source* sources[] = {&a};
    AuroraFrame frame;
    AuroraState state;
    update_aurora_state(state, sources, frame, 1000);
    update_aurora_state(state, sources, frame, 6000);
    EXPECT_NEAR(state.clocks.at(a.id).seconds, 2.5, 1e-9);
    EXPECT_TRUE(state.colours.at(a.id)[0].has_target);  // the palette
    update_aurora_state(state, {}, frame, 7000);
    EXPECT_TRUE(state.colours.empty());
    EXPECT_TRUE(state.clocks.empty());
}

TEST(GlowColour, LinearOverTheLargestChannel) {
    AuroraRgba red = glow_colour({1, 0, 0});
    EXPECT_EQ(red[0], 1);
    EXPECT_EQ(red[1], 0);
    EXPECT_FLOAT_EQ(red[3], 1);
    EXPECT_EQ(glow_colour({0, 0, 0}), (AuroraRgba{1, 1, 1, 0}));
}

}  // namespace
}  // namespace tandra::chat_overlay
