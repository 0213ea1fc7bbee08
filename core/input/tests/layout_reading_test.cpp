#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "input/json_layout.h"
#include "input/key_codes.h"
#include "input/layout_inputs.h"
#include "json/write.h"

namespace tandra::input {
namespace {

TEST(KeyCodes, LegacyCodesTranslateThroughTheWholeTable) {
    const std::vector<std::pair<uint16_t, std::optional<uint16_t>>> cases = {
        {0x001E, 48},  {0x0E1C, 129}, {0xE048, 107},          {0xE06D, 166},
        {0x007D, 209}, {0x0001, 1},   {0x0E48, std::nullopt}, {0x0000, std::nullopt}};
    for (const auto& [legacy, key] : cases) {
        EXPECT_EQ(key_from_legacy(legacy), key) << std::hex << legacy;
    }
}

TEST(KeyCodes, AnExtendedScanCodeTakesTheShortFormOnlyWhenTheTableKnowsIt) {
    EXPECT_EQ(legacy_key_from_scan(0x1C, true), 0x0E1C);
    EXPECT_EQ(legacy_key_from_scan(0x4B, true), 0xE04B);
    EXPECT_EQ(legacy_key_from_scan(0x4B, false), 0x004B);
    EXPECT_EQ(legacy_key_from_scan(0x11D, true), 0x0E1D);  // only the low byte counts
}

// One entry inside an otherwise empty layout of a given version.
std::string one_entry(const std::string& entry, const std::string& version = "508") {
    return R"({"version": )" + version + R"(, "elements": [)" + entry + "]}";
}

constexpr const char* pos_map = R"("pos": [1, 2], "mapping": [0, 0, 10, 10])";

TEST(JsonLayout, EachEntryIsReadOrLeftOutAndCounted) {
    struct Case {
        std::string entry;
        std::string version;
        bool kept;
        ElementKind kind;
        uint8_t detail;
        uint16_t code;
    };
    const std::string pm = pos_map;
    const std::vector<Case> cases = {
        {R"({"type": 0, )" + pm + "}", "508", true, ElementKind::Picture, 0, 0},
        {R"({"type": "5", "side": 1, )" + pm + "}", "508", true, ElementKind::PadStick, 1, 0},
        {R"({"type": 1, "code": 30, )" + pm + "}", "507", true, ElementKind::Key, 0, 48},
        {R"({"type": 1, "code": 30, )" + pm + "}", "508", true, ElementKind::Key, 0, 30},
        {R"({"type": 1, "code": 30, )" + pm + "}", "0", true, ElementKind::Key, 0, 48},
        {R"({"type": 1, "code": 9999, )" + pm + "}", "1", true, ElementKind::Key, 0, 9999},
        {R"({"type": 1, "code": "0x41", )" + pm + "}", "508", false, {}, 0, 0},
        {R"({"type": 1, "code": 65536, )" + pm + "}", "508", false, {}, 0, 0},
        {R"({"type": 1, )" + pm + "}", "508", false, {}, 0, 0},
        {R"({"type": 2, "code": 60424, )" + pm + "}", "508", true, ElementKind::PadButton, 5, 0},
        {R"({"type": 2, "code": 14, )" + pm + "}", "508", true, ElementKind::PadButton, 14, 0},
        {R"({"type": 2, "code": 15, )" + pm + "}", "508", false, {}, 0, 0},
        {R"({"type": 3, "code": 0, )" + pm + "}", "508", false, {}, 0, 0},
        {R"({"type": 3, "code": 6, )" + pm + "}", "508", false, {}, 0, 0},
        {R"({"type": 3, "code": 5, )" + pm + "}", "508", true, ElementKind::MouseButton, 5, 0},
        {R"({"type": 6, "direction": 0, )" + pm + "}", "508", true, ElementKind::PadTrigger, 4, 0},
        {R"({"type": 6, "direction": 7, )" + pm + "}", "508", true, ElementKind::PadTrigger, 4, 0},
        {R"({"type": 6, "direction": 2.9, "side": 1, "trigger_mode": 2, )" + pm + "}", "508", true,
         ElementKind::PadTrigger, 1, 0x101},
        {R"({"type": 9, "mouse_type": 1, )" + pm + "}", "508", true, ElementKind::MouseMove, 1, 0},
        {R"({"type": 10, )" + pm + "}", "508", false, {}, 0, 0},
        {R"({"type": -1, )" + pm + "}", "508", false, {}, 0, 0},
        {R"({"type": 0, "pos": [3], "mapping": [0, 0, 1, 1]})", "508", false, {}, 0, 0},
        {R"({"type": 0, "pos": [3, 4], "mapping": [0, 0, 1]})", "508", false, {}, 0, 0},
        {R"({"type": 0, "pos": [3, "x"], "mapping": [0, 0, 1, 1]})", "508", false, {}, 0, 0},
        {"12", "508", false, {}, 0, 0},
        {R"("text")", "508", false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry + " version " + c.version);
        const auto layout = read_json_layout(one_entry(c.entry, c.version));
        ASSERT_TRUE(layout) << layout.error();
        ASSERT_EQ(layout->elements.size(), c.kept ? 1u : 0u);
        EXPECT_EQ(layout->skipped, c.kept ? 0u : 1u);
        if (c.kept) {
            EXPECT_EQ(layout->elements[0].kind, c.kind);
            EXPECT_EQ(layout->elements[0].detail, c.detail);
            EXPECT_EQ(layout->elements[0].code, c.code);
        }
    }
}

TEST(JsonLayout, NumbersMayBeTextsOrTruthValuesAndExtraItemsAreIgnored) {
    const auto layout = read_json_layout(
        R"({"elements": [{"type": 5, "pos": ["12", " 7 "], "mapping": [1, 2, 3, 4, 5],
            "stick_radius": "+2.5", "id": 5},
           {"type": 0, "pos": [true, false], "mapping": ["1e1", "-inf", 0, 0], "id": "logo"}]})");
    ASSERT_TRUE(layout) << layout.error();
    ASSERT_EQ(layout->elements.size(), 2u);
    const OverlayElement& stick = layout->elements[0];
    EXPECT_EQ(std::vector<float>({stick.x, stick.y, stick.u, stick.v, stick.w, stick.h}),
              std::vector<float>({12, 7, 1, 2, 3, 4}));
    EXPECT_EQ(stick.radius, 2.5f);
    EXPECT_EQ(stick.id, "");  // not a text
    const OverlayElement& logo = layout->elements[1];
    EXPECT_EQ(logo.x, 1.0f);
    EXPECT_EQ(logo.y, 0.0f);
    EXPECT_EQ(logo.u, 10.0f);
    EXPECT_TRUE(std::isinf(logo.v));
    EXPECT_EQ(logo.id, "logo");
}

TEST(JsonLayout, ElementsAreOrderedByLevelKeepingTheFileOrderWithinALevel) {
    const auto layout = read_json_layout(R"({"elements": [
        {"id": "a", "type": 0, "pos": [0, 0], "mapping": [0, 0, 1, 1], "z_level": 2},
        {"id": "b", "type": 0, "pos": [0, 0], "mapping": [0, 0, 1, 1]},
        {"id": "c", "type": 0, "pos": [0, 0], "mapping": [0, 0, 1, 1], "z_level": -1},
        {"id": "d", "type": 0, "pos": [0, 0], "mapping": [0, 0, 1, 1], "z_level": "2"}]})");
    ASSERT_TRUE(layout) << layout.error();
    std::string order;
    for (const OverlayElement& e : layout->elements) {
        order += e.id;
    }
    EXPECT_EQ(order, "cbad");
}

TEST(JsonLayout, TheSizeIsTheGivenOneOrTheElementsFarthestEdge) {
    struct Case {
        std::string members;
        uint32_t width, height;
    };
    const std::string element =
        R"("elements": [{"type": 0, "pos": [90, 5.5], "mapping": [0, 0, 9.2, 10]}])";
    const std::vector<Case> cases = {
        {element, 100, 16},
        {R"("overlay_width": 1919.5, "overlay_height": 0.5, )" + element, 1920, 16},
        {R"("overlay_width": 1e12, "overlay_height": "300", )" + element, 4294967295u, 300},
        {R"("elements": [])", 1, 1},
        {R"("elements": [{"type": 0, "pos": [-50, -50], "mapping": [0, 0, 10, 10]}])", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        const auto layout = read_json_layout("{" + c.members + "}");
        ASSERT_TRUE(layout) << layout.error();
        EXPECT_EQ(layout->width, c.width);
        EXPECT_EQ(layout->height, c.height);
    }
}

TEST(JsonLayout, OnlyATextThatIsNotJsonOrHasNoElementsArrayFails) {
    for (const char* text : {"[]", "{}", R"({"elements": {}})", R"({"elements": null})"}) {
        EXPECT_EQ(read_json_layout(text).error(), "This layout has no elements") << text;
    }
    const auto broken = read_json_layout("{\n  \"elements\": [,]\n}");
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().starts_with("This isn't an input overlay layout ("))
        << broken.error();
    EXPECT_TRUE(broken.error().ends_with("line 2 column 16)")) << broken.error();
    EXPECT_FALSE(read_json_layout(R"({"elements": []} x)"));
}

TEST(LayoutInputs, TheInterestAndSummaryFollowTheElementKinds) {
    const auto layout = parse_overlay_layout(R"(

        {"version": 508, "elements": [
        {"type": 1, "code": 48, "pos": [0, 0], "mapping": [0, 0, 10, 10]},
        {"type": 1, "code": 48, "pos": [10, 0], "mapping": [0, 0, 10, 10]},
        {"type": 1, "code": 49, "pos": [20, 0], "mapping": [0, 0, 10, 10]},
        {"type": 4, "pos": [30, 0], "mapping": [0, 0, 10, 10]},
        {"type": 99, "pos": [0, 0], "mapping": [0, 0, 1, 1]}]})");
    ASSERT_TRUE(layout) << layout.error();
    const InputInterest interest = layout_input_interest(*layout);
    EXPECT_EQ(interest.keys, (std::set<uint16_t>{48, 49}));
    EXPECT_TRUE(interest.mouse);
    EXPECT_FALSE(interest.pads);
    EXPECT_EQ(json::to_compact_text(layout_summary_json(*layout)),
              R"({"elements":4,"gamepad":false,"height":10,"keys":2,"mouse":true,"skipped":1,)"
              R"("width":40})");

    const auto pictures = parse_overlay_layout(
        R"({"elements": [{"type": 0, "pos": [0, 0], "mapping": [0, 0, 1, 1]}]})");
    ASSERT_TRUE(pictures);
    EXPECT_TRUE(layout_input_interest(*pictures).empty());
    const auto pad = parse_overlay_layout(
        R"({"elements": [{"type": 8, "pos": [0, 0], "mapping": [0, 0, 1, 1]}]})");
    ASSERT_TRUE(pad);
    EXPECT_EQ(layout_input_interest(*pad), (InputInterest{{}, false, true}));
}

TEST(LayoutInputs, TextsThatDoNotOpenWithABraceAreReadAsKeyValueLines) {
    EXPECT_EQ(parse_overlay_layout("   \n").error(), "This isn't an input overlay layout");
    EXPECT_EQ(parse_overlay_layout("").error(), "This isn't an input overlay layout");
    // A byte-order mark is no white space: the key-value reader finds no pair in it.
    EXPECT_EQ(parse_overlay_layout("\xEF\xBB\xBF{\"elements\": []}").error(),
              "This isn't an input overlay layout");
    const auto pad = parse_overlay_layout("layout_type=3\npad_w=10\npad_h=20\n");
    ASSERT_TRUE(pad) << pad.error();
    EXPECT_EQ(layout_input_interest(*pad), (InputInterest{{}, false, true}));
}

}  // namespace
}  // namespace tandra::input
