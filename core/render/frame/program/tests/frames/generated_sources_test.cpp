// Generated sources (input overlays, auroras, visualizers, neon signs) on the program: the
// picture each tick draws of them is found by the picture stores' lookups, and a mirror with
// filters of its own over one that has none runs its filters over that picture (here red and blue
// swapped).

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "clock/animation_signals.h"
#include "render/frame/program/tests/frames/colour_swap_filter.h"
#include "render/frame/program/tests/frames/program_frames.h"
#include "render/frame/program/tests/frames/program_pixel.h"
#include "model/state/tests/model_fixtures.h"
#include "render/generated/visualizer/visualizer_registry.h"
#include "render/images/picture_reads/tests/gif_testing.h"
#include "render/images/picture_store/picture_info.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using namespace tandra::testing;
using frame_testing::Colours;
using frame_testing::colours_of;
using frame_testing::Frame;
using frame_testing::swapping_parts;

// The overlay's files, removed with the fixture: one key over the whole 64 x 36 overlay, blue at
// rest.
struct OverlayFiles {
    std::string pattern = (fs::temp_directory_path() / "tandra-linked-generated-XXXXXX").string();
    fs::path dir = ::mkdtemp(pattern.data());
    std::string atlas = (dir / "keys.gif").string();
    std::string layout = (dir / "keys.json").string();
    OverlayFiles() {
        std::vector<GifPixelType> rows(64 * 75, 0);
        std::fill(rows.begin(), rows.begin() + 64 * 36, GifPixelType{2});  // blue
        EXPECT_TRUE(render::testing::write_gif(atlas, 64, 75, {{0, 0, 64, 75, rows, 10}}));
        std::ofstream(layout) << R"({"version": 508, "overlay_width": 64, "overlay_height": 36,
            "elements": [{"type": 1, "code": 48, "pos": [0, 0], "mapping": [0, 0, 64, 36]}]})";
    }
    ~OverlayFiles() { fs::remove_all(dir); }
};

Uuid blue_keys(ModelState& state, const OverlayFiles& files) {
    const Uuid id = add_source(state, "Keys", "tandra.input_overlay");
    set_source_property(state, id, "config", Value(PropertyPath{files.layout}));
    set_source_property(state, id, "texture", Value(PropertyPath{files.atlas}));
    return id;
}

Uuid red_aurora(ModelState& state, const OverlayFiles&) {
    const Uuid id = add_source(state, "Aurora", "tandra.aurora");
    set_source_property(state, id, "palette", Value(PropertyText{"#ff0000,#ff0000"}));
    set_source_property(state, id, "intensity", Value(1.0));
    set_source_property(state, id, "drift", Value(0.3));
    return id;
}

Uuid red_bars(ModelState& state, const OverlayFiles&) {
    const Uuid id = add_source(state, "Visualizer", "tandra.visualizer");
    set_source_property(state, id, "size", Value(std::pair<double, double>{16.0 / 9.0, 1.0}));
    set_source_property(state, id, "shape", Value(PropertyText{"bars"}));
    set_source_property(state, id, "color", Value(Rgba{1, 0, 0, 1}));
    visualizer::VisualizerFrame analysed;
    analysed.bars_left.assign(8, 1.0f);
    analysed.bars_right.assign(8, 1.0f);
    analysed.wave_left.assign(8, 0.0f);
    analysed.wave_right.assign(8, 0.0f);
    visualizer::visualizer_registry().put_frame(id, analysed);
    return id;
}

// The program drawn here frame by frame, 64 x 36, with `parts`.
struct FrameByFrame {
    std::unique_ptr<clock::ProgramRenderer> renderer;
    int64_t now_ms = 1'700'000'000'000;

    explicit FrameByFrame(clock::ProgramPhaseParts parts) {
        render::RendererSetup quiet;
        quiet.print = [](std::string_view) {};
        auto made = clock::make_gpu_program_renderer(quiet, clock::program_phases(parts));
        EXPECT_TRUE(made.has_value()) << (made ? "" : made.error().message);
        if (made) {
            renderer = std::move(*made);
        }
    }
    // The next frame's pixels (blue, green, red, alpha), rows from the top; none when it was
    // not drawn.
    std::vector<uint8_t> draw(const ModelState& state) {
        if (!renderer) {
            return {};
        }
        return frame_testing::drawn_program_pixels(renderer.get(), state, ++now_ms);
    }
};

void add_swap_filter(ModelState& state, const Uuid& source) {
    edit_source(state, source, [](Source& s) {
        Filter filter;
        filter.id = new_id();
        filter.name = "Swap";
        filter.type_id = "tandra.filter.color_correction";
        s.filters.push_back(filter);
    });
}

Uuid mirror_of(ModelState& state, const Uuid& target) {
    const Uuid id = add_source(state, "Mirror", "tandra.mirror");
    set_node_ref(state, id, "source", target);
    return id;
}

TEST(LinkedGeneratedSources, AFilteredMirrorShowsItsGeneratedTargetThroughItsFilters) {
    struct Case {
        const char* name;
        Uuid (*add)(ModelState&, const OverlayFiles&);
        bool red;               // what the mirror shows: the target's colour swapped
        uint64_t at_least_lit;  // of the 64 x 36 frame
    };
    const Case cases[] = {
        {"an input overlay", blue_keys, true, 64 * 36},
        {"an aurora", red_aurora, false, 64 * 2},
        {"a visualizer", red_bars, false, 8 * 36},
    };
    const OverlayFiles files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(64, 36, 30, "Scene");
        // The target is on no scene: only the linked source shows it.
        const Uuid linked = mirror_of(state, c.add(state, files));
        add_swap_filter(state, linked);
        add_layer(state, state.program.begin()->second, item_contents::Source{linked});
        const Colours seen =
            colours_of(frame_testing::program_frame(state, 64, 36, swapping_parts()));
        EXPECT_GE(seen.lit, c.at_least_lit);
        EXPECT_EQ(c.red ? seen.red : seen.blue, seen.lit);
    }
}

using Sizes = std::map<Uuid, std::pair<uint32_t, uint32_t>>;

// What the lookups of generated pictures find for every source of the snapshot, as the layout
// of each frame sees them.
Sizes generated_found(render::GpuRenderer& renderer, const ModelState& snapshot) {
    Sizes found;
    if (!renderer.pictures) {
        return found;
    }
    const render::PictureStores& stores = renderer.pictures->phase().stores;
    render::PictureUse use;
    for (const auto& [id, source] : snapshot.sources) {
        const render::PictureInfo info =
            render::picture_info_by_key(stores, {}, use, {}, render::GeneratedKey{id});
        EXPECT_EQ(render::picture_by_key(stores, render::GeneratedKey{id}).value_or(nullptr),
                  info.group);
        if (info.alpha_mode != 3) {
            EXPECT_EQ(info.alpha_mode, 1);  // premultiplied
            found[id] = {info.width, info.height};
        }
    }
    return found;
}

TEST(GeneratedSources, TheTicksPicturesOfGeneratedSourcesAreFoundByTheirLookups) {
    const OverlayFiles files;
    ModelState state = new_collection(64, 36, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    const Uuid keys = blue_keys(state, files);
    const Uuid aurora = red_aurora(state, files);
    const Uuid bars = red_bars(state, files);
    const Uuid sign = add_source(state, "Sign", "tandra.text");
    set_source_property(state, sign, "text", Value(PropertyText{"HI"}));
    set_source_property(state, sign, "font_family", Value(PropertyText{"DejaVu Sans"}));
    set_source_property(state, sign, "size", Value(0.4));
    set_source_property(state, sign, "neon_sign", Value(true));
    const Uuid colour = add_source(state, "Colour", "tandra.color");
    for (const Uuid& id : {keys, aurora, bars, sign, colour}) {
        add_layer(state, scene, item_contents::Source{id});
    }
    auto seen = std::make_shared<Sizes>();
    clock::ProgramPhaseParts parts = frame_testing::own_parts();
    parts.lay_out = [seen](render::GpuRenderer& renderer, const render::HeldLayerPictures& held,
                           const ModelState& snapshot, const Uuid& canvas, const Uuid& shown,
                           int64_t time_ms) {
        *seen = generated_found(renderer, snapshot);
        return render::lay_out_with_pictures(renderer, held, snapshot, canvas, shown, time_ms);
    };
    FrameByFrame program(std::move(parts));
    auto draw = [&] { program.draw(state); };
    // The overlay's atlas is read on another thread, and the sign's letters found on another.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(seen->contains(keys) && seen->contains(sign)) &&
           std::chrono::steady_clock::now() < deadline) {
        draw();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(seen->contains(keys));
    EXPECT_EQ(seen->at(keys), (std::pair<uint32_t, uint32_t>{64, 36}));
    for (const Uuid& id : {aurora, bars, sign}) {
        ASSERT_TRUE(seen->contains(id));
        EXPECT_GT(seen->at(id).first, 0u);
        EXPECT_GT(seen->at(id).second, 0u);
    }
    EXPECT_FALSE(seen->contains(colour)) << "a colour is not a generated picture";

    // An overlay that can no longer be drawn loses its lookup with the next tick.
    set_source_property(state, keys, "config", Value(PropertyPath{files.layout + ".gone"}));
    draw();
    EXPECT_FALSE(seen->contains(keys));
    EXPECT_TRUE(seen->contains(aurora));
}

}  // namespace
}  // namespace tandra
