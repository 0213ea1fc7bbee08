#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render/frame/program/program_phases.h"
#include "gpu/transfer.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/frame/frame_pass/render_entries.h"
#include "render/generated/chat_overlay/layer/tests/overlay_fakes.h"
#include "render/generated/chat_overlay/live/chat_overlay_live_step.h"
#include "render/generated/chat_overlay/settings/overlay_scale.h"
#include "render/generated/chat_overlay/settings/read_overlay_settings.h"
#include "render/lettering/text_engine/tests/test_fonts.h"
#include "render/passes/filter_params/shader_filter_params.h"
#include "testing/poll_until.h"

namespace tandra::chat_overlay {
namespace {

using namespace tandra::testing;

// Program frames of a scene showing a chat overlay and a camera, with the chat read from a
// stand-in bus and its rows drawn over the pinned fonts.
struct ProgramFrames {
    static render::RendererSetup quiet() {
        render::RendererSetup setup;
        setup.print = [](std::string_view) {};
        return setup;
    }
    render::TextEngine engine = render::testing::pinned_engine();
    FakeBus bus;
    FakeImages images;
    FakeEmotes emotes;
    decltype(render::make_renderer(render::RendererSetup{})) made = render::make_renderer(quiet());
    render::GpuRenderer* renderer = made ? &*made : nullptr;
    std::optional<clock::ProgramPhases> phases;
    std::optional<render::FrameRoad> road;
    render::FramePassState frame_state;
    ModelState state = new_collection(64, 36, 30, "Scene");
    Uuid scene = state.program.begin()->second;
    Uuid chat;
    Uuid camera;

    // Letters 18 px high in a 288 x 144 box on this 36-line canvas, from a pinned font.
    explicit ProgramFrames(PropertyBag props, AlertSoundServices sounds = {}) {
        if (!made) {
            ADD_FAILURE() << made.error().text;
            return;
        }
        clock::ProgramPhaseParts parts{render::lay_out_with_pictures, render::filter_pass_at, {}};
        parts.live_step = chat_overlay_live_step({bus, images, emotes, engine}, std::move(sounds));
        phases.emplace(*renderer, std::move(parts));
        road.emplace(renderer->device, *renderer->health, renderer->pipelines, renderer->number);
        props.values.insert_or_assign("font_family", Value(PropertyText{"DejaVu Sans"}));
        props.values.insert_or_assign("text_size", Value(0.5));
        props.values.insert_or_assign("size", Value(std::pair<double, double>{8, 4}));
        chat = add_source(state, "Chat", "tandra.chat");
        edit_source(state, chat, [&](Source& s) { s.props = props; });
        camera = add_source(state, "Camera", "tandra.camera");
        add_layer(state, scene, item_contents::Source{chat});
        add_layer(state, scene, item_contents::Source{camera});
    }

    // The live records after a frame: (has a picture, its generation).
    std::map<Uuid, std::pair<bool, uint64_t>> tick() {
        render::FrameOutputRequest request;
        const render::CanvasDraw draw{main_canvas_id(state), scene, 64, 36, true};
        auto outputs =
            render::render_and_deliver(*road, frame_state, *phases, state, draw, request);
        EXPECT_TRUE(outputs.has_value()) << (outputs ? "" : outputs.error().text);
        std::map<Uuid, std::pair<bool, uint64_t>> records;
        for (const auto& [id, record] : renderer->pictures->phase().stores.live) {
            records.emplace(id, std::pair{record.picture.has_value(), record.generation});
        }
        return records;
    }
};

TEST(ChatProgramFrame, AProgramFrameDrawsTheOverlayIntoItsLivePicture) {
    ProgramFrames program({});
    ASSERT_NE(program.renderer, nullptr);
    FakeBus& bus = program.bus;
    ModelState& state = program.state;
    const Uuid chat = program.chat;
    const Uuid camera = program.camera;
    render::GpuRenderer& renderer = *program.renderer;
    bus.history = {chat_event(1, 1, ChatEventKind::message, "hello from chat")};
    PropertyBag props = (*state.sources.find(chat))->props;
    const auto tick = [&] { return program.tick(); };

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

// A follow on the bus sounds the overlay's follow sound: decoded off the frame, then handed to
// the source's sound output frame by frame, from its first sample.
TEST(ChatProgramFrame, AFollowOnAirPlaysItsAlertSound) {
    char folder[] = "/tmp/tandra-alert-frame-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string sound = std::string(folder) + "/follow.wav";
    std::ofstream(sound) << "x";
    std::vector<std::string> opened;
    std::mutex opened_lock;
    std::vector<float> played;
    AlertSoundServices sounds;
    sounds.open = [&](const std::string& path, bool,
                      bool) -> std::expected<AlertSamples, std::string> {
        std::lock_guard guard(opened_lock);
        opened.push_back(path);
        auto samples = std::make_shared<std::vector<float>>(48000 * 2);
        for (size_t i = 0; i < samples->size(); ++i) {
            (*samples)[i] = float(i);
        }
        return samples;
    };
    Uuid heard_for;
    sounds.play = [&](const Uuid& source, std::span<const float> samples) {
        heard_for = source;
        played.insert(played.end(), samples.begin(), samples.end());
    };
    PropertyBag props;
    props.values.insert_or_assign("alert_sound.follow", Value(PropertyText{sound}));
    ProgramFrames program(props, sounds);
    ASSERT_NE(program.renderer, nullptr);
    program.tick();  // the history reloads: nothing sounds
    const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    program.bus.push(chat_changes::Row{chat_event(2, now, ChatEventKind::follow, "")});
    poll_until([&] {
        program.tick();
        return !played.empty();
    });
    std::filesystem::remove_all(folder);
    ASSERT_FALSE(played.empty()) << "the follow's sound reaches the source's output";
    EXPECT_EQ(heard_for, program.chat);
    EXPECT_EQ(played.front(), 0.0f) << "from its start";
    std::lock_guard guard(opened_lock);
    EXPECT_EQ(opened, std::vector<std::string>{sound}) << "decoded once";
}

}  // namespace
}  // namespace tandra::chat_overlay
