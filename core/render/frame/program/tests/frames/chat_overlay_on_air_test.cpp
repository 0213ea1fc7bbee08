// A scene holding a chat overlay source on air: the overlay's step draws the chat into the
// source's live picture and the program frame shows its white letters inside the layer, with the
// canvas beside the layer left dark.

#include <gtest/gtest.h>

#include <cstdint>

#include "render/frame/program/tests/frames/program_frames.h"
#include "model/state/tests/model_fixtures.h"
#include "render/generated/chat_overlay/layer/tests/overlay_fakes.h"
#include "render/generated/chat_overlay/live/chat_overlay_live_step.h"
#include "render/lettering/text_engine/tests/test_fonts.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using frame_testing::Frame;

bool white(const Frame& frame, uint32_t x, uint32_t y) {
    const auto p = frame.at(x, y);
    return p[0] > 240 && p[1] > 240 && p[2] > 240 && p[3] > 240;
}

TEST(ChatOverlayOnAir, TheProgramFrameShowsTheOverlaysLetters) {
    render::TextEngine engine = render::testing::pinned_engine();
    chat_overlay::FakeBus bus;
    chat_overlay::FakeImages images;
    chat_overlay::FakeEmotes emotes;
    bus.history = {chat_overlay::chat_event(1, 1, ChatEventKind::message, "hello from chat")};

    // The overlay over the left half of a 128 x 72 canvas, its letters 18 px high.
    ModelState state = new_collection(128, 72, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid chat = add_source(state, "Chat", "tandra.chat");
    edit_source(state, chat, [](Source& s) {
        s.props.values.insert_or_assign("font_family", Value(PropertyText{"DejaVu Sans"}));
        s.props.values.insert_or_assign("text_size", Value(0.25));
        s.props.values.insert_or_assign("size", Value(std::pair<double, double>{0.875, 1}));
    });
    add_layer(state, scene, item_contents::Source{chat});

    clock::ProgramPhaseParts parts = frame_testing::own_parts();
    parts.live_step = chat_overlay::chat_overlay_live_step({bus, images, emotes, engine});
    const auto lettered = [](const Frame& frame) {
        uint32_t count = 0;
        for (uint32_t y = 0; y < frame.height; ++y) {
            for (uint32_t x = 0; x < frame.width; ++x) {
                count += white(frame, x, y);
            }
        }
        return count;
    };
    const Frame frame = frame_testing::program_frame_when(
        state, 128, 72, std::move(parts), [&](const Frame& f) { return lettered(f) > 10; });
    EXPECT_GT(lettered(frame), 10u) << "the chat's letters reach the program frame";
    for (uint32_t y = 0; y < 72; ++y) {
        for (uint32_t x = 66; x < 128; ++x) {
            ASSERT_FALSE(frame.lit(x, y)) << "beside the overlay at " << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace tandra
