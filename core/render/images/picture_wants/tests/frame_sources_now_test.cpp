#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "model/state/model_queries.h"
#include "render/images/picture_wants/frame_sources_now.h"

namespace tandra::render {
namespace {

const Uuid scene_a{{10}}, scene_b{{11}}, scene_c{{12}}, scene_d{{13}};
const Uuid side_canvas{{20}}, vertical{{21}};

std::set<Uuid> ids(const FrameSourceSet& set) {
    return {set.begin(), set.end()};
}

TEST(FrameSourcesNow, EachViewOfTheFrameShowsItsScenesOnItsOwnCanvasAtTheWallClock) {
    const ModelState model = new_collection(1920, 1080, 30, "Scene");
    const Uuid main = main_canvas(model)->id;
    // What each scene shows on each canvas: source ids made from (canvas, scene).
    std::vector<std::tuple<Uuid, Uuid, int64_t>> asked;
    const SceneViewNow view = [&](const ModelState&, const Uuid& canvas, const Uuid& scene,
                                  int64_t at) {
        asked.emplace_back(canvas, scene, at);
        Uuid id;
        id.bytes[0] = canvas.bytes[0] == main.bytes[0] ? 1 : canvas.bytes[0];
        id.bytes[1] = scene.bytes[0];
        return std::vector<Uuid>{id};
    };
    auto source = [&](const Uuid& canvas, const Uuid& scene) {
        Uuid id;
        id.bytes[0] = canvas == main ? 1 : canvas.bytes[0];
        id.bytes[1] = scene.bytes[0];
        return id;
    };
    FrameViews views;
    views.scene = scene_a;
    views.on_air_scenes = {scene_b};
    views.transitions = {{vertical, {scene_c, scene_a}}};
    views.second_output = std::pair(side_canvas, scene_d);
    const FrameSourceSet shown = frame_sources_now(model, views, 1'700'000'000'123, view);
    EXPECT_EQ(ids(shown), (std::set<Uuid>{source(main, scene_a), source(main, scene_b),
                                          source(vertical, scene_c), source(vertical, scene_a),
                                          source(side_canvas, scene_d)}));
    for (const auto& [canvas, scene, at] : asked) {
        EXPECT_EQ(at, 1'700'000'000'123);
    }

    // Without a main canvas the frame's own scene shows nothing; the other canvases still count.
    ModelState no_main = model;
    no_main.canvases = {};
    EXPECT_EQ(ids(frame_sources_now(no_main, views, 0, view)),
              (std::set<Uuid>{source(vertical, scene_c), source(vertical, scene_a),
                              source(side_canvas, scene_d)}));
    EXPECT_TRUE(frame_sources_now(model, views, 0, {}).empty());
}

TEST(FrameSourcesNow, EverySetHashesWithItsOwnKeys) {
    const Uuid id{{1, 2, 3}};
    std::set<size_t> hashes;
    for (int i = 0; i < 4; ++i) {
        hashes.insert(SeededIdHash()(id));
    }
    EXPECT_GT(hashes.size(), 1u);
}

}  // namespace
}  // namespace tandra::render
