// A source projector's window keeps its source running although no scene on air holds it: each
// pass of the projector pump notes that the window looks at the source, at the pass's time,
// before it knows whether the source has a picture yet.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "model/state/tests/model_fixtures.h"
#include "output/projectors/projector_registry.h"
#include "render/frame/frame_pass/frame_phases.h"
#include "render/frame/frame_pass/render_entries.h"
#include "render/frame/program/program_phases.h"
#include "render/frame/program/projector_pictures.h"

namespace tandra {
namespace {

using namespace tandra::testing;

render::GpuRenderer made_renderer() {
    render::RendererSetup quiet;
    quiet.print = [](std::string_view) {};
    auto made = render::make_renderer(quiet);
    if (!made) {
        ADD_FAILURE() << made.error().text;
        std::abort();
    }
    return std::move(*made);
}

TEST(SourceProjectorViews, EachPumpPassNotesTheSourceAShownWindowLooksAt) {
    struct WindowCase {
        const char* name;
        uint32_t width, height;
        bool noted;
    };
    const WindowCase cases[] = {
        {"a window that shows", 320, 180, true},
        {"a window of no size yet", 0, 0, false},
    };
    render::GpuRenderer renderer = made_renderer();
    render::FrameRoad road{renderer.device, *renderer.health, renderer.pipelines, renderer.number};
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(64, 36, 30, "Empty");
        const Uuid camera = add_source(state, "Camera", "tandra.camera");
        auto projectors = std::make_shared<ProjectorRegistry>();
        const uint32_t id = projectors->open(ProjectorKind::source, camera, nullptr, nullptr);
        if (c.width != 0) {
            ASSERT_TRUE(projectors->resize(id, c.width, c.height));
        }
        std::vector<std::pair<Uuid, int64_t>> noted;
        clock::ProjectedSourceFacts facts;
        // The camera has no picture yet: nothing is drawn.
        facts.picture_size = [](const Uuid&) {
            return std::optional<std::pair<uint32_t, uint32_t>>{};
        };
        facts.note_viewed = [&](const Uuid& source, int64_t unix_ms) {
            noted.emplace_back(source, unix_ms);
        };
        render::FramePhases phases;
        clock::ProjectorPictures pictures(road, phases, projectors, std::move(facts));
        EXPECT_EQ(pictures.draw_sources(state, 1'700'000'000'123, std::nullopt), std::nullopt);
        const std::vector<std::pair<Uuid, int64_t>> wanted =
            c.noted ? std::vector{std::pair{camera, int64_t{1'700'000'000'123}}}
                    : std::vector<std::pair<Uuid, int64_t>>{};
        EXPECT_EQ(noted, wanted);
    }
}

}  // namespace
}  // namespace tandra
