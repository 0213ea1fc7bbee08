// A canvas frame is laid out for every canvas on every frame. This measures planning one frame of
// a scene of 50 layers (colours, images and live sources, some turned, scaled or fitted into
// boxes, one nested scene shown twice) with measures that answer at once: the cost of the layout
// itself, without any picture's own work.

#include "render/composition/layout_spine/scene_layout.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "model/records/values/new_id.h"
#include "model/state/model_queries.h"

namespace {

using namespace tandra;
using namespace tandra::render;

Uuid add(ModelState& state, std::string type, int n) {
    Source s;
    s.id = new_id();
    s.name = *parse_name("Source " + std::to_string(n));
    s.type_id = std::move(type);
    if (s.type_id == "tandra.image") s.props.values["file"] = Value{PropertyText{"a.png"}};
    const Uuid id = s.id;
    state.sources = std::move(state.sources).set(id, share(std::move(s)));
    return id;
}

struct Fixture {
    ModelState state = new_collection(1920, 1080, 30, "Shown");
    Uuid scene;
};

Fixture fixture(int layers) {
    Fixture f;
    f.scene = f.state.scene_order[0];
    Scene inner_scene;
    inner_scene.id = new_id();
    inner_scene.name = *parse_name("Inner");
    const Uuid canvas = main_canvas(f.state)->id;
    inner_scene.layouts.emplace(canvas, SceneLayout{canvas, FrameSize{}, {}});
    const Uuid inner = inner_scene.id;
    f.state.scenes = std::move(f.state.scenes).set(inner, share(std::move(inner_scene)));

    Scene scene = **f.state.scenes.find(f.scene);
    auto& items = scene.layouts.begin()->second.items;
    const char* types[] = {"tandra.color", "tandra.image", "tandra.camera", "tandra.mirror"};
    for (int i = 0; i < layers; ++i) {
        Item item;
        item.id = new_id();
        if (i == 10 || i == 30) {
            item.content = item_contents::Scene{inner};
        } else {
            item.content = item_contents::Source{add(f.state, types[i % 4], i)};
        }
        Transform t;
        t.pos = {0.01 * i, 0.02 * i};
        t.rotation = i % 3 == 0 ? 15.0 * i : 0;
        t.scale = {0.5, 0.5};
        if (i % 5 == 0)
            t.bounds = Bounds{BoundsKind::fit, {0.5, 0.5}, {0.5, 0.5}, i % 10 == 0};
        item.placement = Free{t};
        items.push_back(std::move(item));
    }
    f.state.scenes = std::move(f.state.scenes).set(f.scene, share(std::move(scene)));
    return f;
}

void BM_PlanCanvasFrame(benchmark::State& st) {
    const Fixture f = fixture(static_cast<int>(st.range(0)));
    LayoutMeasures m;
    m.image_size = [](const std::string&) -> std::optional<MeasuredPixels> { return MeasuredPixels{640, 360}; };
    m.picture_size = [](const Uuid&) -> std::optional<MeasuredPixels> { return MeasuredPixels{1280, 720}; };
    m.image_file = [](const Source&) -> std::optional<std::string> { return "a.png"; };
    m.needs_pass = [](const Source&) { return false; };
    const LayoutCanvas main = layout_canvas(*main_canvas(f.state));
    const LayoutContext context{f.state, m, main, main, main, 0};
    for (auto _ : st) {
        CanvasFramePlan plan = plan_canvas_frame(context, f.scene);
        benchmark::DoNotOptimize(plan);
    }
    st.SetItemsProcessed(st.iterations() * st.range(0));
}
BENCHMARK(BM_PlanCanvasFrame)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
