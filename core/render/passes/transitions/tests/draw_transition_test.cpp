#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "render/card/shaders/bindings.h"
#include "render/frame/frames/deliver_frame.h"
#include "render/frame/frames/tests/frame_testing.h"
#include "render/passes/transitions/draw_transition.h"

namespace tandra::render {
namespace {

using testing::RoadFixture;

int to_srgb_byte(double linear) {
    const double s =
        linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(std::clamp(s, 0.0, 1.0) * 255));
}

const Uuid red_scene{{1}}, blue_scene{{2}}, green_scene{{3}}, deleted_scene{{4}};

// Three flat scenes, each one opaque layer over a 16 x 8 canvas.
struct FlatScenes : RoadFixture {
    std::vector<GpuPicture> pictures;
    std::vector<gpu::Owned<WGPUBindGroup>> groups;
    std::map<Uuid, WGPUBindGroup> by_scene;

    FlatScenes() {
        const std::pair<Uuid, std::array<uint8_t, 4>> flats[] = {{red_scene, {255, 0, 0, 255}},
                                                                 {blue_scene, {0, 0, 255, 255}},
                                                                 {green_scene, {0, 255, 0, 255}}};
        for (const auto& [scene, rgba] : flats) {
            pictures.push_back(flat(2, 2, rgba));
            groups.push_back(std::move(*create_texture_group(road.device, road.pipelines.tex.get(),
                                                             pictures.back()->view.get(),
                                                             road.pipelines.linear.get())));
            by_scene[scene] = groups.back().get();
        }
    }

    std::optional<SceneGroups> scene(const Uuid& id) {
        if (!by_scene.contains(id)) {
            return std::nullopt;
        }
        SceneGroups groups;
        PlacedLayer layer;
        layer.corners = {LayoutPoint{0, 0}, LayoutPoint{2, 0}, LayoutPoint{2, 1},
                         LayoutPoint{0, 1}};
        groups.top.scene = id;
        groups.top.layout.layers = {layer};
        groups.top.pictures = {{by_scene.at(id), 2}};
        return groups;
    }

    // The frame's middle pixel, as linear red, green and blue read back in sRGB bytes.
    std::array<uint8_t, 4> draw_middle(const RunningTransition& transition, int64_t now_ms) {
        DrawContext context;
        CoverRecords covers;
        auto encoder = this->encoder();
        TransitionDraw draw{road,
                            covers,
                            encoder.get(),
                            context,
                            {},
                            [this](const Uuid& id) { return scene(id); },
                            [this](const Uuid& id) { return by_scene.contains(id); },
                            nullptr,
                            now_ms};
        auto picture = draw_transition(draw, transition, 16, 8);
        EXPECT_TRUE(picture) << picture.error().text;
        if (!picture) {
            return {};
        }
        FrameOutputRequest request;
        request.rgba = true;
        auto outputs = deliver_frame_and_wait(road, std::move(encoder), *picture, {}, 16, 8,
                                              request, FrameClock::now());
        EXPECT_TRUE(outputs) << outputs.error().text;
        const uint8_t* px = &(*outputs->rgba)[(4 * 16 + 8) * 4];
        return {px[0], px[1], px[2], px[3]};
    }
};

RunningTransition between(std::string kind, Uuid from, Uuid to, uint32_t length_ms) {
    RunningTransition t;
    t.kind.name = std::move(kind);
    t.from = from;
    t.to = to;
    t.length_ms = length_ms;
    t.start_ms = 10'000;
    return t;
}

TEST(DrawTransition, CutsFadesAndInterruptedTransitionsMixTheirScenesInLinearLight) {
    FlatScenes f;
    auto older = std::make_shared<RunningTransition>(between("fade", red_scene, blue_scene, 1000));
    older->start_ms = 9'600;  // half-way at 10 100
    RunningTransition interrupting = between("fade", red_scene, green_scene, 200);
    interrupting.from = std::shared_ptr<const RunningTransition>(older);
    RunningTransition reversed = between("fade", red_scene, blue_scene, 400);
    reversed.reverse = true;
    struct Case {
        const char* what;
        RunningTransition transition;
        int64_t now_ms;
        double r, g, b;
    };
    const Case cases[] = {
        {"cut, before it is through", between("cut", red_scene, blue_scene, 0), 10'000, 1, 0, 0},
        {"cut, through", between("cut", red_scene, blue_scene, 0), 10'001, 0, 0, 1},
        {"fade, half-way", between("fade", red_scene, blue_scene, 400), 10'200, 0.5, 0, 0.5},
        {"fade, a quarter", between("fade", red_scene, blue_scene, 400), 10'100, 0.75, 0, 0.25},
        {"reversed fade, a quarter", reversed, 10'100, 0.75, 0, 0.25},
        // The older fade, half-way, is the outgoing picture of the newer one, also half-way.
        {"interrupted", interrupting, 10'100, 0.25, 0.5, 0.25},
        // A deleted outgoing scene: the incoming one stands in for it.
        {"deleted", between("fade", deleted_scene, green_scene, 400), 10'200, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const std::array<uint8_t, 4> px = f.draw_middle(c.transition, c.now_ms);
        EXPECT_NEAR(px[0], to_srgb_byte(c.r), 2) << c.what;
        EXPECT_NEAR(px[1], to_srgb_byte(c.g), 2) << c.what;
        EXPECT_NEAR(px[2], to_srgb_byte(c.b), 2) << c.what;
        EXPECT_EQ(px[3], 255) << c.what;
    }
}

// A luma wipe half-way: with its picture (white left, black right) the dark right half has
// switched; before the picture is read the first built-in pattern (left to right) runs.
TEST(DrawTransition, ALumaWipeRunsByItsPictureOnceItIsRead) {
    FlatScenes f;
    struct Pictures : TransitionServices {
        std::optional<GpuPicture> wipe;
        std::optional<GpuPicture> decoded_picture(std::string_view path) override {
            return path == "wipe.png" ? wipe : std::nullopt;
        }
    } pictures;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < 2; ++y) {
        for (uint8_t v : {255, 255, 0, 0}) {
            pixels.insert(pixels.end(), {v, v, v, 255});
        }
    }
    RunningTransition wipe = between("luma_wipe", red_scene, blue_scene, 400);
    wipe.kind.wipe_image = "wipe.png";
    for (const bool read : {true, false}) {
        pictures.wipe = read ? std::optional(f.picture(4, 2, pixels)) : std::nullopt;
        DrawContext context;
        CoverRecords covers;
        auto encoder = f.encoder();
        TransitionDraw draw{f.road,  covers,    encoder.get(),
                            context, {},        [&](const Uuid& id) { return f.scene(id); },
                            nullptr, &pictures, 10'200};
        auto picture = draw_transition(draw, wipe, 16, 8);
        ASSERT_TRUE(picture) << picture.error().text;
        FrameOutputRequest request;
        request.rgba = true;
        auto outputs = deliver_frame_and_wait(f.road, std::move(encoder), *picture, {}, 16, 8,
                                              request, FrameClock::now());
        ASSERT_TRUE(outputs) << outputs.error().text;
        const uint8_t* left = &(*outputs->rgba)[(4 * 16 + 2) * 4];
        const uint8_t* right = &(*outputs->rgba)[(4 * 16 + 13) * 4];
        // Read: left still red, right blue. Not read: left blue, right red.
        EXPECT_EQ(left[0], read ? 255 : 0) << read;
        EXPECT_EQ(left[2], read ? 0 : 255) << read;
        EXPECT_EQ(right[0], read ? 0 : 255) << read;
        EXPECT_EQ(right[2], read ? 255 : 0) << read;
    }
}

// A stinger without matte and without hold shows the incoming scene under its video; the
// frame's straight alpha is laid over premultiplied.
TEST(DrawTransition, AStingerFrameIsLaidOverTheIncomingScene) {
    FlatScenes f;
    struct Video : TransitionServices {
        GpuPicture frame;
        std::optional<GpuPicture> stinger_frame(std::string_view path) override {
            return path == "sting.webm" ? std::optional(frame) : std::nullopt;
        }
    } video;
    video.frame = f.flat(2, 2, {0, 255, 0, 128});
    RunningTransition t = between("stinger", red_scene, blue_scene, 0);
    t.stinger.state = StingerState::Playing;
    t.stinger.path = "sting.webm";
    t.stinger.length_known = true;
    t.stinger.video_length_ms = 1000;
    t.stinger.video_start_ms = 10'000;

    DrawContext context;
    CoverRecords covers;
    auto encoder = f.encoder();
    TransitionDraw draw{f.road,  covers, encoder.get(),
                        context, {},     [&](const Uuid& id) { return f.scene(id); },
                        nullptr, &video, 10'100};
    auto picture = draw_transition(draw, t, 16, 8);
    ASSERT_TRUE(picture) << picture.error().text;
    EXPECT_EQ((*picture)->spec.label, "program");  // one scene drawn, no mix
    FrameOutputRequest request;
    request.rgba = true;
    auto outputs = deliver_frame_and_wait(f.road, std::move(encoder), *picture, {}, 16, 8, request,
                                          FrameClock::now());
    ASSERT_TRUE(outputs) << outputs.error().text;
    const uint8_t* px = &(*outputs->rgba)[(4 * 16 + 8) * 4];
    const double a = 128 / 255.0;
    EXPECT_EQ(px[0], 0);
    EXPECT_NEAR(px[1], to_srgb_byte(a), 2);
    EXPECT_NEAR(px[2], to_srgb_byte(1 - a), 2);
}

// An effect transition draws with its own pass: the built-in angled wipe (kind 9, angle 0)
// half-way has brought the incoming scene over the left half only, where a fade would be even.
TEST(DrawTransition, AnEffectTransitionDrawsWithItsOwnPass) {
    FlatScenes f;
    struct Effects : TransitionServices {
        std::optional<EffectPass> effect_pass(const RunningTransition& t, double progress,
                                              uint32_t width, uint32_t height, int64_t) override {
            if (t.kind.name != "effect") {
                return std::nullopt;
            }
            const double aspect = double(width) / height;
            TransitionEffect effect;
            effect.a = {9, static_cast<float>(progress), 0, 0};
            effect.b = {0, 1, 0, static_cast<float>(aspect)};
            effect.c = {0, 0, 16, 8};
            return builtin_effect_pass(effect);
        }
    } effects;
    DrawContext context;
    CoverRecords covers;
    auto encoder = f.encoder();
    TransitionDraw draw{f.road,  covers,   encoder.get(),
                        context, {},       [&](const Uuid& id) { return f.scene(id); },
                        nullptr, &effects, 10'200};
    auto picture = draw_transition(draw, between("effect", red_scene, blue_scene, 400), 16, 8);
    ASSERT_TRUE(picture) << picture.error().text;
    FrameOutputRequest request;
    request.rgba = true;
    auto outputs = deliver_frame_and_wait(f.road, std::move(encoder), *picture, {}, 16, 8, request,
                                          FrameClock::now());
    ASSERT_TRUE(outputs) << outputs.error().text;
    const uint8_t* left = &(*outputs->rgba)[(4 * 16 + 2) * 4];
    const uint8_t* right = &(*outputs->rgba)[(4 * 16 + 13) * 4];
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(left[2], 255);
    EXPECT_EQ(right[0], 255);
    EXPECT_EQ(right[2], 0);
}

}  // namespace
}  // namespace tandra::render
