#include <gtest/gtest.h>

#include <vector>

#include "render/frame/source_frames/source_frames.h"

namespace tandra::render {
namespace {

const Uuid camera{{0xCA}};

TEST(SourceFrames, TheSourceFillsAFrameOfItsOwnSize) {
    auto scene = single_source_scene(camera, 1280, 720);
    ASSERT_TRUE(scene);
    EXPECT_DOUBLE_EQ(scene->aspect(), 1280.0 / 720);
    ASSERT_EQ(scene->layers.size(), 1u);
    const PlacedLayer& layer = scene->layers[0];
    EXPECT_EQ(layer.live_source, camera);
    const double a = 1280.0 / 720;
    EXPECT_EQ(layer.corners, (std::array<LayoutPoint, 4>{LayoutPoint{0, 0}, LayoutPoint{a, 0},
                                                         LayoutPoint{a, 1}, LayoutPoint{0, 1}}));
    EXPECT_EQ(layer.crop, (std::array<float, 4>{0, 0, 1, 1}));
    EXPECT_EQ(layer.tint, (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(layer.pipeline, 0);
    EXPECT_FALSE(layer.look);
    EXPECT_FALSE(layer.nested_scene);
}

TEST(SourceFrames, ASideOf0IsRefusedInsteadOfDividedBy) {
    for (auto [w, h] : {std::pair(640u, 0u), std::pair(0u, 480u), std::pair(0u, 0u)}) {
        auto scene = single_source_scene(camera, w, h);
        ASSERT_FALSE(scene) << w << " x " << h;
        EXPECT_EQ(scene.error().kind, RenderError::Kind::Readback);
    }
}

TEST(SourceFrames, ASourceWithoutAPictureIsStillNotedAsUsed) {
    std::vector<Uuid> used;
    std::vector<bool> drawn_nv12;
    bool picture = false;
    SourceFramePorts ports;
    ports.note_use = [&](const Uuid& id) { used.push_back(id); };
    ports.has_picture = [&](const Uuid&) { return picture; };
    ports.draw_and_read = [&](const LaidOutScene& scene, uint32_t w, uint32_t h,
                              bool nv12) -> RenderResult<std::vector<uint8_t>> {
        drawn_nv12.push_back(nv12);
        EXPECT_EQ(scene.layers.size(), 1u);
        return std::vector<uint8_t>(nv12 ? w * h * 3 / 2 : w * h * 4, 7);
    };
    auto none = render_source_frame(ports, camera, 4, 2, true);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().text, "the source has no picture yet");
    EXPECT_EQ(used, std::vector<Uuid>{camera});
    EXPECT_TRUE(drawn_nv12.empty());

    picture = true;
    auto nv12 = render_source_frame(ports, camera, 4, 2, true);
    auto rgba = render_source_frame(ports, camera, 4, 2, false);  // drawn twice in one tick
    ASSERT_TRUE(nv12 && rgba);
    EXPECT_EQ(nv12->size(), 12u);
    EXPECT_EQ(rgba->size(), 32u);
    EXPECT_EQ(drawn_nv12, (std::vector<bool>{true, false}));
    EXPECT_FALSE(render_source_frame(ports, camera, 4, 0, false));
}

}  // namespace
}  // namespace tandra::render
