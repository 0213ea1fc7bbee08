// The size the C interface answers for a text source is the size the renderer draws it at: a
// text in a display font is measured in that face, so its frame holds its letters. The program
// (on this machine's adapter, llvmpipe on the test machines) draws each text as red letters on a
// blue background, which makes the whole picture's extent visible.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "ffi/tandra_core.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "model/state/tests/model_fixtures.h"
#include "render/frame/program/tests/frames/program_frames.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using ffi_testing::take;
using frame_testing::Frame;

constexpr uint32_t canvas_width = 1920;
constexpr uint32_t canvas_height = 1080;
constexpr double font_pixels = 86;

// The pixels a part of the frame covers: [left, right) x [top, bottom); empty when none.
struct Extent {
    uint32_t left = UINT32_MAX;
    uint32_t top = UINT32_MAX;
    uint32_t right = 0;
    uint32_t bottom = 0;
    void add(uint32_t x, uint32_t y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
    }
    bool empty() const { return right <= left; }
    uint32_t width() const { return empty() ? 0 : right - left; }
    uint32_t height() const { return empty() ? 0 : bottom - top; }
};

// One text layer's band of the frame, rows [top, top + 300): the picture (blue or red) and its
// letters (mostly red).
struct Drawn {
    Extent picture;
    Extent letters;
};

Drawn drawn_in(const Frame& frame, uint32_t top) {
    Drawn drawn;
    for (uint32_t y = top; y < std::min(top + 300, frame.height); ++y) {
        for (uint32_t x = 0; x < frame.width; ++x) {
            const auto p = frame.at(x, y);  // blue, green, red, alpha
            if (p[0] > 0 || p[2] > 0) {
                drawn.picture.add(x, y);
            }
            if (p[2] > 128) {
                drawn.letters.add(x, y);
            }
        }
    }
    return drawn;
}

std::optional<std::pair<uint64_t, uint64_t>> answered_size(const Source& source) {
    const auto written = json::to_compact(source);
    EXPECT_TRUE(written);
    if (!written) {
        return std::nullopt;
    }
    const std::string answer = take(core_text_size(written->c_str(), canvas_height));
    const auto value = json::parse_json_value(answer);
    const json::Value* size = value ? value->find("size") : nullptr;
    const json::Array* sides = size ? size->if_array() : nullptr;
    EXPECT_TRUE(sides && sides->size() == 2) << answer;
    if (!sides || sides->size() != 2 || !std::holds_alternative<uint64_t>((*sides)[0].data) ||
        !std::holds_alternative<uint64_t>((*sides)[1].data)) {
        return std::nullopt;
    }
    return std::pair{std::get<uint64_t>((*sides)[0].data), std::get<uint64_t>((*sides)[1].data)};
}

TEST(CTextSize, EachFaceIsMeasuredAsTheRendererDrawsIt) {
    const char* const families[] = {"Press Start 2P", "Bangers", "Inter"};
    ModelState state = new_collection(canvas_width, canvas_height, 30, "Scene");
    const Uuid scene = state.program.begin()->second;
    std::vector<Uuid> sources;
    std::vector<uint32_t> tops;
    for (size_t i = 0; i < std::size(families); ++i) {
        const Uuid source = add_source(state, families[i], "tandra.text");
        set_source_property(state, source, "text", Value(PropertyText{"Your text"}));
        set_source_property(state, source, "font_family", Value(PropertyText{families[i]}));
        set_source_property(state, source, "size", Value(font_pixels / canvas_height));
        set_source_property(state, source, "weight", Value(700.0));
        set_source_property(state, source, "color", Value(Rgba{1, 0, 0, 1}));
        set_source_property(state, source, "background", Value(Rgba{0, 0, 1, 1}));
        const Uuid layer = add_layer(state, scene, item_contents::Source{source});
        // Each in a band of its own, 320 pixels apart, 100 from the left edge.
        const uint32_t top = 40 + 320 * static_cast<uint32_t>(i);
        change_layer(state, scene, layer, [&](Item& item) {
            Transform at;
            at.pos = {100.0 / canvas_height, double(top) / canvas_height};
            item.placement = Free{at};
        });
        sources.push_back(source);
        tops.push_back(top);
    }
    const Frame frame = frame_testing::program_frame_when(
        state, canvas_width, canvas_height, frame_testing::own_parts(), [&](const Frame& drawn) {
            return std::ranges::all_of(
                tops, [&](uint32_t top) { return !drawn_in(drawn, top).letters.empty(); });
        });
    std::set<uint64_t> widths;
    for (size_t i = 0; i < std::size(families); ++i) {
        SCOPED_TRACE(families[i]);
        const auto size = answered_size(**state.sources.find(sources[i]));
        ASSERT_TRUE(size);
        const auto [width, height] = *size;
        const Drawn drawn = drawn_in(frame, tops[i]);
        ASSERT_FALSE(drawn.letters.empty()) << "nothing drawn";
        // The frame the front end draws is the picture the renderer draws.
        EXPECT_NEAR(drawn.picture.left, 100, 1);
        EXPECT_NEAR(drawn.picture.top, tops[i], 1);
        EXPECT_NEAR(drawn.picture.width(), width, 2);
        EXPECT_NEAR(drawn.picture.height(), height, 2);
        // Its letters lie inside it and span its width but for their side bearings (a pixel
        // face's are a font pixel each, an eighth of the size).
        EXPECT_GE(drawn.letters.left, drawn.picture.left);
        EXPECT_LE(drawn.letters.right, drawn.picture.right);
        EXPECT_GE(drawn.letters.width() + 0.3 * font_pixels, width)
            << drawn.letters.left << ".." << drawn.letters.right;
        widths.insert(width);
    }
    EXPECT_EQ(widths.size(), std::size(families));
}

}  // namespace
}  // namespace tandra
