#include <gtest/gtest.h>

#include <array>
#include <numbers>
#include <string>
#include <vector>

#include "render/generated/overlay_quads/overlay_quads.h"

namespace tandra::render {
namespace {

using input::ElementKind;
using input::InputSnapshot;
using input::OverlayElement;
using input::PadState;

// An element at (100, 50) cut at (10, 20) with a 30 x 40 picture: its pressed picture starts at
// v = 63, the next one to the right at u = 43.
OverlayElement element(ElementKind kind, uint8_t detail = 0, uint16_t code = 0, float radius = 0) {
    OverlayElement e;
    e.kind = kind;
    e.detail = detail;
    e.code = code;
    e.radius = radius;
    e.x = 100;
    e.y = 50;
    e.u = 10;
    e.v = 20;
    e.w = 30;
    e.h = 40;
    return e;
}

std::array<float, 9> values(const OverlayQuad& q) {
    return {q.x, q.y, q.width, q.height, q.cut_x, q.cut_y, q.cut_width, q.cut_height, q.rotation};
}

PadState pad(std::string id, uint8_t player, uint32_t buttons = 0) {
    PadState p;
    p.id = std::move(id);
    p.player = player;
    p.buttons = buttons;
    return p;
}

std::vector<std::array<float, 2>> cuts(const std::vector<OverlayQuad>& quads) {
    std::vector<std::array<float, 2>> out;
    for (const OverlayQuad& q : quads)
        out.push_back({q.cut_x, q.cut_y});
    return out;
}

constexpr std::array<float, 2> rest{10, 20};
constexpr std::array<float, 2> pressed{10, 63};
constexpr std::array<float, 2> right(float steps) {
    return {10 + steps * 33, 20};
}

struct CutCase {
    std::string name;
    OverlayElement element;
    InputSnapshot snapshot;
    std::vector<std::array<float, 2>> expected;
};

InputSnapshot keys(std::set<uint16_t> held) {
    InputSnapshot s;
    s.keys = std::move(held);
    return s;
}
InputSnapshot mouse(uint8_t buttons, int8_t wheel) {
    InputSnapshot s;
    s.buttons = buttons;
    s.wheel = wheel;
    return s;
}
InputSnapshot pads(std::vector<PadState> list) {
    InputSnapshot s;
    s.pads = std::move(list);
    return s;
}

// Which picture of its row or column each element shows for the input.
TEST(OverlayQuads, ElementsShowThePictureOfTheirInput) {
    constexpr uint32_t up = 1u << 11, down = 1u << 12, left = 1u << 13, right_bit = 1u << 14;
    const std::vector<CutCase> cases{
        {"picture", element(ElementKind::Picture), keys({7}), {rest}},
        {"key held", element(ElementKind::Key, 0, 7), keys({3, 7}), {pressed}},
        {"other key held", element(ElementKind::Key, 0, 7), keys({8}), {rest}},
        {"left button", element(ElementKind::MouseButton, 1), mouse(0b1, 0), {pressed}},
        {"button 0 never", element(ElementKind::MouseButton, 0), mouse(0xFF, 0), {rest}},
        {"button 9 never", element(ElementKind::MouseButton, 9), mouse(0xFF, 0), {rest}},
        {"button 8", element(ElementKind::MouseButton, 8), mouse(0x80, 0), {pressed}},
        {"wheel at rest", element(ElementKind::MouseWheel), mouse(0, 0), {rest}},
        {"wheel, middle and turned",
         element(ElementKind::MouseWheel),
         mouse(0b100, 1),
         {rest, right(1), right(2)}},
        {"wheel turned back", element(ElementKind::MouseWheel), mouse(0, -1), {rest, right(3)}},
        {"wheel selector 0", element(ElementKind::WheelDirection, 0), mouse(0, 1), {pressed}},
        {"wheel selector 0, back", element(ElementKind::WheelDirection, 0), mouse(0, -1), {rest}},
        {"wheel selector 1", element(ElementKind::WheelDirection, 1), mouse(0, -1), {pressed}},
        {"pad button without pad", element(ElementKind::PadButton, 2), pads({}), {rest}},
        {"pad button", element(ElementKind::PadButton, 2), pads({pad("a", 0, 0b100)}), {pressed}},
        {"pad button bit modulo 32",
         element(ElementKind::PadButton, 34),
         pads({pad("a", 0, 0b100)}),
         {pressed}},
        {"player without pad", element(ElementKind::PadPlayer), pads({}), {rest}},
        {"player slot 3 with guide",
         element(ElementKind::PadPlayer),
         pads({pad("a", 3, 1u << 5)}),
         {right(4), right(3)}},
        {"player slot 7 shows 3", element(ElementKind::PadPlayer), pads({pad("a", 7)}), {right(3)}},
        {"d-pad without pad", element(ElementKind::PadDirection), pads({}), {right(0)}},
        {"d-pad up and down",
         element(ElementKind::PadDirection),
         pads({pad("a", 0, up | down)}),
         {right(3)}},
        {"d-pad left and right",
         element(ElementKind::PadDirection),
         pads({pad("a", 0, left | right_bit)}),
         {right(1)}},
        {"d-pad up, left, right",
         element(ElementKind::PadDirection),
         pads({pad("a", 0, up | left | right_bit)}),
         {right(5)}},
        {"d-pad right and down",
         element(ElementKind::PadDirection),
         pads({pad("a", 0, right_bit | down)}),
         {right(8)}},
    };
    for (const CutCase& c : cases) {
        const std::vector<OverlayElement> layout{c.element};
        EXPECT_EQ(cuts(build_overlay_quads(layout, c.snapshot, {})), c.expected) << c.name;
    }
}

TEST(OverlayQuads, EmptyLayoutGivesNoQuadsAndQuadsKeepElementOrder) {
    EXPECT_TRUE(build_overlay_quads({}, keys({1}), {}).empty());
    OverlayElement first = element(ElementKind::Key, 0, 1);
    OverlayElement second = element(ElementKind::Picture);
    second.x = 7;
    const std::vector<OverlayElement> layout{first, second};
    const auto quads = build_overlay_quads(layout, keys({1}), {});
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(values(quads[0]), (std::array<float, 9>{100, 50, 30, 40, 10, 63, 30, 40, 0}));
    EXPECT_EQ(quads[1].x, 7);
}

// The named pad when connected, else the lowest slot; the choice moves the stick it shows.
TEST(OverlayQuads, ThePadShownIsTheNamedOneElseTheLowestSlot) {
    PadState slot2 = pad("two", 2);
    slot2.left_x = 1;
    PadState slot1 = pad("one", 1);
    slot1.left_x = -0.5f;
    slot1.buttons = 1u << 7;  // left stick pressed
    const std::vector<OverlayElement> layout{element(ElementKind::PadStick, 0, 0, 10)};
    struct Case {
        std::string gamepad;
        float x;
        float cut_y;
    };
    for (const Case& c : {Case{"", 95, 63}, Case{"missing", 95, 63}, Case{"two", 110, 20}}) {
        InputOverlaySettings settings;
        settings.gamepad = c.gamepad;
        const auto quads = build_overlay_quads(layout, pads({slot2, slot1}), settings);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].x, c.x) << c.gamepad;
        EXPECT_EQ(quads[0].cut_y, c.cut_y) << c.gamepad;
    }
    PadState wild = pad("w", 0);
    wild.right_y = 5;  // beyond the stick's travel
    const std::vector<OverlayElement> right_stick{element(ElementKind::PadStick, 1, 0, 10)};
    EXPECT_EQ(build_overlay_quads(right_stick, pads({wild}), {})[0].y, 60);
    EXPECT_EQ(build_overlay_quads(right_stick, pads({}), {})[0].y, 50);
}

TEST(OverlayQuads, TriggersPressAsButtonsOrFillFromTheirEdge) {
    PadState p = pad("a", 0);
    p.left_trigger = 0.5f;
    p.right_trigger = 0.25f;
    struct Case {
        std::string name;
        uint8_t direction;
        uint16_t code;
        std::vector<std::array<float, 9>> expected;
    };
    const std::vector<Case> cases{
        {"button at exactly half", 0, 0x100, {{100, 50, 30, 40, 10, 63, 30, 40, 0}}},
        {"button below half", 0, 0x101, {{100, 50, 30, 40, 10, 20, 30, 40, 0}}},
        {"fill up",
         0,
         1,
         {{100, 50, 30, 40, 10, 20, 30, 40, 0}, {100, 80, 30, 10, 10, 93, 30, 10, 0}}},
        {"fill down",
         1,
         1,
         {{100, 50, 30, 40, 10, 20, 30, 40, 0}, {100, 50, 30, 10, 10, 63, 30, 10, 0}}},
        {"fill left",
         2,
         0,
         {{100, 50, 30, 40, 10, 20, 30, 40, 0}, {115, 50, 15, 40, 25, 63, 15, 40, 0}}},
        {"fill right",
         3,
         0,
         {{100, 50, 30, 40, 10, 20, 30, 40, 0}, {100, 50, 15, 40, 10, 63, 15, 40, 0}}},
        {"no fill", 4, 0, {{100, 50, 30, 40, 10, 20, 30, 40, 0}}},
    };
    for (const Case& c : cases) {
        const std::vector<OverlayElement> layout{
            element(ElementKind::PadTrigger, c.direction, c.code)};
        std::vector<std::array<float, 9>> got;
        for (const OverlayQuad& q : build_overlay_quads(layout, pads({p}), {}))
            got.push_back(values(q));
        EXPECT_EQ(got, c.expected) << c.name;
    }
    const std::vector<OverlayElement> fill{element(ElementKind::PadTrigger, 1, 0)};
    EXPECT_EQ(build_overlay_quads(fill, pads({}), {}).size(), 1u);  // no pad: empty
    // Fully pressed: the whole pressed picture over the base, from any edge.
    PadState full = pad("a", 0);
    full.left_trigger = 1;
    for (uint8_t direction = 0; direction < 4; ++direction) {
        const std::vector<OverlayElement> one{element(ElementKind::PadTrigger, direction, 0)};
        const auto quads = build_overlay_quads(one, pads({full}), {});
        ASSERT_EQ(quads.size(), 2u) << int(direction);
        EXPECT_EQ(values(quads[1]), (std::array<float, 9>{100, 50, 30, 40, 10, 63, 30, 40, 0}))
            << int(direction);
    }
}

TEST(OverlayQuads, TheMouseDotMovesPastTheDeadZoneAndTheArrowTurns) {
    InputOverlaySettings settings;
    settings.mouse_sensitivity = 0.5f;  // acts as 1
    settings.mouse_dead_zone = 2;
    InputSnapshot moved;
    moved.motion = {2, 1.5f};  // x exactly at the dead zone moves, y below it rests
    const std::vector<OverlayElement> dot{element(ElementKind::MouseMove, 0, 0, 10)};
    const auto quads = build_overlay_quads(dot, moved, settings);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].x, 110);  // 2 / 1 clamped to 1
    EXPECT_EQ(quads[0].y, 50);

    const std::vector<OverlayElement> arrow{element(ElementKind::MouseMove, 1)};
    EXPECT_EQ(build_overlay_quads(arrow, moved, settings)[0].rotation, 0);
    moved.last_direction = std::pair<float, float>{1, 0};
    const OverlayQuad turned = build_overlay_quads(arrow, moved, settings)[0];
    EXPECT_FLOAT_EQ(turned.rotation, std::numbers::pi_v<float> / 2);
    EXPECT_EQ(turned.x, 100);  // the arrow stays where it is
}

}  // namespace
}  // namespace tandra::render
