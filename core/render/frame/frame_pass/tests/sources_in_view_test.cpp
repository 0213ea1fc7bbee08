#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "model/state/model_queries.h"
#include "render/frame/frame_pass/sources_in_view.h"

namespace tandra::render {
namespace {

const Uuid a{{1}}, b{{2}}, c{{3}}, d{{4}};
const Uuid s1{{11}}, s2{{12}}, s3{{13}}, second_canvas{{20}};

// Each scene shows a fixed set; the lookups made are kept.
struct Views {
    std::map<Uuid, SceneSources> by_scene;
    std::vector<std::pair<Uuid, Uuid>> asked;  // canvas, scene
    SceneSourcesLookup lookup() {
        return [this](const ModelState&, const Uuid& canvas, const Uuid& scene, int64_t) {
            asked.emplace_back(canvas, scene);
            auto found = by_scene.find(scene);
            return found == by_scene.end() ? SceneSources{} : found->second;
        };
    }
};

TEST(SourcesInView, EveryViewAddsItsSourcesAndWhatOneShowsIsNeverPending) {
    const ModelState model = new_collection(1920, 1080, 30, "Scene");
    const Uuid main = main_canvas(model)->id;
    Views views;
    views.by_scene[s1] = {{a}, {b}};
    views.by_scene[s2] = {{b}, {c}};
    views.by_scene[s3] = {{d}, {}};
    ViewState state;
    state.on_air_scenes = {s2};
    state.second_output = std::make_pair(second_canvas, s3);
    state.program_scene_by_canvas[main] = s1;
    const SceneSources view = sources_in_view(model, state, s1, 0, views.lookup());
    EXPECT_EQ(view.shown, (SourceSet{a, b, d}));
    EXPECT_EQ(view.pending, (SourceSet{c}));
    EXPECT_EQ(views.asked, (std::vector<std::pair<Uuid, Uuid>>{
                               {main, s1}, {main, s2}, {second_canvas, s3}, {main, s1}}));
}

TEST(SourcesInView, ATransitionAddsItsMidwayViewUnlessItHoldsAnEarlierOne) {
    const ModelState model = new_collection(1920, 1080, 30, "Scene");
    const Uuid main = main_canvas(model)->id;
    Views views;
    views.by_scene[s2] = {{b}, {}};
    views.by_scene[s3] = {{c}, {}};
    TransitionInView transition;
    transition.canvas = main;
    transition.scenes = {s2, s3};
    transition.midway = [&](int64_t) { return std::optional(std::make_pair(model, s3)); };
    ViewState state;
    state.transitions = {transition};
    EXPECT_EQ(sources_in_view(model, state, s1, 0, views.lookup()).shown, (SourceSet{c}));
    state.transitions[0].holds_earlier = true;
    EXPECT_EQ(sources_in_view(model, state, s1, 0, views.lookup()).shown, (SourceSet{b, c}));

    // Without a main canvas only the midway state and the second output count.
    ModelState empty;
    state.transitions[0].holds_earlier = false;
    state.second_output = std::make_pair(second_canvas, s2);
    EXPECT_EQ(sources_in_view(empty, state, s1, 0, views.lookup()).shown, (SourceSet{b, c}));
}

}  // namespace
}  // namespace tandra::render
