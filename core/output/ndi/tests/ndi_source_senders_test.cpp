// Single sources sent on their own over the recording runtime: the table the ticks keep in line
// with what the sources ask for and what they say, the sizes and forms of their
// pictures, the extra sender's scene, and the status with their lines.

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fixture/recording_access.h"
#include "base/channel.h"
#include "json/write.h"
#include "output/ndi/ndi_source_senders.h"
#include "output/ndi/ndi_studio.h"

namespace tandra::ndi {
namespace {

using namespace std::chrono_literals;

const bool senders_runtime_named = name_recording_runtime();

Uuid id(uint8_t n) {
    Uuid made;
    made.bytes[0] = n;
    return made;
}

Source source(uint8_t n, std::string type, std::string name,
              std::map<std::string, std::string> props = {}) {
    Source made;
    made.id = id(n);
    made.type_id = std::move(type);
    made.name = *parse_name(name);
    for (auto& [key, text] : props) {
        made.props.values.emplace(key, Value(PropertyText{text}));
    }
    return made;
}

struct Collection {
    ModelState state;
    Collection& with(Source made) {
        const Uuid key = made.id;
        state.sources = std::move(state.sources).set(key, share(std::move(made)));
        return *this;
    }
    Collection& canvas(uint32_t width, uint32_t height, Rational fps = {30, 1}) {
        Canvas made;
        made.id = id(200);
        made.name = *parse_name("Main");
        made.role = canvas_roles::Main{};
        made.resolution = {width, height};
        made.fps = fps;
        state.canvases = std::move(state.canvases).set(made.id, share(std::move(made)));
        return *this;
    }
    Collection& scene(uint8_t n, bool on_air = false) {
        Scene made;
        made.id = id(n);
        made.name = *parse_name("Scene " + std::to_string(n));
        state.scenes = std::move(state.scenes).set(made.id, share(std::move(made)));
        if (on_air) {
            state.program = std::move(state.program).set(id(200), id(n));
        }
        return *this;
    }
    std::shared_ptr<const void> shared() const { return std::make_shared<ModelState>(state); }
};

// A renderer that knows the sizes of some sources and draws each picture in the form asked,
// counting what it drew; one that fails leaves the pictures out.
struct FakeRenderer {
    std::map<Uuid, std::pair<uint32_t, uint32_t>> sizes;
    bool present = true;
    bool fails = false;
    int source_draws = 0;
    int scene_draws = 0;
    std::vector<output::NdiSceneAsk> scene_asks;
    bool scene_without_nv12 = false;      // scenes come back as BGRA rows whatever is asked
    std::optional<size_t> scene_length;  // scenes come back this long, of neither form

    output::NdiTickInputs inputs(const Collection& collection, uint64_t marker = 1,
                                 bool animating = false) {
        output::NdiTickInputs in;
        in.model = collection.shared();
        in.model_marker = marker;
        in.animating = animating;
        in.has_renderer = [this] { return present; };
        in.source_size = [this](const Uuid& node) -> std::optional<std::pair<uint32_t, uint32_t>> {
            auto found = sizes.find(node);
            return found == sizes.end() ? std::nullopt : std::optional(found->second);
        };
        in.draw_source = [this](const Uuid&, uint32_t w, uint32_t h, bool rgba) {
            ++source_draws;
            if (fails) {
                return output::NdiSourcePicture{};
            }
            const size_t length = rgba ? size_t{w} * h * 4 : size_t{w} * (h + (h + 1) / 2);
            return output::NdiSourcePicture{
                std::make_shared<const std::vector<uint8_t>>(length, uint8_t(source_draws)), rgba};
        };
        in.draw_scene = [this](const Uuid&, const Uuid&, uint32_t w, uint32_t h,
                               output::NdiSceneAsk ask) -> std::shared_ptr<const std::vector<uint8_t>> {
            ++scene_draws;
            scene_asks.push_back(ask);
            if (scene_length) {
                return std::make_shared<const std::vector<uint8_t>>(*scene_length, uint8_t{5});
            }
            if (ask.nv12 && !scene_without_nv12) {
                return std::make_shared<const std::vector<uint8_t>>(size_t{w} * h * 3 / 2,
                                                                    uint8_t{5});
            }
            // BGRA rows: blue 1, green 2, red 3, alpha 4.
            std::vector<uint8_t> bgra(size_t{w} * h * 4);
            for (size_t at = 0; at < bgra.size(); ++at) {
                bgra[at] = uint8_t(at % 4 + 1);
            }
            return std::make_shared<const std::vector<uint8_t>>(std::move(bgra));
        };
        return in;
    }
};

class NdiSourceSendersTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(senders_runtime_named);
        ASSERT_TRUE(ndi_send_runtime());
        RecordingNdiRecord& r = record();
        r.sender_count = 0;
        r.video_count = 0;
        r.audio_count = 0;
        r.refused_name[0] = '\0';
        r.connections = 0;
        for (RecordedSender& sender : r.senders) {
            sender = RecordedSender{};
        }
    }

    std::unique_ptr<NdiStudio> studio() {
        return std::make_unique<NdiStudio>(
            [](const std::string& name) { return NdiSender::create(*ndi_send_runtime(), name); },
            [this](std::string_view line) { said.emplace_back(line); });
    }

    std::vector<std::string> said_since(size_t from) const {
        return {said.begin() + std::ptrdiff_t(from), said.end()};
    }

    std::vector<std::string> said;
};

TEST(NdiSourcePictureSize, SourcesFitTheCanvasWithEvenSidesAndAreNeverEnlarged) {
    using Size = std::pair<uint32_t, uint32_t>;
    struct Case {
        Size source;
        std::optional<Size> canvas;
        Size sent;
    };
    const Case cases[] = {
        {{3840, 2160}, Size{1920, 1080}, {1920, 1080}},
        {{1280, 720}, Size{1920, 1080}, {1280, 720}},
        {{3, 1}, Size{1920, 1080}, {2, 2}},
        {{1921, 1081}, std::nullopt, {1920, 1080}},
        {{1000, 4000}, Size{1920, 1080}, {270, 1080}},
        {{0, 0}, Size{1920, 1080}, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.first << "x" << c.source.second);
        EXPECT_EQ(fit_source_picture(c.source.first, c.source.second, c.canvas), c.sent);
    }
}

TEST_F(NdiSourceSendersTest, SendersFollowTheSourcesAndSayEachChangeOnce) {
    auto ndi = studio();
    FakeRenderer renderer;
    Collection collection;
    collection.canvas(1920, 1080)
        .with(source(1, "tandra.camera", "Cam", {{"ndi_send", "video"}}))
        .with(source(2, "tandra.media", "Clip", {{"ndi_send", "audio"}}));
    ndi->tick(renderer.inputs(collection));
    EXPECT_EQ(said_since(0), (std::vector<std::string>{
                                 "ndi: sending \"Tandra Studio - Cam\" (picture)\n",
                                 "ndi: sending \"Tandra Studio - Clip\" (sound)\n"}));
    ndi->tick(renderer.inputs(collection));
    EXPECT_EQ(said.size(), 2u) << "a tick without a change says nothing";
    ASSERT_EQ(record().sender_count, 2);

    struct Step {
        const char* what;
        Source changed;
        std::vector<std::string> lines;
        int32_t senders_after;
    };
    const Step steps[] = {
        {"renamed: replaced in one tick", source(1, "tandra.camera", "Front", {{"ndi_send", "video"}}),
         {"ndi: stopped sending \"Tandra Studio - Cam\"\n",
          "ndi: sending \"Tandra Studio - Front\" (picture)\n"},
         3},
        {"sound on air: the sender stays",
         source(2, "tandra.media", "Clip", {{"ndi_send", "audio"}, {"ndi_send_sound", "on_air"}}),
         {"ndi: \"Tandra Studio - Clip\" sends its sound only while on air\n"}, 3},
        {"another mode: replaced",
         source(2, "tandra.media", "Clip",
                {{"ndi_send", "video_audio"}, {"ndi_send_sound", "on_air"}}),
         {"ndi: stopped sending \"Tandra Studio - Clip\"\n",
          "ndi: sending \"Tandra Studio - Clip\" (picture and sound, only while on air)\n"},
         4},
        {"switched off", source(1, "tandra.camera", "Front"),
         {"ndi: stopped sending \"Tandra Studio - Front\"\n"}, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const size_t before = said.size();
        collection.with(step.changed);
        ndi->tick(renderer.inputs(collection));
        EXPECT_EQ(said_since(before), step.lines);
        EXPECT_EQ(record().sender_count, step.senders_after);
    }
    int alive = 0;
    for (int i = 0; i < record().sender_count; ++i) {
        alive += record().senders[i].alive ? 1 : 0;
    }
    EXPECT_EQ(alive, 1) << "only the clip's last sender is on the network";
}

TEST_F(NdiSourceSendersTest, ARefusedSenderIsTriedEveryTickAndSaidOnceUntilItsSourceStopsAsking) {
    auto ndi = studio();
    FakeRenderer renderer;
    std::strcpy(record().refused_name, "Taken");
    Collection collection;
    collection.canvas(1920, 1080)
        .with(source(1, "tandra.camera", "Cam", {{"ndi_send", "video"}, {"ndi_send_name", "Taken"}}))
        .with(source(2, "tandra.camera", "Other", {{"ndi_send", "video"}}));
    const std::string refusal =
        "ndi: can't send \"Taken\": the NDI runtime couldn't start a sender named \"Taken\" (is "
        "the name taken?)\n";
    for (int i = 0; i < 3; ++i) {
        ndi->tick(renderer.inputs(collection));
    }
    EXPECT_EQ(said, (std::vector<std::string>{refusal,
                                              "ndi: sending \"Tandra Studio - Other\" (picture)\n"}));
    // Off for a tick while the other keeps sending, then on again: said again.
    collection.with(source(1, "tandra.camera", "Cam"));
    ndi->tick(renderer.inputs(collection));
    collection.with(
        source(1, "tandra.camera", "Cam", {{"ndi_send", "video"}, {"ndi_send_name", "Taken"}}));
    ndi->tick(renderer.inputs(collection));
    EXPECT_EQ(said_since(2), (std::vector<std::string>{refusal}));
    // Once the name is free the sender is made on the next tick.
    record().refused_name[0] = '\0';
    ndi->tick(renderer.inputs(collection));
    EXPECT_EQ(said.back(), "ndi: sending \"Taken\" (picture)\n");
}

TEST_F(NdiSourceSendersTest, PicturesAreDrawnFittedInTheirFormAndTheLastOneIsSentAgain) {
    auto ndi = studio();
    FakeRenderer renderer;
    Collection collection;
    collection.canvas(1920, 1080, {0, 0})
        .with(source(1, "tandra.camera", "Cam", {{"ndi_send", "video"}}))
        .with(source(2, "tandra.browser", "Page", {{"ndi_send", "video_audio"}}))
        .with(source(3, "tandra.media", "Sound", {{"ndi_send", "audio"}}))
        .with(source(4, "tandra.chat", "Chat", {{"ndi_send", "video"}}))
        .with(source(5, "tandra.text", "Words", {{"ndi_send", "video"}}))
        .with(source(6, "tandra.display_capture", "Screen", {{"ndi_send", "video"}}));
    renderer.sizes = {{id(1), {3840, 2160}}, {id(2), {1280, 720}}, {id(3), {640, 480}},
                      {id(4), {400, 800}}, {id(5), {100, 100}}};
    // The screen has no picture in the renderer yet: it is passed over.
    EXPECT_TRUE(ndi->tick(renderer.inputs(collection)));
    ASSERT_TRUE(videos_reach(2));
    EXPECT_EQ(renderer.source_draws, 2);
    // Each sender's pictures, in the order it was sent them: the camera's sender was made first.
    auto sent_by = [](int32_t sender) {
        std::vector<RecordedVideo> videos;
        for (int32_t i = 0; i < record().video_count; ++i) {
            if (record().videos[i].sender == sender) {
                videos.push_back(record().videos[i]);
            }
        }
        return videos;
    };
    struct Sent {
        int32_t width, height;
        uint32_t four_cc;
        uint8_t first_drawing;
    };
    const Sent sent[] = {{1920, 1080, abi::four_cc_nv12, 1}, {1280, 720, abi::four_cc_rgba, 2}};
    // A drawing that fails keeps the sender and sends the last picture again.
    renderer.fails = true;
    EXPECT_TRUE(ndi->tick(renderer.inputs(collection)));
    ASSERT_TRUE(videos_reach(4));
    for (int32_t sender = 0; sender < 2; ++sender) {
        SCOPED_TRACE(sender);
        const std::vector<RecordedVideo> videos = sent_by(sender);
        ASSERT_EQ(videos.size(), 2u);
        for (const RecordedVideo& video : videos) {
            EXPECT_EQ(video.xres, sent[sender].width);
            EXPECT_EQ(video.yres, sent[sender].height);
            EXPECT_EQ(video.four_cc, sent[sender].four_cc);
            EXPECT_EQ(video.first_byte, sent[sender].first_drawing);
            EXPECT_EQ(video.rate_n, 1);  // the canvas's 0/0 goes out as 1/1
            EXPECT_EQ(video.rate_d, 1);
        }
    }
    // A source grown past its last picture's size has nothing to send while drawings fail.
    renderer.sizes[id(1)] = {1280, 720};
    renderer.sizes.erase(id(2));
    EXPECT_FALSE(ndi->tick(renderer.inputs(collection)));
    // Without a renderer no drawing is asked for.
    renderer.present = false;
    const int draws = renderer.source_draws;
    EXPECT_FALSE(ndi->tick(renderer.inputs(collection)));
    EXPECT_EQ(renderer.source_draws, draws);
}

TEST_F(NdiSourceSendersTest, TheStatusListsTheSourcesWhetherOrNotTheProgramSends) {
    auto ndi = studio();
    FakeRenderer renderer;
    EXPECT_EQ(json::to_compact_text(ndi->status_json()), "null");
    Collection collection;
    collection.canvas(1920, 1080).with(source(
        1, "tandra.media", "Clip", {{"ndi_send", "audio"}, {"ndi_send_sound", "on_air"}}));
    ndi->tick(renderer.inputs(collection));
    EXPECT_EQ(json::to_compact_text(ndi->status_json()),
              R"({"on":false,"sources":[{"connections":0,"frames":0,"mode":"audio",)"
              R"("name":"Tandra Studio - Clip","sound":"on_air",)"
              R"("source":"01000000-0000-0000-0000-000000000000"}]})");
    // Once a program output ran, its name leads the default names, also after it stopped.
    NdiOutputSettings settings;
    settings.name = "Booth";
    auto output = start_ndi_output(*ndi_send_runtime(), {settings, 1920, 1080, 30, 1, {}});
    ASSERT_TRUE(output) << output.error();
    ndi->program_started(*output);
    EXPECT_NE(json::to_compact_text(ndi->status_json()).find(R"("on":true)"), std::string::npos);
    output->reset();
    (void)ndi->program_stopped();
    ndi->tick(renderer.inputs(collection));
    EXPECT_EQ(said.back(), "ndi: sending \"Booth - Clip\" (sound, only while on air)\n");
}

TEST_F(NdiSourceSendersTest, SoundGoesOutThroughTheSourcesOwnTapAndFollowsTheOnAirChoice) {
    auto ndi = studio();
    FakeRenderer renderer;
    struct Asked {
        std::string source;
        bool on_air_only;
        size_t blocks;
    };
    std::vector<Asked> asked;
    std::vector<Sender<audio::TapBlock>> feeds;
    ndi->hear_sources_through([&](const std::string& source, bool on_air_only, size_t blocks)
                                  -> std::optional<Receiver<audio::TapBlock>> {
        asked.push_back({source, on_air_only, blocks});
        auto [tx, rx] = make_channel<audio::TapBlock>(blocks);
        feeds.push_back(std::move(tx));
        return std::move(rx);
    });
    Collection collection;
    collection.canvas(1920, 1080)
        .with(source(1, "tandra.media", "Clip", {{"ndi_send", "audio"}}))
        .with(source(2, "tandra.camera", "Cam", {{"ndi_send", "video"}}));
    ndi->tick(renderer.inputs(collection));
    // Only the source whose mode carries sound is tapped: after its filters, always.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].source, "01000000-0000-0000-0000-000000000000");
    EXPECT_FALSE(asked[0].on_air_only);
    EXPECT_EQ(asked[0].blocks, 50u);
    auto block = std::make_shared<audio::Block>();
    for (size_t i = 0; i < audio::period_frames; ++i) {
        (*block)[2 * i] = 0.5f;
        (*block)[2 * i + 1] = -0.5f;
    }
    ASSERT_TRUE(feeds[0].try_send({1, block, {}}));
    for (int i = 0; i < 10000 && record().audio_count == 0; ++i) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_GE(record().audio_count, 1);
    const RecordedAudio& sound = record().audios[0];
    EXPECT_EQ(sound.sender, 0);
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.first_of_channel[0], 0.5f);
    EXPECT_EQ(sound.first_of_channel[1], -0.5f);
    // Only while on air: the sender stays, its sound comes from the on-air tap now.
    collection.with(source(1, "tandra.media", "Clip",
                           {{"ndi_send", "audio"}, {"ndi_send_sound", "on_air"}}));
    ndi->tick(renderer.inputs(collection));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(asked[1].on_air_only);
    EXPECT_EQ(record().sender_count, 2) << "no sender was made again";
    // The first sound thread ends: its tap is let go.
    bool first_ended = false;
    for (int i = 0; i < 10000 && !first_ended; ++i) {
        auto sent = feeds[0].try_send({2, block, {}});
        first_ended = !sent && sent.error().kind == SendErrorKind::Closed;
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(first_ended);
}

TEST(NdiExtraScene, TheExtraSenderShowsThePreviewTheProgramOrTheNamedScene) {
    Collection collection;
    collection.canvas(1920, 1080).scene(1, true).scene(2);
    Collection with_preview = collection;
    with_preview.state.preview = id(2);
    Collection gone_preview = collection;
    gone_preview.state.preview = id(9);
    auto settings = [](NdiExtra extra, std::optional<std::string> scene = std::nullopt) {
        NdiOutputSettings made;
        made.extra = extra;
        made.extra_scene = std::move(scene);
        return made;
    };
    struct Case {
        const char* what;
        NdiOutputSettings settings;
        const Collection* collection;
        std::optional<Uuid> shown;
    };
    const Collection empty;
    const Case cases[] = {
        {"none", settings(NdiExtra::none), &with_preview, std::nullopt},
        {"preview", settings(NdiExtra::preview), &with_preview, id(2)},
        {"preview without one: the program", settings(NdiExtra::preview), &collection, id(1)},
        {"preview of a deleted scene: the program", settings(NdiExtra::preview), &gone_preview,
         id(1)},
        {"preview with neither", settings(NdiExtra::preview), &empty, std::nullopt},
        {"scene, braced", settings(NdiExtra::scene, "{02000000-0000-0000-0000-000000000000}"),
         &collection, id(2)},
        {"scene, 32 digits", settings(NdiExtra::scene, "02000000000000000000000000000000"),
         &collection, id(2)},
        {"scene not a UUID", settings(NdiExtra::scene, "Scene 2"), &collection, std::nullopt},
        {"scene deleted", settings(NdiExtra::scene, "09000000-0000-0000-0000-000000000000"),
         &collection, std::nullopt},
        {"scene without a name", settings(NdiExtra::scene), &collection, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(resolve_extra_scene(c.settings, c.collection->state), c.shown);
    }
}

TEST_F(NdiSourceSendersTest, TheExtraSenderGetsItsSceneEveryTickDrawnOnlyWhenSomethingChanged) {
    auto ndi = studio();
    FakeRenderer renderer;
    Collection collection;
    collection.canvas(8, 4, {25, 1}).scene(1, true).scene(2);
    NdiOutputSettings settings;
    settings.extra = NdiExtra::scene;
    settings.extra_scene = "02000000-0000-0000-0000-000000000000";
    auto output = start_ndi_output(*ndi_send_runtime(), {settings, 8, 4, 25, 1, {}});
    ASSERT_TRUE(output) << output.error();
    ndi->program_started(*output);
    // The scene shows a video the program does not: the collection's own test does not see it.
    struct Tick {
        uint64_t marker;
        bool animating;
        bool scene_moving;
        int draws_after;
    };
    const Tick ticks[] = {{1, false, false, 1}, {1, false, false, 1}, {2, false, false, 2},
                          {2, true, false, 3},  {2, false, false, 3}, {2, false, true, 4},
                          {2, false, true, 5},  {2, false, false, 5}};
    std::vector<Uuid> asked;
    int32_t sent = 0;
    int32_t extra_sent = 0;
    const auto program_picture = std::make_shared<const std::vector<uint8_t>>(8 * 4 * 4);
    for (const Tick& tick : ticks) {
        SCOPED_TRACE(testing::Message() << "marker " << tick.marker << " animating "
                                        << tick.animating << " scene moving " << tick.scene_moving);
        // The clock's own program picture of each tick: the program sender draws none.
        ASSERT_TRUE((*output)->send_picture(program_picture, false));
        ASSERT_TRUE(videos_reach(++sent));
        output::NdiTickInputs inputs = renderer.inputs(collection, tick.marker, tick.animating);
        inputs.scene_moving = [&](const Uuid& scene) {
            asked.push_back(scene);
            return tick.scene_moving;
        };
        ndi->tick(inputs);
        EXPECT_EQ(renderer.scene_draws, tick.draws_after);
        ASSERT_TRUE(videos_reach(++sent));
        std::vector<RecordedVideo> extra;
        for (int32_t i = 0; i < record().video_count; ++i) {
            if (record().videos[i].sender == 1) {
                extra.push_back(record().videos[i]);
            }
        }
        ASSERT_EQ(extra.size(), size_t(++extra_sent)) << "one to the extra sender a tick";
        EXPECT_EQ(extra.back().xres, 8);
        EXPECT_EQ(extra.back().four_cc, abi::four_cc_nv12) << "drawn in NV12 on the card";
        EXPECT_EQ(extra.back().line_stride, 8);
        EXPECT_EQ(extra.back().rate_n, 25);
    }
    EXPECT_EQ(std::ranges::count(asked, id(2)), std::ssize(asked)) << "only its own scene";
    (void)ndi->program_stopped();
    output->reset();
}

// The clock keeps the sources of the extra sender's scene running: the scene is named only while
// a program output with an extra sender runs, and goes with it.
TEST_F(NdiSourceSendersTest, TheExtraScenesSourcesAreAskedForOnlyWhileItsSenderRuns) {
    Collection collection;
    collection.canvas(8, 4).scene(1, true).scene(2);
    const std::shared_ptr<const void> model = collection.shared();
    auto settings = [](NdiExtra extra, std::optional<std::string> scene = std::nullopt) {
        NdiOutputSettings made;
        made.extra = extra;
        made.extra_scene = std::move(scene);
        return made;
    };
    struct Case {
        const char* what;
        NdiOutputSettings settings;
        std::optional<Uuid> running;  // the scene named while the output runs
    };
    const Case cases[] = {
        {"a named scene", settings(NdiExtra::scene, "02000000-0000-0000-0000-000000000000"), id(2)},
        {"the preview, without one: the program", settings(NdiExtra::preview), id(1)},
        {"a deleted scene", settings(NdiExtra::scene, "09000000-0000-0000-0000-000000000000"),
         std::nullopt},
        {"no extra sender", settings(NdiExtra::none), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto ndi = studio();
        EXPECT_EQ(ndi->extra_scene(model), std::nullopt) << "nothing runs yet";
        auto output = start_ndi_output(*ndi_send_runtime(), {c.settings, 8, 4, 30, 1, {}});
        ASSERT_TRUE(output) << output.error();
        ndi->program_started(*output);
        EXPECT_EQ(ndi->extra_scene(model), c.running);
        EXPECT_EQ(ndi->extra_scene(nullptr), std::nullopt) << "no collection";
        (void)ndi->program_stopped();
        EXPECT_EQ(ndi->extra_scene(model), std::nullopt) << "stopped";
        output->reset();
    }
}

// Where the clock offered no picture of the canvas's size (it draws at an encoder's size, say),
// the program sender is sent its last picture again while nothing changed, else the program scene
// drawn at the canvas's size; a tick after one the clock fed waits for a picture read back late.
TEST_F(NdiSourceSendersTest, TheProgramSenderGetsAPictureEveryTickTheClockOfferedNone) {
    auto ndi = studio();
    FakeRenderer renderer;
    Collection wide;
    wide.canvas(8, 4, {25, 1}).scene(1, true);
    Collection narrow;
    narrow.canvas(6, 2, {0, 0}).scene(1, true);
    Collection blank;
    blank.canvas(6, 2, {25, 1});
    auto output = start_ndi_output(*ndi_send_runtime(), {NdiOutputSettings{}, 8, 4, 25, 1, {}});
    ASSERT_TRUE(output) << output.error();
    ndi->program_started(*output);
    struct Tick {
        const char* what;
        const Collection* collection;
        bool offered;  // the clock's picture came first
        uint64_t marker;
        bool animating;
        int draws_after;
        int32_t sent_after;  // pictures on the program sender
        int32_t width;       // of the last one
        int32_t rate;        // its rate's numerator (the denominator is 1)
        uint32_t four_cc;    // its form: the clock's BGRA, or NV12 drawn for the sender
        bool queued;         // the tick says it queued a program picture
    };
    const uint32_t bgra = abi::four_cc_bgra;
    const uint32_t nv12 = abi::four_cc_nv12;
    const Tick ticks[] = {
        {"the clock's picture", &wide, true, 1, false, 0, 1, 8, 25, bgra, false},
        {"the tick after it waits", &wide, false, 1, false, 0, 1, 8, 25, bgra, false},
        {"nothing changed: the last again", &wide, false, 1, false, 0, 2, 8, 25, bgra, true},
        {"changed: drawn", &wide, false, 2, false, 1, 3, 8, 25, nv12, true},
        {"animated: drawn", &wide, false, 2, true, 2, 4, 8, 25, nv12, true},
        {"still again: the last again", &wide, false, 2, false, 2, 5, 8, 25, nv12, true},
        {"resized to a rate of 0/0: drawn at its size, at 1/1", &narrow, false, 3, false, 3, 6, 6,
         1, nv12, true},
        {"the last one, of the new size", &narrow, false, 3, false, 3, 7, 6, 1, nv12, true},
        {"no program scene to draw", &blank, false, 4, false, 3, 7, 6, 1, nv12, false},
    };
    for (const Tick& tick : ticks) {
        SCOPED_TRACE(tick.what);
        if (tick.offered) {
            ASSERT_TRUE((*output)->send_picture(
                std::make_shared<const std::vector<uint8_t>>(8 * 4 * 4), false));
        }
        EXPECT_EQ(ndi->tick(renderer.inputs(*tick.collection, tick.marker, tick.animating)),
                  tick.queued);
        EXPECT_EQ(renderer.scene_draws, tick.draws_after);
        ASSERT_TRUE(videos_reach(tick.sent_after));
        EXPECT_EQ(record().video_count, tick.sent_after) << "no other picture";
        const RecordedVideo& video = record().videos[tick.sent_after - 1];
        EXPECT_EQ(video.sender, 0);
        EXPECT_EQ(video.xres, tick.width);
        EXPECT_EQ(video.rate_n, tick.rate);
        EXPECT_EQ(video.rate_d, 1);
        EXPECT_EQ(video.four_cc, tick.four_cc);
        EXPECT_EQ((*output)->width(), uint32_t(tick.width)) << "the clock draws at it";
    }
    for (const output::NdiSceneAsk& ask : renderer.scene_asks) {
        EXPECT_TRUE(ask.program) << "the program's own picture counts against the renderer";
    }
    (void)ndi->program_stopped();
    output->reset();
}

// The program's own picture goes out in NV12 where both sides are even and the renderer drew it
// so, else as RGBX made from the renderer's BGRA rows (red first); a drawing of neither length
// sends nothing. The extra sender's scene goes out the same way.
TEST_F(NdiSourceSendersTest, TheProgramsOwnPictureIsNv12ForEvenSidesElseRgbx) {
    struct Case {
        const char* what;
        uint32_t width, height;
        bool renderer_has_nv12;
        std::optional<size_t> drawn_length;  // a drawing of another length
        bool nv12_asked;
        std::optional<uint32_t> four_cc;  // none: nothing sent
        int32_t stride;
        uint8_t first;  // NV12's luma, else the red of the first pixel
    };
    const Case cases[] = {
        {"even sides", 8, 4, true, std::nullopt, true, abi::four_cc_nv12, 8, 5},
        {"even sides, a renderer without NV12", 8, 4, false, std::nullopt, true,
         abi::four_cc_rgbx, 32, 3},
        {"an odd width", 5, 4, true, std::nullopt, false, abi::four_cc_rgbx, 20, 3},
        {"an odd height", 6, 3, true, std::nullopt, false, abi::four_cc_rgbx, 24, 3},
        {"a drawing one byte short", 8, 4, true, size_t{8 * 4 * 3 / 2 - 1}, true, std::nullopt,
         0, 0},
        {"NV12 length for odd sides", 5, 3, true, size_t{5 * (3 + 2)}, false, std::nullopt, 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        record().video_count = 0;
        record().sender_count = 0;
        auto ndi = studio();
        FakeRenderer renderer;
        renderer.scene_without_nv12 = !c.renderer_has_nv12;
        renderer.scene_length = c.drawn_length;
        Collection collection;
        collection.canvas(c.width, c.height, {30, 1}).scene(1, true).scene(2);
        NdiOutputSettings settings;
        settings.extra = NdiExtra::scene;
        settings.extra_scene = "02000000-0000-0000-0000-000000000000";
        auto output =
            start_ndi_output(*ndi_send_runtime(), {settings, c.width, c.height, 30, 1, {}});
        ASSERT_TRUE(output) << output.error();
        ndi->program_started(*output);
        EXPECT_EQ(ndi->tick(renderer.inputs(collection)), c.four_cc.has_value());
        ASSERT_EQ(renderer.scene_asks.size(), 2u) << "the program's and the extra's scene";
        for (const output::NdiSceneAsk& ask : renderer.scene_asks) {
            EXPECT_EQ(ask.nv12, c.nv12_asked);
        }
        EXPECT_TRUE(renderer.scene_asks[0].program);
        EXPECT_FALSE(renderer.scene_asks[1].program) << "the extra's failures are its own";
        if (!c.four_cc) {
            // Nothing reaches the runtime; a late picture would show here after the senders go.
            (void)ndi->program_stopped();
            output->reset();
            EXPECT_EQ(record().video_count, 0);
            continue;
        }
        ASSERT_TRUE(videos_reach(2));
        for (int32_t i = 0; i < 2; ++i) {
            const RecordedVideo& video = record().videos[i];
            EXPECT_EQ(video.four_cc, *c.four_cc);
            EXPECT_EQ(video.xres, int32_t(c.width));
            EXPECT_EQ(video.yres, int32_t(c.height));
            EXPECT_EQ(video.line_stride, c.stride);
            EXPECT_EQ(video.first_byte, c.first);
        }
        // The kept picture goes out again in its form while nothing changes.
        EXPECT_TRUE(ndi->tick(renderer.inputs(collection)));
        EXPECT_EQ(renderer.scene_draws, 2);
        ASSERT_TRUE(videos_reach(4));
        EXPECT_EQ(record().videos[2].four_cc, *c.four_cc);
        EXPECT_EQ(record().videos[3].four_cc, *c.four_cc);
        (void)ndi->program_stopped();
        output->reset();
    }
}

}  // namespace
}  // namespace tandra::ndi
