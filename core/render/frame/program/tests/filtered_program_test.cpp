// The program clock with the renderer's own phases: a picture file shown by a layer and run
// through its source's colour filter comes out of the renderer handle's frame copy filtered.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "render/frame/program/program_phases.h"
#include "clock/renderer/renderer_handle.h"
#include "render/frame/program/tests/frames/colour_swap_filter.h"
#include "model/records/values/property_value.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_groups/still_picture_layout.h"
#include "render/images/picture_reads/tests/gif_testing.h"
#include "render/passes/filter_params/shader_filter_params.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using namespace tandra::testing;

// The colour filter as its pass: red and blue swapped, alpha halved.
std::optional<render::FilterParams> swap_and_half(const Filter& filter, int64_t) {
    return filter_testing::swap_colours(filter, 0.5f);
}

// The scene's one layer over the whole canvas, showing the source's still picture once stored.
std::optional<render::CanvasLayout> picture_layout(const Uuid& source, const Uuid& item,
                                                   const std::string& file,
                                                   render::GpuRenderer& renderer,
                                                   const Uuid& scene) {
    render::CanvasLayout layout;
    const auto& stills = renderer.pictures->phase().stores.stills;
    const auto found = stills.find(file);
    if (found == stills.end()) {
        return layout;
    }
    render::SceneGroup group;
    group.scene = scene;
    render::PlacedLayer layer;
    const double wide = 16.0 / 9;
    layer.corners = {render::LayoutPoint{0, 0}, render::LayoutPoint{wide, 0},
                     render::LayoutPoint{wide, 1}, render::LayoutPoint{0, 1}};
    group.layout.layers = {layer};
    group.pictures = {{found->second->bind_group.get(), 2}};
    group.item_spans = {{item, 0, 1, {}, ""}};
    group.layer_sources = {render::LayerSourcePicture{source, found->second->texture,
                                                      found->second->width, found->second->height}};
    render::SceneGroups groups;
    groups.top = std::move(group);
    groups.plain = true;
    layout.scenes.emplace(scene, std::move(groups));
    return layout;
}

struct Rig {
    std::string pattern = (fs::temp_directory_path() / "tandra-filtered-program-XXXXXX").string();
    fs::path dir = ::mkdtemp(pattern.data());
    std::string file = (dir / "red.gif").string();
    ModelState state = new_collection(64, 36, 30, "Scene");
    Uuid scene = state.program.begin()->second;
    Uuid source = add_source(state, "Picture", "tandra.image");
    Uuid item = add_layer(state, scene, item_contents::Source{source});

    explicit Rig(bool filtered) {
        EXPECT_TRUE(render::testing::write_gif(file, 2, 2, {{0, 0, 2, 2, {0, 0, 0, 0}, 10}}));
        set_source_property(state, source, "file", Value(PropertyPath{file}));
        if (filtered) {
            edit_source(state, source, [](Source& s) {
                Filter filter;
                filter.id = new_id();
                filter.name = "Colour";
                filter.type_id = "tandra.filter.color_correction";
                s.filters.push_back(filter);
            });
        }
    }
    ~Rig() { fs::remove_all(dir); }

    // The test's own layout and filter pass.
    clock::ProgramPhaseParts test_parts() {
        clock::ProgramPhaseParts parts;
        parts.lay_out = [this](render::GpuRenderer& r, const render::HeldLayerPictures&,
                               const ModelState&, const Uuid&, const Uuid& drawn,
                               int64_t) { return picture_layout(source, item, file, r, drawn); };
        parts.filter_pass = swap_and_half;
        return parts;
    }

    // The top-left pixel of the program's Main copy, blue, green, red, alpha.
    std::array<uint8_t, 4> program_pixel() { return program_pixel(test_parts()); }
    std::array<uint8_t, 4> program_pixel(clock::ProgramPhaseParts parts) {
        auto model = std::make_shared<const ModelState>(state);
        auto feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
        auto handle = make_renderer_handle(
            std::make_shared<clock::SystemTickClock>(), [parts = std::move(parts)] {
                render::RendererSetup quiet;
                quiet.print = [](std::string_view) {};
                return clock::make_gpu_program_renderer(quiet, clock::program_phases(parts));
            });
        clock::set_cpu_frames(*handle->state, true);
        std::vector<uint8_t> buffer(64 * 36 * 4, 0);
        int32_t answer = 1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Until a frame shows the picture (the first may come before it is stored).
        while ((answer != 0 || buffer[3] == 0 || (buffer[0] == 0 && buffer[2] == 0)) &&
               std::chrono::steady_clock::now() < deadline) {
            answer = frame_copy(handle.get(), feed, CopyTarget::Main, 64, 36, buffer.data(),
                                buffer.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::string failure = *handle->state->start_failure.strict();
        const std::string error = *handle->state->error_text.strict();
        free_renderer_handle(std::move(handle));
        EXPECT_EQ(answer, 0) << "start failure: " << failure << "; last drawing: " << error;
        return {buffer[0], buffer[1], buffer[2], buffer[3]};
    }
};

int srgb_of_linear(double l) {
    const double s = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(s * 255));
}

TEST(FilteredProgram, APictureWithoutFiltersShowsAsItIs) {
    Rig rig(false);
    const auto px = rig.program_pixel();
    EXPECT_NEAR(px[2], 255, 1);
    EXPECT_NEAR(px[0], 0, 1);
    EXPECT_EQ(px[3], 255);
}

TEST(FilteredProgram, ThePictureOfASourceWithAColourFilterShowsFilteredInTheProgram) {
    Rig rig(true);
    const auto px = rig.program_pixel();
    // Red became blue at half its alpha, laid once over the clear canvas: premultiplied, half of
    // full blue in linear light (laid on twice it would be three quarters).
    EXPECT_NEAR(px[0], srgb_of_linear(0.5), 2);
    EXPECT_NEAR(px[1], 0, 1);
    EXPECT_NEAR(px[2], 0, 1);
    EXPECT_NEAR(px[3], 128, 1);
}

TEST(FilteredProgram, TheRenderersOwnLayoutShowsAPictureLayerInTheProgram) {
    Rig rig(false);
    const auto px = rig.program_pixel({render::lay_out_with_pictures, render::filter_pass_at, {}});
    EXPECT_NEAR(px[2], 255, 1);
    EXPECT_NEAR(px[0], 0, 1);
    EXPECT_EQ(px[3], 255);
}

TEST(FilteredProgram, TheRenderersOwnLayoutShowsThePictureOfASourceWithAColourFilterFiltered) {
    Rig rig(true);
    const auto px = rig.program_pixel({render::lay_out_with_pictures, swap_and_half, {}});
    EXPECT_NEAR(px[0], srgb_of_linear(0.5), 2);
    EXPECT_NEAR(px[2], 0, 1);
    EXPECT_NEAR(px[3], 128, 1);
}

}  // namespace
}  // namespace tandra
