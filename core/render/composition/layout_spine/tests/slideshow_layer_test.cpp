#include <gtest/gtest.h>

#include <map>
#include <set>

#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_spine/slideshow_layer.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

// A slideshow of a.png, b.png (and c.png when asked) on the scene, a second a picture, fading
// for the last half second; pictures are 200 x 100 pixels once decoded.
struct Show {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Uuid scene = state.scene_order[0];
    Uuid source = add_source(state, "Show", "tandra.slideshow");
    std::shared_ptr<SlideshowPlan> plan = std::make_shared<SlideshowPlan>();
    std::set<std::string> decoded{"a.png", "b.png"};
    std::optional<std::string> fallback;
    bool filtered = false;

    Show() {
        plan->files = {"a.png", "b.png"};
        plan->interval_ms = 1000;
        plan->transition_ms = 500;
        add_layer(state, scene, item_contents::Source{source});
    }

    CanvasFramePlan at(int64_t time_ms) const {
        LayoutMeasures m;
        m.image_size = [this](const std::string& path) -> std::optional<MeasuredPixels> {
            if (!decoded.contains(path))
                return std::nullopt;
            return MeasuredPixels{200, 100};
        };
        m.slideshow = [this](const Source& s) -> std::optional<ShownSlideshow> {
            if (s.id != source)
                return std::nullopt;
            return ShownSlideshow{plan, fallback, filtered};
        };
        const LayoutCanvas main = layout_canvas(*main_canvas(state));
        return plan_canvas_frame(LayoutContext{state, m, main, main, main, time_ms}, scene);
    }
};

struct Drawn {
    std::string path;
    float opacity = 0;
    friend bool operator==(const Drawn&, const Drawn&) = default;
};

std::vector<Drawn> drawn(const CanvasFramePlan& plan) {
    std::vector<Drawn> out;
    for (size_t i = 0; i < plan.shown.contents.size(); ++i) {
        const auto* file = std::get_if<quad_contents::ImageFile>(&plan.shown.contents[i]);
        out.push_back({file ? file->path : "?", plan.shown.laid_out.layers[i].tint[3]});
    }
    return out;
}

TEST(SlideshowLayer, TheCurrentPictureThenTheNextOnTopWhileItFadesIn) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        std::set<std::string> decoded;
        std::optional<std::string> fallback;
        int64_t time_ms;
        std::vector<Drawn> drawn;
    };
    const std::vector<Case> cases{
        {"before the fade", {"a.png", "b.png"}, {"a.png", "b.png"}, {}, 400, {{"a.png", 1}}},
        {"half way",
         {"a.png", "b.png"},
         {"a.png", "b.png"},
         {},
         750,
         {{"a.png", 1}, {"b.png", 0.5f}}},
        {"the next slot", {"a.png", "b.png"}, {"a.png", "b.png"}, {}, 1100, {{"b.png", 1}}},
        {"one file fades into itself", {"a.png"}, {"a.png"}, {}, 750, {{"a.png", 1}}},
        {"next not decoded", {"a.png", "b.png"}, {"a.png"}, {}, 750, {{"a.png", 1}}},
        {"current not decoded: the last shown",
         {"a.png", "b.png", "c.png"},
         {"a.png", "c.png"},
         "a.png",
         1100,
         {{"a.png", 1}}},
        {"current not decoded, nothing shown yet",
         {"a.png", "b.png", "c.png"},
         {"a.png", "c.png"},
         {},
         1100,
         {}},
    };
    for (const Case& c : cases) {
        Show show;
        show.plan->files = c.files;
        show.decoded = c.decoded;
        show.fallback = c.fallback;
        const CanvasFramePlan plan = show.at(c.time_ms);
        EXPECT_EQ(drawn(plan), c.drawn) << c.name;
        const bool loading = plan.loading.contains(std::string(slideshow_loading_label));
        EXPECT_EQ(loading, c.drawn.empty()) << c.name;
    }
}

TEST(SlideshowLayer, AFilteredShowNamesItsSourceOnEachSlide) {
    Show show;
    show.filtered = true;
    const CanvasFramePlan plan = show.at(750);
    ASSERT_EQ(plan.shown.contents.size(), 2u);
    for (const QuadContent& content : plan.shown.contents) {
        const auto& file = std::get<quad_contents::ImageFile>(content);
        EXPECT_EQ(file.slide_of, std::optional(show.source)) << file.path;
    }
    for (const PlacedLayer& quad : plan.shown.laid_out.layers)
        EXPECT_FALSE(quad.plain_picture);
    show.filtered = false;
    EXPECT_EQ(std::get<quad_contents::ImageFile>(show.at(750).shown.contents[0]).slide_of,
              std::nullopt);
}

TEST(SlideshowLayer, NoDecodedFirstPictureAndNoSizeIsStillLoading) {
    Show show;
    show.decoded = {};
    const CanvasFramePlan plan = show.at(0);
    EXPECT_TRUE(plan.shown.laid_out.layers.empty());
    EXPECT_EQ(plan.loading.at(std::string(slideshow_loading_label)), 1u);
    // A size of its own lays it out; a picture that is there is drawn in it.
    set_source_property(show.state, show.source, "size", Value(std::pair<double, double>{1, 1}));
    show.decoded = {"b.png"};
    EXPECT_EQ(drawn(show.at(1100)), (std::vector<Drawn>{{"b.png", 1}}));
}

TEST(SlidePlace, FittedInTheMiddleOrCoveringTheBox) {
    struct Case {
        const char* name;
        MeasuredPixels picture;
        LayoutVec box;
        bool cover;
        SlidePlace place;
    };
    const std::vector<Case> cases{
        {"same shape", {200, 100}, {2, 1}, false, {{0, 0, 1, 1}, {0, 0, 1, 1}}},
        {"narrow in a wide box", {100, 100}, {2, 1}, false, {{0.25, 0, 0.75, 1}, {0, 0, 1, 1}}},
        {"wide in a square box", {200, 100}, {1, 1}, false, {{0, 0.25, 1, 0.75}, {0, 0, 1, 1}}},
        {"narrow covering a wide box",
         {100, 100},
         {2, 1},
         true,
         {{0, 0, 1, 1}, {0, 0.25f, 1, 0.75f}}},
        {"wide covering a square box",
         {200, 100},
         {1, 1},
         true,
         {{0, 0, 1, 1}, {0.25f, 0, 0.75f, 1}}},
    };
    for (const Case& c : cases) {
        const SlidePlace place = slide_place(c.picture, c.box, c.cover);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(place.rect[i], c.place.rect[i], 1e-9) << c.name << " rect " << i;
            EXPECT_NEAR(place.uv[i], c.place.uv[i], 1e-6) << c.name << " uv " << i;
        }
    }
}

}  // namespace
}  // namespace tandra::render
