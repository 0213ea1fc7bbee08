// What hides a camera: any layer drawn above it whose picture is opaque (a still or live picture
// the renderer found opaque, a plain colour at full opacity), never one that lets some of what is
// under it through, and such a layer is never listed as a capture itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/sources/capture_layers/scene_capture_shots.h"
#include "render/sources/capture_layers/tests/capture_scenes.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;
using render::testing::ClipScenes;
using render::testing::every_sample;
using render::testing::left_half;

TEST(CaptureCovers, ACameraUnderAnOpaqueLayerIsHiddenAndUnderAnyOtherItShows) {
    struct Row {
        const char* name;
        const char* cover_type;
        uint32_t alpha;  // how its picture is stored: 2 opaque, 1 premultiplied, 0 straight
        float opacity;
        bool filtered;
        bool hidden;
    };
    const Row rows[] = {
        {"a plain colour", "tandra.color", 1, 1, false, true},
        {"a plain colour at 0.99", "tandra.color", 1, 0.99f, false, false},
        {"a colour with a filter", "tandra.color", 1, 1, true, false},
        {"an opaque still", "tandra.image", 2, 1, false, true},
        {"a still with clear parts", "tandra.image", 1, 1, false, false},
        {"a text", "tandra.text", 0, 1, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClipScenes s;
        const Uuid cover = add_source(s.model, "Cover", row.cover_type);
        if (row.filtered) {
            add_filter(s.model, cover, "Filter");
        }
        s.add(s.scene, s.groups.top, item_contents::Source{s.camera}, 0, 1, false, 1, true, 2);
        s.add(s.scene, s.groups.top, item_contents::Source{cover}, 0, 2, false, row.opacity, true,
              row.alpha);
        const std::vector<Uuid> showing = capture_sources_showing(s.captures());
        EXPECT_EQ(showing, row.hidden ? std::vector<Uuid>{} : std::vector<Uuid>{s.camera});
    }
}

}  // namespace
}  // namespace tandra::render
