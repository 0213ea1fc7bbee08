// The projector window's entry points and the NDI start through the C interface, on renderer
// handles of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ffi/tandra_core.h"
#include "media/test_media/test_media.h"
#include "render/sources/ndi_runtime/ndi_runtime_probe.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"

namespace tandra {
namespace {

std::string take(char* answer) {
    std::string text = answer == nullptr ? "(null)" : answer;
    core_free_string(answer);
    return text;
}

// The id of the one scene of a new collection, from its state.
std::string first_scene_id(TandraCore* core) {
    const std::string state = take(core_state(core));
    const size_t scenes = state.find("\"scenes\"");
    const size_t id = state.find("\"id\":\"", scenes);
    return state.substr(id + 6, 36);
}

struct Handles {
    Handles() : core(core_open(nullptr, nullptr)), renderer(core_renderer_new(nullptr)) {}
    ~Handles() {
        core_renderer_free(renderer);
        core_close(core);
    }
    TandraCore* core;
    TandraRenderer* renderer;
};

void no_picture_yet(void*, uint32_t) {}

TEST(CProjectorEntries, OnlyATargetThatFitsOpensAProjectorAndUsesUpAnId) {
    Handles h;
    ASSERT_NE(h.core, nullptr);
    const std::string scene = first_scene_id(h.core);
    const uint32_t first = core_projector_open(h.renderer, h.core, 0, nullptr, no_picture_yet, &h);
    ASSERT_NE(first, 0u);
    struct Refused {
        const char* name;
        TandraRenderer* renderer;
        TandraCore* core;
        int32_t kind;
        const char* target;
    };
    const Refused refused[] = {
        {"no renderer", nullptr, h.core, 0, nullptr},
        {"no core", h.renderer, nullptr, 0, nullptr},
        {"an unknown kind", h.renderer, h.core, 4, nullptr},
        {"a scene without an id", h.renderer, h.core, 2, nullptr},
        {"a scene that does not exist", h.renderer, h.core, 2,
         "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b"},
        {"a scene id that is no UUID", h.renderer, h.core, 2, "Scene"},
        {"a scene's id as a source", h.renderer, h.core, 3, scene.c_str()},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(core_projector_open(r.renderer, r.core, r.kind, r.target, nullptr, nullptr), 0u)
            << r.name;
    }
    // The refused opens used no id.
    EXPECT_EQ(core_projector_open(h.renderer, h.core, 2, scene.c_str(), nullptr, nullptr),
              first + 1);
    const std::string braced = "{" + scene + "}";
    EXPECT_EQ(core_projector_open(h.renderer, h.core, 2, braced.c_str(), nullptr, nullptr),
              first + 2);
    EXPECT_EQ(core_projector_open(h.renderer, h.core, 1, nullptr, nullptr, nullptr), first + 3);
}

TEST(CProjectorEntries, AnOpenProjectorHasNoPictureUntilOneIsRendered) {
    Handles h;
    const uint32_t id = core_projector_open(h.renderer, h.core, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(id, 0u);
    core_projector_resize(h.renderer, id, 1280, 720);
    uint8_t buffer[16] = {};
    uint32_t width = 7;
    uint32_t height = 7;
    uint64_t frames = 7;
    EXPECT_EQ(core_projector_frame(h.renderer, id, buffer, sizeof buffer, &width, &height, &frames),
              1);
    EXPECT_EQ(width, 7u);  // no picture: the out values are left alone
    EXPECT_EQ(frames, 7u);
    EXPECT_EQ(take(core_projector_stats(h.renderer, id)),
              R"({"frames":0,"gone":false,"latency":{"frames":0,"max_ms":0.0,"mean_ms":null},)"
              R"("main_preview":{"frames":0,"max_ms":0.0,"mean_ms":null}})");

    core_projector_close(h.renderer, id);
    EXPECT_EQ(core_projector_frame(h.renderer, id, nullptr, 0, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(take(core_projector_stats(h.renderer, id)), "null");
    core_projector_close(h.renderer, id);  // closed twice: ignored
    core_projector_resize(h.renderer, id, 10, 10);

    EXPECT_EQ(core_projector_frame(nullptr, id, nullptr, 0, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(take(core_projector_stats(nullptr, id)), "null");
    core_projector_close(nullptr, id);
    core_projector_resize(nullptr, id, 10, 10);
}

TEST(CProjectorEntries, EachRendererKnowsOnlyItsOwnProjectors) {
    Handles h;
    const uint32_t id = core_projector_open(h.renderer, h.core, 0, nullptr, nullptr, nullptr);
    ASSERT_NE(id, 0u);
    TandraRenderer* other = core_renderer_new(nullptr);
    EXPECT_EQ(core_projector_frame(other, id, nullptr, 0, nullptr, nullptr, nullptr), -1);
    core_renderer_free(other);
    // A renderer made after one was freed (perhaps at its address) starts with no projectors.
    TandraRenderer* first = core_renderer_new(nullptr);
    const uint32_t gone = core_projector_open(first, h.core, 1, nullptr, nullptr, nullptr);
    core_renderer_free(first);
    TandraRenderer* next = core_renderer_new(nullptr);
    EXPECT_EQ(core_projector_frame(next, gone, nullptr, 0, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(take(core_projector_stats(next, gone)), "null");
    core_renderer_free(next);
    EXPECT_EQ(core_projector_frame(h.renderer, id, nullptr, 0, nullptr, nullptr, nullptr), 1);
}

// The projector windows' callbacks as they arrive, from whichever thread calls them.
struct CallbackLog {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<uint32_t> ids;
    // Set once the projector was closed: a callback that still comes is a fault.
    std::atomic<bool> closed{false};
    std::atomic<int> after_close{0};

    static void record(void* context, uint32_t id) {
        auto* self = static_cast<CallbackLog*>(context);
        if (self->closed.load()) {
            self->after_close.fetch_add(1);
        }
        std::lock_guard guard(self->lock);
        self->ids.push_back(id);
        self->arrived.notify_all();
    }
    size_t count() {
        std::lock_guard guard(lock);
        return ids.size();
    }
    // Waits for `count` callbacks in all; the first frames come once the renderer started.
    bool wait_for(size_t count) {
        std::unique_lock guard(lock);
        return arrived.wait_for(guard, std::chrono::seconds(60),
                                [&] { return ids.size() >= count; });
    }
};

const std::string red_backdrop = "0192f3a0-7a5e-7000-8000-00000000a001";
const std::string red_layer = "0192f3a0-7a5e-7000-8000-00000000a002";
const std::string player = "0192f3a0-7a5e-7000-8000-00000000a003";

// A collection whose scene on air is filled with a red colour source, bound to the renderer.
struct RedScene {
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    TandraRenderer* renderer = core_renderer_new(nullptr);
    std::string canvas = ffi_testing::first_id(core, "canvases");
    std::string scene = ffi_testing::first_id(core, "scenes");

    RedScene() {
        ffi_testing::commit(
            core, ffi_testing::create_source(red_backdrop, "tandra.color", "Red") + "," +
                      R"({"cmd":"set_property","node":")" + red_backdrop +
                      R"(","key":"color","value":{"t":"color","v":{"r":1,"g":0,"b":0,"a":1}}},)" +
                      ffi_testing::add_item(scene, canvas,
                                            ffi_testing::source_item(red_layer, red_backdrop)));
        EXPECT_NE(core_renderer_want(renderer, core.get(), 0, 64, 36), -1);
    }
    ~RedScene() { core_renderer_free(renderer); }

    struct Picture {
        int32_t result = -1;
        uint32_t width = 0;
        uint32_t height = 0;
        uint64_t frames = 0;
        std::vector<uint8_t> bytes;
    };
    Picture pull(uint32_t id) {
        Picture p;
        p.result = core_projector_frame(renderer, id, nullptr, 0, &p.width, &p.height, &p.frames);
        p.bytes.resize(uint64_t{p.width} * p.height * 4);
        if (p.result == 1 && !p.bytes.empty()) {
            p.result = core_projector_frame(renderer, id, p.bytes.data(), p.bytes.size(), &p.width,
                                            &p.height, &p.frames);
        }
        return p;
    }
};

// Pulls pictures as the callbacks come until one has the size asked for.
RedScene::Picture pull_at_size(RedScene& s, CallbackLog& log, uint32_t id, uint32_t width,
                               uint32_t height) {
    RedScene::Picture p;
    for (size_t seen = log.count() + 1; log.wait_for(seen); ++seen) {
        p = s.pull(id);
        if (p.result == 0 && p.width == width && p.height == height) {
            break;
        }
    }
    return p;
}

// A program projector that shows the passing of clock ticks on a still collection: each call
// resizes it and waits for its picture at the new size, which a tick begun after the call drew.
struct TickWatch {
    explicit TickWatch(RedScene& scene)
        : s(scene),
          id(core_projector_open(s.renderer, s.core.get(), 0, nullptr, CallbackLog::record, &log)) {
    }
    ~TickWatch() { core_projector_close(s.renderer, id); }
    void pass() {
        for (int i = 0; i < 2; ++i) {
            wide = !wide;
            const uint32_t width = wide ? 32 : 16;
            core_projector_resize(s.renderer, id, width, width * 9 / 16);
            ASSERT_EQ(pull_at_size(s, log, id, width, width * 9 / 16).result, 0) << "no tick came";
        }
    }
    RedScene& s;
    CallbackLog log;
    uint32_t id;
    bool wide = false;
};

using Bgr = std::array<uint8_t, 3>;
constexpr Bgr red{0, 0, 255};
constexpr Bgr blue{255, 0, 0};

size_t pixels_other_than(const RedScene::Picture& p, Bgr colour) {
    size_t wrong = 0;
    for (size_t i = 0; i + 3 < p.bytes.size(); i += 4) {
        // Blue, green, red; the fourth byte is not read.
        if (Bgr{p.bytes[i], p.bytes[i + 1], p.bytes[i + 2]} != colour) {
            ++wrong;
        }
    }
    return wrong;
}

size_t non_red_pixels(const RedScene::Picture& p) {
    return pixels_other_than(p, red);
}

TEST(CProjectorPictures, ASceneProjectorIsDrawnAtItsWindowsSizeUntilItCloses) {
    RedScene s;
    CallbackLog log;
    const uint32_t id = core_projector_open(s.renderer, s.core.get(), 2, s.scene.c_str(),
                                            CallbackLog::record, &log);
    ASSERT_NE(id, 0u);
    core_projector_resize(s.renderer, id, 64, 36);
    RedScene::Picture first = pull_at_size(s, log, id, 64, 36);
    ASSERT_EQ(first.result, 0) << "no picture of the red scene came";
    EXPECT_EQ(first.width, 64u);
    EXPECT_EQ(first.height, 36u);
    EXPECT_GE(first.frames, 1u);
    EXPECT_EQ(non_red_pixels(first), 0u);
    {
        std::lock_guard guard(log.lock);
        for (uint32_t called : log.ids) {
            EXPECT_EQ(called, id);
        }
    }
    // A buffer one byte short takes no copy but learns the size.
    std::vector<uint8_t> short_buffer(64 * 36 * 4 - 1, 7);
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_EQ(core_projector_frame(s.renderer, id, short_buffer.data(), short_buffer.size(), &width,
                                   &height, nullptr),
              1);
    EXPECT_EQ(width, 64u);
    EXPECT_EQ(short_buffer[0], 7);

    // A new window size gives pictures of that size, drawn anew rather than scaled.
    core_projector_resize(s.renderer, id, 32, 18);
    RedScene::Picture resized = pull_at_size(s, log, id, 32, 18);
    ASSERT_EQ(resized.result, 0);
    EXPECT_EQ(resized.width, 32u);
    EXPECT_EQ(resized.height, 18u);
    EXPECT_GT(resized.frames, first.frames);
    EXPECT_EQ(non_red_pixels(resized), 0u);
    const std::string stats = take(core_projector_stats(s.renderer, id));
    EXPECT_TRUE(stats.starts_with(R"({"frames":)")) << stats;
    EXPECT_FALSE(stats.starts_with(R"({"frames":0,)")) << stats;
    // A scene's pictures are no source pictures: no picture age is counted for them.
    EXPECT_NE(stats.find(R"("latency":{"frames":0,"max_ms":0.0,"mean_ms":null},)"
                         R"("main_preview":{"frames":0,"max_ms":0.0,"mean_ms":null})"),
              std::string::npos)
        << stats;
    EXPECT_NE(stats.find(R"("gone":false)"), std::string::npos) << stats;

    // Closed, it is called back no more, while a second projector on the renderer goes on.
    CallbackLog other;
    const uint32_t program =
        core_projector_open(s.renderer, s.core.get(), 0, nullptr, CallbackLog::record, &other);
    core_projector_resize(s.renderer, program, 16, 9);
    core_projector_close(s.renderer, id);
    log.closed = true;
    // The program still: two pictures of two sizes, each from a tick after the close.
    ASSERT_EQ(pull_at_size(s, other, program, 16, 9).result, 0);
    core_projector_resize(s.renderer, program, 32, 18);
    ASSERT_EQ(pull_at_size(s, other, program, 32, 18).result, 0);
    EXPECT_EQ(log.after_close.load(), 0);
    EXPECT_EQ(core_projector_frame(s.renderer, id, nullptr, 0, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(non_red_pixels(s.pull(program)), 0u);  // the program shows the red scene too
    core_projector_close(s.renderer, program);
}

// A still scene is drawn once for its window; ticks pass without drawing it again until its window
// or the collection changes.
TEST(CProjectorPictures, AStillSceneIsDrawnAgainOnlyWhenItsWindowOrTheCollectionChanges) {
    RedScene s;
    CallbackLog log;
    const uint32_t id = core_projector_open(s.renderer, s.core.get(), 2, s.scene.c_str(),
                                            CallbackLog::record, &log);
    ASSERT_NE(id, 0u);
    core_projector_resize(s.renderer, id, 64, 36);
    const RedScene::Picture first = pull_at_size(s, log, id, 64, 36);
    ASSERT_EQ(first.result, 0);
    TickWatch ticks(s);
    ticks.pass();
    EXPECT_EQ(s.pull(id).frames, first.frames) << "drawn again though nothing changed";
    core_projector_resize(s.renderer, id, 64, 36);
    ticks.pass();
    EXPECT_EQ(s.pull(id).frames, first.frames) << "the same size is no change";

    // The red backdrop turns blue: the next tick draws the scene anew.
    const size_t seen = log.count();
    ffi_testing::commit(s.core, R"({"cmd":"set_property","node":")" + red_backdrop +
                                    R"(","key":"color","value":{"t":"color","v":)"
                                    R"({"r":0,"g":0,"b":1,"a":1}}})");
    ASSERT_TRUE(log.wait_for(seen + 1));
    const RedScene::Picture changed = s.pull(id);
    EXPECT_GT(changed.frames, first.frames);
    EXPECT_EQ(pixels_other_than(changed, blue), 0u);
    core_projector_close(s.renderer, id);
}

TEST(CProjectorPictures, EachKindShowsItsOwnPicture) {
    RedScene s;
    const std::string blue_scene = "0192f3a0-7a5e-7000-8000-00000000a005";
    const std::string blue_backdrop = "0192f3a0-7a5e-7000-8000-00000000a006";
    const std::string blue_layer = "0192f3a0-7a5e-7000-8000-00000000a007";
    // Studio mode: the blue scene waits in the preview while the red one is on air.
    ffi_testing::commit(
        s.core, ffi_testing::create_scene(blue_scene, "Blue") + "," +
                    ffi_testing::create_source(blue_backdrop, "tandra.color", "Blue fill") + "," +
                    R"({"cmd":"set_property","node":")" + blue_backdrop +
                    R"(","key":"color","value":{"t":"color","v":{"r":0,"g":0,"b":1,"a":1}}},)" +
                    ffi_testing::add_item(blue_scene, s.canvas,
                                          ffi_testing::source_item(blue_layer, blue_backdrop)) +
                    R"(,{"cmd":"set_preview","scene":")" + blue_scene + R"("})");
    struct Case {
        const char* name;
        int32_t kind;
        const char* target;
        Bgr colour;
    };
    const Case cases[] = {
        {"the program", 0, nullptr, red},
        {"the preview", 1, nullptr, blue},
        {"a scene off air", 2, blue_scene.c_str(), blue},
        {"the scene on air", 2, s.scene.c_str(), red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallbackLog log;
        const uint32_t id = core_projector_open(s.renderer, s.core.get(), c.kind, c.target,
                                                CallbackLog::record, &log);
        ASSERT_NE(id, 0u);
        core_projector_resize(s.renderer, id, 16, 9);
        const RedScene::Picture p = pull_at_size(s, log, id, 16, 9);
        ASSERT_EQ(p.result, 0);
        EXPECT_EQ(pixels_other_than(p, c.colour), 0u);
        core_projector_close(s.renderer, id);
    }
}

// The program projector shows the program itself, a slow fade to the blue scene just begun,
// while a projector of the blue scene shows that scene whole.
TEST(CProjectorPictures, AProgramProjectorShowsTheProgramsOwnTransition) {
    RedScene s;
    const std::string blue_scene = "0192f3a0-7a5e-7000-8000-00000000a009";
    const std::string blue_backdrop = "0192f3a0-7a5e-7000-8000-00000000a00a";
    ffi_testing::commit(
        s.core,
        ffi_testing::create_scene(blue_scene, "Blue") + "," +
            ffi_testing::create_source(blue_backdrop, "tandra.color", "Blue fill") + "," +
            R"({"cmd":"set_property","node":")" + blue_backdrop +
            R"(","key":"color","value":{"t":"color","v":{"r":0,"g":0,"b":1,"a":1}}},)" +
            ffi_testing::add_item(
                blue_scene, s.canvas,
                ffi_testing::source_item("0192f3a0-7a5e-7000-8000-00000000a00b", blue_backdrop)) +
            R"(,{"cmd":"set_transition","transition":{"type":"fade","duration_ms":20000}})");
    // Outside studio mode the preview's projector shows the program too.
    std::array<CallbackLog, 2> program_logs;
    std::array<uint32_t, 2> programs{};
    for (int32_t kind : {0, 1}) {
        programs[kind] = core_projector_open(s.renderer, s.core.get(), kind, nullptr,
                                             CallbackLog::record, &program_logs[kind]);
        core_projector_resize(s.renderer, programs[kind], 16, 9);
    }
    CallbackLog scene_log;
    const uint32_t scene = core_projector_open(s.renderer, s.core.get(), 2, blue_scene.c_str(),
                                               CallbackLog::record, &scene_log);
    core_projector_resize(s.renderer, scene, 16, 9);
    ASSERT_EQ(non_red_pixels(pull_at_size(s, program_logs[0], programs[0], 16, 9)), 0u);

    ffi_testing::commit(s.core, R"({"cmd":"set_program","canvas":")" + s.canvas + R"(","scene":")" +
                                    blue_scene + R"("})");
    // A few pictures on, the twenty seconds of fading have hardly begun.
    for (int32_t kind : {0, 1}) {
        SCOPED_TRACE(kind == 0 ? "the program" : "the preview outside studio mode");
        const size_t seen = program_logs[kind].count();
        ASSERT_TRUE(program_logs[kind].wait_for(seen + 5));
        const RedScene::Picture p = s.pull(programs[kind]);
        ASSERT_EQ(p.result, 0);
        const size_t i = (size_t{4} * p.width + 8) * 4;
        EXPECT_GT(p.bytes[i + 2], 128) << "red, blue " << int{p.bytes[i]};
        EXPECT_LT(p.bytes[i], 128) << "blue";
        core_projector_close(s.renderer, programs[kind]);
    }
    EXPECT_EQ(pixels_other_than(pull_at_size(s, scene_log, scene, 16, 9), blue), 0u);
    core_projector_close(s.renderer, scene);
}

TEST(CProjectorPictures, AProjectorWhoseTargetWasDeletedIsGone) {
    RedScene s;
    ffi_testing::commit(s.core, ffi_testing::create_source(player, "tandra.media", "Player"));
    const std::string second_scene = "0192f3a0-7a5e-7000-8000-00000000a004";
    ffi_testing::commit(s.core, ffi_testing::create_scene(second_scene, "Spare"));
    struct Case {
        const char* name;
        int32_t kind;
        std::string target;
        std::string removal;
    };
    const Case cases[] = {
        {"a source", 3, player,
         R"({"cmd":"remove_source_everywhere","source":")" + player + R"(","delete":true})"},
        {"a scene", 2, second_scene, R"({"cmd":"delete_node","id":")" + second_scene + R"("})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t id = core_projector_open(s.renderer, s.core.get(), c.kind, c.target.c_str(),
                                                nullptr, nullptr);
        ASSERT_NE(id, 0u);
        core_projector_resize(s.renderer, id, 64, 36);
        ffi_testing::commit(s.core, c.removal);
        // The renderer finds it gone on a tick after the removal.
        TickWatch ticks(s);
        ticks.pass();
        uint32_t width = 99;
        EXPECT_EQ(core_projector_frame(s.renderer, id, nullptr, 0, &width, nullptr, nullptr), 2);
        EXPECT_EQ(width, 99u);
        const std::string stats = take(core_projector_stats(s.renderer, id));
        EXPECT_NE(stats.find(R"("gone":true)"), std::string::npos) << stats;
        // Undone, the target is back; its projector stays gone and is drawn no more.
        const std::string undone = take(core_undo(s.core.get()));
        EXPECT_EQ(undone.find("error"), std::string::npos) << undone;
        ticks.pass();
        EXPECT_EQ(core_projector_frame(s.renderer, id, nullptr, 0, nullptr, nullptr, nullptr), 2);
        EXPECT_EQ(take(core_projector_stats(s.renderer, id)), stats);
        core_projector_close(s.renderer, id);
        EXPECT_EQ(take(core_projector_stats(s.renderer, id)), "null");
    }
}

// The mean of one column's blue, green and red bytes, and how far apart the three lie at most.
struct ColumnTone {
    double mean = 0;
    int spread = 0;
};
ColumnTone column_tone(const RedScene::Picture& p, uint32_t x) {
    ColumnTone tone;
    for (uint32_t y = 0; y < p.height; ++y) {
        const uint8_t* px = &p.bytes[(size_t{y} * p.width + x) * 4];
        tone.mean += (px[0] + px[1] + px[2]) / 3.0;
        tone.spread = std::max({tone.spread, std::abs(px[0] - px[1]), std::abs(px[1] - px[2]),
                                std::abs(px[0] - px[2])});
    }
    tone.mean /= p.height;
    return tone;
}

TEST(CProjectorPictures, ASourceProjectorShowsTheSourceAloneAtItsOwnShape) {
    RedScene s;
    // A 64 x 48 video, grey, dark on the left and bright on the right, in no scene at all.
    const TestFolder folder;
    const std::string clip = (folder.path() / "grey.mkv").string();
    write_test_media(clip, {64, 48, 5, false});
    const std::string video = "0192f3a0-7a5e-7000-8000-00000000a008";
    ffi_testing::commit(s.core, ffi_testing::create_source(video, "tandra.media", "Video") +
                                    R"(,{"cmd":"set_property","node":")" + video +
                                    R"(","key":"file","value":{"t":"path","v":")" + clip +
                                    R"("}})");
    CallbackLog log;
    const uint32_t id =
        core_projector_open(s.renderer, s.core.get(), 3, video.c_str(), CallbackLog::record, &log);
    ASSERT_NE(id, 0u);
    struct Size {
        uint32_t window_width, window_height, width, height;
    };
    // The video's 4 : 3 fitted into each window, never the program's red or the canvas's shape.
    for (const Size& size : {Size{32, 36, 32, 24}, Size{96, 36, 48, 36}}) {
        SCOPED_TRACE(std::to_string(size.window_width) + " x " +
                     std::to_string(size.window_height));
        core_projector_resize(s.renderer, id, size.window_width, size.window_height);
        const RedScene::Picture p = pull_at_size(s, log, id, size.width, size.height);
        ASSERT_EQ(p.result, 0) << "no picture of the video at its shape came";
        const ColumnTone left = column_tone(p, 0);
        const ColumnTone right = column_tone(p, p.width - 1);
        EXPECT_LE(left.spread, 16);
        EXPECT_LE(right.spread, 16);
        EXPECT_GT(right.mean, left.mean + 60) << "the video's own picture fills the frame";
    }
    core_projector_close(s.renderer, id);
}

// The threads named after the projector pump, as the system keeps the name (cut to 15 bytes).
size_t projector_pumps() {
    const std::vector<std::string> threads = ffi_testing::core_threads();
    return static_cast<size_t>(std::ranges::count(threads, std::string("tandra-projecto")));
}

// Waits for the count of pump threads to reach `count`; false when it never does.
bool pumps_become(size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (projector_pumps() != count) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A looping video in no scene, as a source projector's source: its pictures keep coming.
struct PlayingVideo {
    explicit PlayingVideo(RedScene& s) {
        write_test_media(clip, {64, 48, 25, false});
        ffi_testing::commit(s.core, ffi_testing::create_source(id, "tandra.media", "Video") +
                                        R"(,{"cmd":"set_property","node":")" + id +
                                        R"(","key":"file","value":{"t":"path","v":")" + clip +
                                        R"("}})");
    }
    TestFolder folder;
    std::string clip = (folder.path() / "ramp.mkv").string();
    std::string id = "0192f3a0-7a5e-7000-8000-00000000a009";
};

// The number in the statistics' answer after `key` (as in "frames":12); 0 when it is missing.
uint64_t stats_number(const std::string& stats, const std::string& key) {
    const size_t at = stats.find(key);
    return at == std::string::npos ? 0
                                   : std::strtoull(stats.c_str() + at + key.size(), nullptr, 10);
}

// The projector pump draws a source projector's new pictures between the clock's ticks and
// counts their ages; it runs only while a source projector is shown.
TEST(CProjectorPump, ShownSourceProjectorsAreDrawnByThePumpWhichEndsWithoutThem) {
    RedScene s;
    PlayingVideo video(s);
    ASSERT_EQ(projector_pumps(), 0u);
    CallbackLog log;
    const uint32_t id = core_projector_open(s.renderer, s.core.get(), 3, video.id.c_str(),
                                            CallbackLog::record, &log);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(projector_pumps(), 0u) << "a window of 0 x 0 gives the pump no work";
    core_projector_resize(s.renderer, id, 32, 24);
    EXPECT_TRUE(pumps_become(1)) << "the pump starts with the first shown source projector";
    const RedScene::Picture first = pull_at_size(s, log, id, 32, 24);
    ASSERT_EQ(first.result, 0) << "no picture of the video came";

    // Each new picture of the video is drawn by the pump and counted by its age there, and by
    // the main preview's ticks in their own set.
    std::string stats;
    for (size_t seen = log.count() + 1; log.wait_for(seen); ++seen) {
        stats = take(core_projector_stats(s.renderer, id));
        if (stats_number(stats, R"("latency":{"frames":)") >= 3 &&
            stats_number(stats, R"("main_preview":{"frames":)") >= 3) {
            break;
        }
    }
    EXPECT_GE(stats_number(stats, R"("latency":{"frames":)"), 3u) << stats;
    EXPECT_GE(stats_number(stats, R"("main_preview":{"frames":)"), 3u) << stats;
    EXPECT_EQ(stats.find("null"), std::string::npos) << "every set has a mean: " << stats;
    EXPECT_GE(stats_number(stats, R"({"frames":)"), stats_number(stats, R"("latency":{"frames":)"))
        << "each counted picture was delivered: " << stats;

    // A hidden window and then a closed projector leave the pump nothing: it ends by itself,
    // and the next shown source projector starts it again.
    core_projector_resize(s.renderer, id, 0, 0);
    EXPECT_TRUE(pumps_become(0)) << "the pump kept running for a hidden projector";
    core_projector_resize(s.renderer, id, 32, 24);
    EXPECT_TRUE(pumps_become(1));
    core_projector_close(s.renderer, id);
    EXPECT_TRUE(pumps_become(0)) << "the pump kept running after the last source projector closed";
    const uint32_t again =
        core_projector_open(s.renderer, s.core.get(), 3, video.id.c_str(), nullptr, nullptr);
    core_projector_resize(s.renderer, again, 16, 12);
    EXPECT_TRUE(pumps_become(1));
    core_projector_close(s.renderer, again);
}

// A video off air, whether in no scene or as a hidden layer of the scene on air, and whether one
// file or a looping list: its source projector keeps getting its new pictures, not just its first.
// Also while nothing draws the still program (the main preview hidden, as when the studio draws
// it in its own window): the clock steps the sources for the projector all the same, so the
// player paused while the video was out of view plays on.
TEST(CProjectorPump, AnOffAirVideosSourceProjectorKeepsGettingItsPictures) {
    const struct {
        const char* name;
        bool hidden_on_air;
        bool looping_list;
        bool program_undrawn;
    } cases[] = {{"in no scene", false, false, false},
                 {"hidden on air", true, false, false},
                 {"a looping list hidden on air", true, true, false},
                 {"in no scene, the program drawn by nobody", false, false, true},
                 {"a looping list hidden on air, the program drawn by nobody", true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RedScene s;
        if (c.program_undrawn) {
            core_renderer_set_preview_hidden(s.renderer, 1);
        }
        const TestFolder folder;
        const std::string clip = (folder.path() / "ramp.mkv").string();
        write_test_media(clip, {64, 48, 25, false});
        const std::string video = "0192f3a0-7a5e-7000-8000-00000000a00a";
        const std::string files =
            c.looping_list
                ? R"(,{"cmd":"set_property","node":")" + video +
                      R"(","key":"files","value":{"t":"opaque","v":[")" + clip +
                      R"("]}},{"cmd":"set_property","node":")" + video +
                      R"(","key":"loop","value":{"t":"bool","v":true}})"
                : R"(,{"cmd":"set_property","node":")" + video +
                      R"(","key":"file","value":{"t":"path","v":")" + clip + R"("}})";
        std::string hidden;
        if (c.hidden_on_air) {
            std::string item = ffi_testing::source_item("0192f3a0-7a5e-7000-8000-00000000a00b", video);
            item.replace(item.find(R"("visible":true)"), 14, R"("visible":false)");
            item.replace(item.find(R"("scene_item_id":1)"), 17, R"("scene_item_id":5)");
            hidden = "," + ffi_testing::add_item(s.scene, s.canvas, item);
        }
        ffi_testing::commit(s.core, ffi_testing::create_source(video, "tandra.media", "Video") + files + hidden);
        if (c.hidden_on_air) {
            // Ticks pass with the video off air before its projector opens.
            TickWatch(s).pass();
        }
        CallbackLog log;
        const uint32_t id =
            core_projector_open(s.renderer, s.core.get(), 3, video.c_str(), CallbackLog::record, &log);
        ASSERT_NE(id, 0u);
        core_projector_resize(s.renderer, id, 32, 24);
        ASSERT_EQ(pull_at_size(s, log, id, 32, 24).result, 0) << "no picture of the video came";
        uint64_t frames = 0;
        for (size_t seen = log.count() + 1; frames < 4 && log.wait_for(seen); ++seen) {
            frames = stats_number(take(core_projector_stats(s.renderer, id)), R"({"frames":)");
        }
        EXPECT_GE(frames, 4u) << take(core_projector_stats(s.renderer, id));
        core_projector_close(s.renderer, id);
    }
}

// Freeing the renderer with a source projector shown stops the pump with the clock: nothing of
// it is left running and its window hears nothing more.
TEST(CProjectorPump, TheRendererStopsCleanlyWithASourceProjectorShown) {
    CallbackLog log;
    {
        RedScene s;
        PlayingVideo video(s);
        const uint32_t id = core_projector_open(s.renderer, s.core.get(), 3, video.id.c_str(),
                                                CallbackLog::record, &log);
        core_projector_resize(s.renderer, id, 32, 24);
        ASSERT_EQ(pull_at_size(s, log, id, 32, 24).result, 0);
        ASSERT_TRUE(pumps_become(1));
        core_renderer_free(s.renderer);  // the projector is still open
        s.renderer = nullptr;
        EXPECT_EQ(projector_pumps(), 0u) << "the pump outlived the clock";
        log.closed = true;
    }
    EXPECT_EQ(log.after_close.load(), 0);
}

TEST(CNdiOutputStart, SettingsAreCheckedBeforeTheSenderIsAskedFor) {
    Handles h;
    struct Case {
        const char* name;
        TandraCore* core;
        TandraRenderer* renderer;
        const char* settings;
        const char* answer;
    };
    // Without an NDI runtime every start that gets that far says what to install.
    const std::string missing = "{\"error\":\"" +
                                render::ndi_runtime_missing_text(render::ndi_runtime_probe()) +
                                "\"}";
    const char* unavailable = missing.c_str();
    const Case cases[] = {
        {"no core", nullptr, h.renderer, nullptr, R"({"error":"bad arguments"})"},
        {"no renderer", h.core, nullptr, nullptr, R"({"error":"bad arguments"})"},
        {"no settings take the defaults", h.core, h.renderer, nullptr, unavailable},
        {"blank settings take the defaults", h.core, h.renderer, " \n\t", unavailable},
        {"settings that are not UTF-8 take the defaults", h.core, h.renderer, "\xff{", unavailable},
        {"good settings", h.core, h.renderer, R"({"name":"Desk","audio":"tracks"})", unavailable},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(take(core_ndi_output_start(c.core, c.renderer, c.settings)), c.answer) << c.name;
    }
    const std::string refused =
        take(core_ndi_output_start(h.core, h.renderer, R"({"audio":"all"})"));
    EXPECT_TRUE(refused.starts_with(R"({"error":"bad NDI settings: unknown variant `all`)"))
        << refused;
}

}  // namespace
}  // namespace tandra
