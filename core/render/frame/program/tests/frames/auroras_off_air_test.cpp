// An aurora that the program does not show but a studio-mode preview does keeps moving while the
// preview is drawn; nobody looking at it would leave it standing still.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <set>
#include <string_view>

#include "render/frame/program/tests/frames/program_frames.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using frame_testing::Frame;

constexpr uint32_t width = 160, height = 90;

TEST(AurorasOffAir, AnAuroraShownOnlyInTheStudioPreviewMoves) {
    ModelState state = new_collection(width, height, 30, "Program");
    const Uuid preview = add_scene(state, "Preview");
    const Uuid aurora = add_source(state, "Aurora", "tandra.aurora");
    set_source_property(state, aurora, "palette", Value(PropertyText{"#ff0000,#0000ff"}));
    set_source_property(state, aurora, "intensity", Value(1.0));
    set_source_property(state, aurora, "drift", Value(1.0));
    set_source_property(state, aurora, "ease", Value(0.1));
    add_layer(state, preview, item_contents::Source{aurora});
    state.preview = preview;

    // Its colours settle within a few frames; only a moving glow keeps giving new pictures.
    constexpr size_t moving = 40;
    std::set<size_t> pictures;
    frame_testing::copied_frame_when(
        state, CopyTarget::Studio, width, height, frame_testing::own_parts(), [&](const Frame& f) {
            const std::string_view bytes(reinterpret_cast<const char*>(f.bgra.data()),
                                         f.bgra.size());
            if (bytes.find_first_not_of('\0') != std::string_view::npos) {
                pictures.insert(std::hash<std::string_view>{}(bytes));
            }
            return pictures.size() >= moving;
        });
    EXPECT_GE(pictures.size(), moving);
}

}  // namespace
}  // namespace tandra
