// A layer at a moment: its geometry while a move runs, whether and how far it is drawn while a
// show or hide runs, and which reveal is in play.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "model/state/item_at_moment.h"

namespace tandra {
namespace {

constexpr int64_t start = 1'700'000'000'000;  // a wall-clock time, in milliseconds

Reveal reveal(bool showing, uint32_t duration_ms, uint32_t delay_ms, int64_t started_ms = start) {
    LayerTransition t;
    t.effect = LayerEffect::fade;
    t.ease = LayerEase::linear;
    t.duration_ms = duration_ms;
    t.delay_ms = delay_ms;
    return Reveal{showing, started_ms, t};
}

Item item(bool visible, std::optional<Reveal> running) {
    Item i;
    i.visible = visible;
    i.reveal = std::move(running);
    return i;
}

TEST(LayerDrawnAt, DelaysHoldAShowBackAndAHideKeepsTheLayerUntilItEnds) {
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    struct Case {
        const char* name;
        Item item;
        int64_t now_ms;
        std::optional<double> drawn;
        bool running;
    };
    // A show or hide of 1000 ms after a 200 ms delay: it plays from start + 200 to start + 1200.
    const std::vector<Case> cases = {
        {"visible, no reveal", item(true, std::nullopt), start, 1.0, false},
        {"hidden, no reveal", item(false, std::nullopt), start, std::nullopt, false},
        {"show in its delay", item(true, reveal(true, 1000, 200)), start + 199, std::nullopt,
         false},
        {"show begins", item(true, reveal(true, 1000, 200)), start + 200, 0.0, true},
        {"show halfway", item(true, reveal(true, 1000, 200)), start + 700, 0.5, true},
        {"show ended", item(true, reveal(true, 1000, 200)), start + 1200, 1.0, false},
        {"visible with a left-over hide", item(true, reveal(false, 1000, 200)), start + 700, 1.0,
         false},
        {"hide in its delay", item(false, reveal(false, 1000, 200)), start + 100, 1.0, false},
        {"hide a quarter in", item(false, reveal(false, 1000, 200)), start + 450, 0.75, true},
        {"hide ended", item(false, reveal(false, 1000, 200)), start + 1200, std::nullopt, false},
        {"hidden with a left-over show", item(false, reveal(true, 1000, 200)), start + 700,
         std::nullopt, false},
        {"show of no duration", item(true, reveal(true, 0, 200)), start + 200, 1.0, false},
        // A start near the end of time must not wrap round to the past.
        {"show starting at the end of time", item(true, reveal(true, 1000, 200, max - 100)),
         max - 50, std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layer_drawn_at(c.item, c.now_ms), c.drawn) << c.name;
        EXPECT_EQ(running_reveal(c.item, c.now_ms),
                  c.running ? c.item.reveal : std::optional<Reveal>())
            << c.name;
    }
}

TEST(ItemGeometryAt, AMoveGlidesTowardsTheSettledGeometryAndThenIsGone) {
    Item moving;
    Transform to;
    to.pos = {100, 40};
    moving.placement = Free{to};
    moving.crop = {10, 0, 0, 0};
    moving.motion = Motion{Free{Transform{}},
                           CropPx{0, 0, 0, 0},
                           std::nullopt,
                           start,
                           1000,
                           Easing{Curve::linear, EaseMode::in}};

    const ItemGeometry half = item_geometry_at(moving, start + 500);
    EXPECT_EQ(std::get<Free>(half.placement).transform.pos, (std::pair<double, double>{50, 20}));
    EXPECT_EQ(half.crop, (CropPx{5, 0, 0, 0}));
    EXPECT_EQ(item_geometry_at(moving, start + 1000),
              (ItemGeometry{moving.placement, moving.crop}));

    Item still = moving;
    still.motion.reset();
    EXPECT_EQ(item_geometry_at(still, start + 500), (ItemGeometry{still.placement, still.crop}));
}

}  // namespace
}  // namespace tandra
