// Values in the middle of a timed change: a filter property's fade, and a layer's glide of
// placement, crop and opacity, each worked out from the time asked about.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <variant>

#include "model/records/sources/fade.h"
#include "model/records/layers/item_motion.h"
#include "model/records/values/timed_change.h"

namespace tandra {
namespace {

constexpr Easing linear{Curve::linear, EaseMode::in};
constexpr int64_t start = 1'700'000'000'000;  // a wall-clock time, in milliseconds

TEST(TimedChange, RunsFromItsStartUntilItsEnd) {
    EXPECT_EQ(eased_progress_at(start, 1000, linear, start), 0.0);
    EXPECT_EQ(eased_progress_at(start, 1000, linear, start + 250), 0.25);
    EXPECT_EQ(eased_progress_at(start, 1000, linear, start + 999), 0.999);
    // Before the start it has not moved yet; at its end it is over.
    EXPECT_EQ(eased_progress_at(start, 1000, linear, start - 5000), 0.0);
    EXPECT_EQ(eased_progress_at(start, 1000, linear, start + 1000), std::nullopt);
    EXPECT_EQ(eased_progress_at(start, 0, linear, start), std::nullopt);
    EXPECT_EQ(eased_progress_at(start, 1000, {Curve::quadratic, EaseMode::out}, start + 500), 0.75);
}

TEST(TimedChange, TimesAtTheEndsOfTheRangeDoNotOverflow) {
    constexpr int64_t max = std::numeric_limits<int64_t>::max();
    constexpr int64_t min = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(eased_progress_at(max - 10, 1000, linear, min), 0.0);
    EXPECT_EQ(eased_progress_at(min, 1000, linear, max), std::nullopt);
    EXPECT_EQ(eased_progress_at(max - 10, 1000, linear, max - 5), 0.005);
    EXPECT_EQ(eased_progress_at(max - 10, 1000, linear, max), std::nullopt);
}

TEST(Fade, GivesTheInBetweenValueWhileItRuns) {
    const Fade fade{0, start, 1000, linear};
    EXPECT_EQ(fade_value_at(fade, 10, start + 250), 2.5);
    EXPECT_EQ(fade_value_at(fade, 10, start), 0);
    EXPECT_EQ(fade_value_at(fade, 10, start + 1000), 10);
    EXPECT_EQ(fade_value_at(fade, 10, start + 1'000'000), 10);
    EXPECT_EQ(fade_value_at(fade, 10, start - 1), 0);
    // A fade of no duration is no fade.
    EXPECT_EQ(fade_value_at(Fade{0, start, 0, linear}, 10, start), 10);
    // Fading down, eased.
    EXPECT_EQ(fade_value_at(Fade{8, start, 1000, {Curve::cubic, EaseMode::in_out}}, 0, start + 250),
              7.5);
}

Transform transform_at(double x, double rotation) {
    Transform t;
    t.pos = {x, 2 * x};
    t.rotation = rotation;
    return t;
}

const Transform& free_transform(const Placement& p) {
    return std::get<Free>(p).transform;
}

TEST(Motion, CropEdgesGlideAndRoundHalvesAwayFromZero) {
    const Motion motion{FullCanvas{}, {0, 0, 10, 7}, std::nullopt, start, 1000, linear};
    const ItemGeometry half =
        transition_state_at(motion, FullCanvas{}, CropPx{5, 0, 0, 8}, start + 500);
    // 2.5 gives 3, 5.0 stays 5, 7.5 gives 8.
    EXPECT_EQ(half.crop, (CropPx{3, 0, 5, 8}));
    const ItemGeometry done =
        transition_state_at(motion, FullCanvas{}, CropPx{5, 0, 0, 8}, start + 1000);
    EXPECT_EQ(done.crop, (CropPx{5, 0, 0, 8}));
}

TEST(Motion, OvershootingCurvesKeepCropEdgesInRange) {
    constexpr uint32_t most = std::numeric_limits<uint32_t>::max();
    const Easing back{Curve::back, EaseMode::in};
    // A quarter of the way "back" stands below its start: 0 -> 100 would give -6.
    // The same overshoot carries the largest count, running down to 0, above the range.
    const Motion motion{FullCanvas{}, {0, most, 0, 0}, std::nullopt, start, 1000, back};
    const ItemGeometry g =
        transition_state_at(motion, FullCanvas{}, CropPx{100, 0, 0, 0}, start + 250);
    EXPECT_EQ(g.crop, (CropPx{0, most, 0, 0}));
}

TEST(Motion, FreePlacementsGlideEveryNumberOfTheTransform) {
    Transform from = transform_at(0, 350);
    from.skew = 10;
    from.scale = {1, 1};
    from.three_d = Turn3d{0, 0, 0, 45, 0};
    Transform to = transform_at(100, 10);
    to.scale = {3, 0};
    to.three_d = Turn3d{90, -20, 40, 65, 8};
    const Motion motion{Free{from}, {}, std::nullopt, start, 1000, linear};
    const ItemGeometry g = transition_state_at(motion, Free{to}, {}, start + 500);
    const Transform& t = free_transform(g.placement);
    EXPECT_EQ(t.pos, (std::pair<double, double>{50, 100}));
    EXPECT_EQ(t.scale, (std::pair<double, double>{2, 0.5}));
    // 350 to 10 is a plain number: halfway is 180, not 0.
    EXPECT_EQ(t.rotation, 180);
    EXPECT_EQ(t.skew, 5);
    EXPECT_EQ(t.three_d, (Turn3d{45, -10, 20, 55, 4}));
    EXPECT_EQ(t.bounds, std::nullopt);
}

TEST(Motion, BoundsGlideOnlyBetweenTwoBoxesOfOneKind) {
    const Bounds small{BoundsKind::fit, {100, 50}, {0, 0}, false, {1, 1}};
    const Bounds large{BoundsKind::fit, {300, 150}, {1, 0.5}, true, {3, 1}};
    Transform from = transform_at(0, 0);
    Transform to = transform_at(10, 0);
    from.bounds = small;
    to.bounds = large;
    const Motion motion{Free{from}, {}, std::nullopt, start, 1000, linear};
    const Bounds mid =
        *free_transform(transition_state_at(motion, Free{to}, {}, start + 500).placement).bounds;
    EXPECT_EQ(mid, (Bounds{BoundsKind::fit, {200, 100}, {0.5, 0.25}, true, {2, 1}}));

    // Another kind, or a box on one side only: the present box (or none) as it is, while the
    // rest still glides.
    to.bounds->kind = BoundsKind::fill;
    Transform t = free_transform(transition_state_at(motion, Free{to}, {}, start + 500).placement);
    EXPECT_EQ(t.bounds, to.bounds);
    EXPECT_EQ(t.pos.first, 5);
    from.bounds.reset();
    const Motion unboxed{Free{from}, {}, std::nullopt, start, 1000, linear};
    t = free_transform(transition_state_at(unboxed, Free{to}, {}, start + 500).placement);
    EXPECT_EQ(t.bounds, to.bounds);
    EXPECT_EQ(t.pos.first, 5);
    to.bounds.reset();
    from.bounds = small;
    const Motion boxed{Free{from}, {}, std::nullopt, start, 1000, linear};
    t = free_transform(transition_state_at(boxed, Free{to}, {}, start + 500).placement);
    EXPECT_EQ(t.bounds, std::nullopt);
}

TEST(Motion, BetweenFreeAndFullCanvasThePresentPlacementShowsAtOnce) {
    const Motion from_free{Free{transform_at(0, 0)}, {0, 0, 0, 0}, 0.0, start, 1000, linear};
    const ItemGeometry g = transition_state_at(from_free, FullCanvas{}, {10, 0, 0, 0}, start + 500);
    EXPECT_TRUE(std::holds_alternative<FullCanvas>(g.placement));
    EXPECT_EQ(g.crop.left, 5u);
    EXPECT_EQ(item_opacity_at(from_free, 1, start + 500), 0.5);

    const Motion from_full{FullCanvas{}, {}, std::nullopt, start, 1000, linear};
    const Placement to{Free{transform_at(40, 0)}};
    EXPECT_EQ(transition_state_at(from_full, to, {}, start + 500).placement, to);
}

TEST(Motion, OpacityGlidesOnlyFromARecordedOpacity) {
    const Motion fading{FullCanvas{}, {}, 0.2, start, 1000, {Curve::quadratic, EaseMode::in}};
    EXPECT_EQ(item_opacity_at(fading, 1, start + 500), 0.4);
    EXPECT_EQ(item_opacity_at(fading, 1, start + 1000), 1);
    EXPECT_EQ(item_opacity_at(fading, 1, start - 1), 0.2);
    const Motion steady{FullCanvas{}, {}, std::nullopt, start, 1000, linear};
    EXPECT_EQ(item_opacity_at(steady, 0.7, start + 500), 0.7);
    const Motion instant{FullCanvas{}, {}, 0.2, start, 0, linear};
    EXPECT_EQ(item_opacity_at(instant, 0.7, start), 0.7);
}

TEST(Motion, AnEndedMoveGivesThePresentGeometryUnchanged) {
    Transform to = transform_at(3, 33);
    to.bounds = Bounds{BoundsKind::stretch, {1, 2}, {3, 4}, false, {5, 6}};
    const Motion motion{Free{transform_at(0, 0)}, {9, 9, 9, 9}, std::nullopt, start, 1000, linear};
    const ItemGeometry g = transition_state_at(motion, Free{to}, {1, 2, 3, 4}, start + 2000);
    EXPECT_EQ(g, (ItemGeometry{Free{to}, {1, 2, 3, 4}}));
}

}  // namespace
}  // namespace tandra
