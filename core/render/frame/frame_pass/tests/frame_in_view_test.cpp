#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "render/frame/frame_pass/frame_in_view.h"

namespace tandra::render {
namespace {

using namespace std::chrono_literals;

const Uuid a{{1}}, b{{2}}, c{{3}}, d{{4}}, gone_scene{{30}}, kept_scene{{31}};

TEST(FrameInView, ASceneDrawnOnItsOwnStaysInViewForTwoSeconds) {
    const ModelState model = new_collection(1920, 1080, 30, "Scene");
    const Uuid drawn = model.scenes.begin()->first;
    const std::map<Uuid, SourceSet> shows{{drawn, {c}}, {gone_scene, {c}}, {kept_scene, {d}}};
    const SceneShownNow scene_sources_now = [&](const ModelState&, const Uuid& scene) {
        const auto found = shows.find(scene);
        return found == shows.end() ? SourceSet{} : found->second;
    };
    const FrameClock::time_point now = FrameClock::now();
    struct Case {
        std::optional<SingleDrawMark> mark;
        std::vector<Uuid> scenes;
        SourceSet expected;
    };
    const Case cases[] = {
        {std::nullopt, {}, {a, b}},
        {SingleDrawMark{drawn, now - 1900ms}, {}, {a, b, c}},
        {SingleDrawMark{drawn, now - 2100ms}, {}, {a, b}},
        {SingleDrawMark{drawn, now + 5s}, {}, {a, b, c}},          // the clock stepped back
        {SingleDrawMark{gone_scene, now - 1s}, {}, {a, b}},        // its scene was removed
        {std::nullopt, {kept_scene}, {a, b, d}},                   // drawn on its own, kept
    };
    for (const Case& k : cases) {
        EXPECT_EQ(frame_in_view_set(model, {a}, {b}, SingleDraws{k.mark, k.scenes}, now,
                                    scene_sources_now),
                  k.expected);
    }
}

}  // namespace
}  // namespace tandra::render
