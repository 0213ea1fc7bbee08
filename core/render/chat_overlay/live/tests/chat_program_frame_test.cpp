#include <gtest/gtest.h>

#include <map>

#include "ffi/clock/gpu/program_phases.h"
#include "gpu/transfer.h"
#include "model/state/tests/model_fixtures.h"
#include "render/chat_overlay/layer/tests/overlay_fakes.h"
#include "render/chat_overlay/live/chat_overlay_live_step.h"
#include "render/chat_overlay/settings/overlay_scale.h"
#include "render/chat_overlay/settings/read_overlay_settings.h"
#include "render/filter_params/shader_filter_params.h"
#include "render/frame_pass/render_entries.h"
#include "render/layout_groups/still_picture_layout.h"
#include "render/text_engine/tests/test_fonts.h"

namespace tandra::chat_overlay {
namespace {

using namespace tandra::testing;

// Program frames of a scene showing a chat overlay and a camera, with the chat read from a
// stand-in bus and its rows drawn over the pinned fonts.
TEST(ChatProgramFrame, AProgramFrameDrawsTheOverlayIntoItsLivePicture) {
    render::TextEngine engine = render::testing::pinned_engine();
    FakeBus bus;
    FakeImages images;
    FakeEmotes emotes;
    bus.history = {chat_event(1, 1, ChatEventKind::message, "hello from chat")};

    render::RendererSetup quiet;
    quiet.print = [](std::string_view) {};
    auto made = render::make_renderer(quiet);
    ASSERT_TRUE(made.has_value()) << made.error().text;
    render::GpuRenderer& renderer = *made;
    clock::ProgramPhaseParts parts{render::lay_out_with_pictures, render::filter_pass_at, {}};
    parts.live_step = chat_overlay_live_step({bus, images, emotes, engine});
    clock::ProgramPhases phases(renderer, std::move(parts));
    render::FrameRoad road(renderer.device, *renderer.health, renderer.pipelines, renderer.number);
    render::FramePassState frame_state;

    ModelState state = new_collection(64, 36, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    // Letters 18 px high in a 288 x 144 box on this 36-line canvas, from a pinned font.
    PropertyBag props;
    props.values.insert_or_assign("font_family", Value(PropertyText{"DejaVu Sans"}));
    props.values.insert_or_assign("text_size", Value(0.5));
    props.values.insert_or_assign("size", Value(std::pair<double, double>{8, 4}));
    const Uuid chat = add_source(state, "Chat", "tandra.chat");
    edit_source(state, chat, [&](Source& s) { s.props = props; });
    const Uuid camera = add_source(state, "Camera", "tandra.camera");
    add_layer(state, scene, item_contents::Source{chat});
    add_layer(state, scene, item_contents::Source{camera});
    // The live records after a frame: (has a picture, its generation).
    const auto tick = [&] {
        render::FrameOutputRequest request;
        const render::CanvasDraw draw{main_canvas_id(state), scene, 64, 36, true};
        auto outputs = render::render_and_deliver(road, frame_state, phases, state, draw, request);
        EXPECT_TRUE(outputs.has_value()) << (outputs ? "" : outputs.error().text);
        std::map<Uuid, std::pair<bool, uint64_t>> records;
        for (const auto& [id, record] : renderer.pictures->phase().stores.live) {
            records.emplace(id, std::pair{record.picture.has_value(), record.generation});
        }
        return records;
    };

    const auto first = tick();
    ASSERT_TRUE(first.contains(chat));
    EXPECT_TRUE(first.at(chat).first) << "the overlay's box picture is on the card";
    EXPECT_EQ(first.at(chat).second, 1u);
    EXPECT_FALSE(first.at(camera).first) << "a camera is left to its own feed";

    // The box of the overlay's settings on this canvas, with the message's letters in it.
    const ChatOverlaySettings settings =
        read_chat_overlay_settings(props, overlay_base_length(state));
    const render::LiveRecord& record = renderer.pictures->phase().stores.live.at(chat);
    EXPECT_EQ(record.picture->width, settings.box_width);
    EXPECT_EQ(record.picture->height, settings.box_height);
    auto back = gpu::read_texture(renderer.device, record.picture->texture->texture.get());
    ASSERT_TRUE(back) << back.error().message;
    size_t lettered = 0;
    for (size_t i = 0; i + 3 < back->bytes.size(); i += 4) {
        lettered += back->bytes[i] > 240 && back->bytes[i + 1] > 240 && back->bytes[i + 2] > 240 &&
                    back->bytes[i + 3] > 240;
    }
    EXPECT_GT(lettered, 10u);

    // Nothing changed: the next frame writes no new picture; a new message does.
    EXPECT_EQ(tick().at(chat).second, 1u);
    bus.push(chat_changes::Row{chat_event(2, 2, ChatEventKind::message, "another")});
    EXPECT_EQ(tick().at(chat).second, 2u);
}

}  // namespace
}  // namespace tandra::chat_overlay
