// Which captures a scene shows, and the screenshots of them: a capture hidden behind an opaque
// layer does not count, one seen twice counts once, the order runs across the canvas, and a
// scene with none says so by its name.

#include "render/sources/capture_layers/scene_capture_shots.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "render/card/renderer/render_error.h"

namespace tandra::render {
namespace {

CaptureLayer layer(const Uuid& source, double x0, double y0, double x1, double y1,
                   bool covers = true) {
    CaptureLayer l;
    l.source_id = source;
    l.corners = {CanvasPoint{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    l.covers = covers;
    return l;
}

TEST(SceneCaptureShots, OnlyCapturesThatShowCountEachOnceAcrossTheCanvas) {
    const Uuid left{{1}}, right{{2}}, hidden{{3}}, cover{{4}}, half_hidden{{5}};
    const std::vector<CaptureLayer> layers = {
        layer(right, 1.0, 0, 1.5, 0.5),
        layer(hidden, 0, 0.5, 0.5, 1),
        layer(left, 0, 0, 0.5, 0.5),
        layer(right, 1.2, 0.1, 1.3, 0.2),  // the same camera a second time
        layer(half_hidden, 0.5, 0.5, 1.0, 1),
        // Drawn above: hides all of one capture and half of another.
        layer(cover, 0, 0.5, 0.75, 1),
    };
    // By the centres of what shows: 0.25, 0.375 (the cover), 0.875 (the half it leaves), 1.25.
    EXPECT_EQ(capture_sources_showing(layers),
              (std::vector<Uuid>{left, cover, half_hidden, right}));
}

TEST(SceneCaptureShots, AScreenshotPerCaptureOrTheReasonThereIsNone) {
    const Uuid scene{{10}}, program{{11}}, camera{{1}}, screen{{2}};
    std::map<Uuid, std::vector<Uuid>> showing = {{scene, {camera, screen}}, {program, {}}};
    std::vector<Uuid> shot;
    bool fail_second = false;
    SceneCaptureShotPorts ports;
    ports.scene_name = [&](const Uuid& id) -> std::optional<std::string> {
        if (id == scene)
            return "Interview";
        if (id == program)
            return "";
        return std::nullopt;
    };
    ports.captures_showing = [&](const Uuid& id) { return showing[id]; };
    ports.shoot = [&](const Uuid& source) -> RenderResult<Screenshot> {
        shot.push_back(source);
        if (fail_second && shot.size() == 2) {
            return render_failure(RenderError::Kind::Readback, "too many frames in flight");
        }
        return Screenshot{{}, static_cast<uint32_t>(shot.size()), 1};
    };
    struct Row {
        const char* name;
        std::optional<Uuid> asked;
        bool fail_second;
        std::optional<std::string> error;
        size_t shots;
    };
    const Row rows[] = {
        {"two captures", scene, false, std::nullopt, 2},
        {"the program's, with no capture", std::nullopt, false, "no capture is showing in ", 0},
        {"a scene the collection lacks", Uuid{{12}}, false,
         "readback: that scene isn't in the collection", 0},
        {"the second screenshot fails", scene, true, "readback: too many frames in flight", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        shot.clear();
        fail_second = row.fail_second;
        const auto shots = screenshot_scene_captures(row.asked, program, ports);
        if (row.error) {
            ASSERT_FALSE(shots.has_value());
            EXPECT_EQ(render_error_text(shots.error()), *row.error);
        } else {
            ASSERT_TRUE(shots.has_value());
            EXPECT_EQ(shots->size(), row.shots);
            EXPECT_EQ(shot, (std::vector<Uuid>{camera, screen}));
        }
    }
}

}  // namespace
}  // namespace tandra::render
