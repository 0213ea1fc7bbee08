#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "render/passes/segmentation/matte_plan.h"

namespace tandra::render {
namespace {

TEST(MattePlan, TheWorkGridIsThePictureCappedAtTheLongestSide) {
    struct Row {
        std::string name;
        SegmentationSize picture;
        uint32_t longest;
        SegmentationSize work;
    };
    const std::vector<Row> rows = {
        {"nothing is a single cell", {0, 0}, 512, {1, 1}},
        {"a 16:9 picture", {1920, 1080}, 512, {512, 288}},
        {"never enlarged", {400, 300}, 512, {400, 300}},
        {"a half rounds away from zero", {1024, 5}, 512, {512, 3}},
        {"a sliver keeps one row", {100000, 1}, 512, {512, 1}},
        {"a tall picture", {540, 960}, 512, {288, 512}},
        {"a limit of one", {3, 2}, 1, {1, 1}},
        {"a limit of zero", {3, 2}, 0, {1, 1}},
        {"the largest sides", {4294967295u, 4294967295u}, 4294967295u, {4294967295u, 4294967295u}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(matte_size(row.picture, row.longest), row.work);
    }
}

TEST(MattePlan, TheBlockKeepsEverySettingInItsRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        std::string name;
        MatteSettings settings;
        uint32_t radius;
        float eps, ema_base, motion, margin, shrink, trust;
    };
    MatteSettings low;
    low.radius = 0;
    low.eps = 0;
    low.ema_base = -2;
    low.motion = 0;
    low.margin = -1;
    low.shrink = -0.5f;
    low.trust = -1;
    MatteSettings high;
    high.radius = 20;
    high.ema_base = 3;
    high.shrink = 1.5f;
    high.trust = 7;
    MatteSettings unknown;
    unknown.eps = unknown.ema_base = unknown.motion = unknown.margin = unknown.shrink =
        unknown.trust = nan;
    const std::vector<Row> rows = {
        {"the renderer's values", {}, 3, 0.002f, 0.25f, 0.03f, 0.12f, 0.3f, 1},
        {"below the ranges", low, 1, 0.000001f, 0, 0.0001f, 0, 0, 0},
        {"above the ranges", high, 8, 0.002f, 1, 0.03f, 0.12f, 1, 1},
        {"NaN", unknown, 3, 0.000001f, 0, 0.0001f, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MatteParams p = matte_params(row.settings, {512, 288}, {960, 540}, 13, 256, 7);
        EXPECT_EQ(p.work[0], 512u);
        EXPECT_EQ(p.work[1], 288u);
        EXPECT_EQ(p.pic[0], 960u);
        EXPECT_EQ(p.pic[1], 540u);
        EXPECT_EQ(p.flags, 13u);
        EXPECT_EQ(p.radius, row.radius);
        EXPECT_EQ(p.eps, row.eps);
        EXPECT_EQ(p.ema_base, row.ema_base);
        EXPECT_EQ(p.motion, row.motion);
        EXPECT_EQ(p.margin, row.margin);
        EXPECT_EQ(p.shrink, row.shrink);
        EXPECT_EQ(p.trust, row.trust);
        EXPECT_EQ(p.min_side, 256);
        EXPECT_EQ(p.alpha, 2u) << "an unknown alpha kind counts as none";
    }
    // The box is worked out in picture pixels: an empty picture counts as one pixel.
    const MatteParams empty = matte_params({}, {1, 1}, {0, 0}, 0, 8, 1);
    EXPECT_EQ(empty.pic[0], 1u);
    EXPECT_EQ(empty.pic[1], 1u);
    EXPECT_EQ(empty.alpha, 1u);
}

TEST(MattePlan, TheBoxSteersTheModeAndTheNetwork) {
    struct Row {
        std::string name;
        MatteBox box;
        uint64_t runs;
        SegmentationSize picture;
        MatteBoxNetwork want;
    };
    const std::vector<Row> rows = {
        {"the first run looks at the whole picture",
         {0.1f, 0.1f, 0.3f, 0.3f},
         0,
         {100, 100},
         MatteBoxNetwork::none},
        {"a box of the whole picture", whole_matte_box, 5, {100, 100}, MatteBoxNetwork::none},
        {"an area of exactly 0.7", {0, 0, 0.7f, 1}, 5, {100, 100}, MatteBoxNetwork::square},
        {"an area just past 0.7", {0, 0, 0.71f, 1}, 5, {100, 100}, MatteBoxNetwork::none},
        {"an empty box", {0.5f, 0.5f, 0.5f, 0.9f}, 5, {100, 100}, MatteBoxNetwork::none},
        {"a reversed box", {0.6f, 0.2f, 0.4f, 0.5f}, 5, {100, 100}, MatteBoxNetwork::none},
        {"a NaN box", {std::nanf(""), 0, 0.5f, 0.5f}, 5, {100, 100}, MatteBoxNetwork::none},
        {"exactly 1.3888888 times as wide as high",
         {0, 0, 0.5f, 0.5f},
         5,
         {13888888, 10000000},
         MatteBoxNetwork::wide},
        {"just under it", {0, 0, 0.5f, 0.5f}, 5, {13888000, 10000000}, MatteBoxNetwork::square},
        {"wide in pixels from a tall box",
         {0, 0, 0.25f, 0.5f},
         5,
         {1920, 480},
         MatteBoxNetwork::wide},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MatteCourse course;
        course.box = row.box;
        course.runs = row.runs;
        course.probe_counter = 3;
        const MatteRunPlan plan = plan_matte_run(course, MatteSettings{}, row.picture);
        EXPECT_EQ(plan.box, row.want);
        if (row.want == MatteBoxNetwork::none) {
            EXPECT_TRUE(plan.probe);
            EXPECT_EQ(course.probe_counter, 0u);
            EXPECT_EQ(plan.flags,
                      matte_probe_ran | matte_temporal | (row.runs > 0 ? matte_has_prev : 0));
        } else {
            EXPECT_FALSE(plan.probe);
            EXPECT_EQ(course.probe_counter, 4u);
            EXPECT_EQ(plan.flags, matte_has_prev | matte_crop_ran | matte_temporal);
        }
    }
}

// Box runs in a row: which of them the probe joins.
TEST(MattePlan, TheProbeJoinsEveryNthBoxRun) {
    struct Row {
        std::string name;
        uint32_t every;
        std::vector<bool> probes;
    };
    const std::vector<Row> rows = {
        {"every eighth", 8, {false, false, false, false, false, false, false, true, false}},
        {"every run", 1, {true, true, true}},
        {"never", 0, {false, false, false, false, false, false, false, false, false, false}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MatteSettings settings;
        settings.probe_every = row.every;
        settings.temporal = false;
        settings.show_outside = true;
        MatteCourse course;
        course.box = {0.2f, 0.2f, 0.6f, 0.8f};
        course.runs = 1;
        std::vector<bool> probes;
        for (size_t i = 0; i < row.probes.size(); ++i) {
            const MatteRunPlan plan = plan_matte_run(course, settings, {640, 480});
            probes.push_back(plan.probe);
            EXPECT_EQ(plan.flags, matte_has_prev | matte_crop_ran | matte_show_outside |
                                      (plan.probe ? matte_probe_ran : 0));
            end_matte_run(course);
        }
        EXPECT_EQ(probes, row.probes);
    }
    // Back in whole mode the count starts again.
    MatteCourse course;
    course.runs = 3;
    course.probe_counter = 6;
    EXPECT_TRUE(plan_matte_run(course, {}, {640, 480}).probe);
    EXPECT_EQ(course.probe_counter, 0u);
}

TEST(MattePlan, OnlyABelievableReadBackBecomesTheBox) {
    struct Row {
        std::string name;
        std::array<float, 4> read;
        bool taken;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<Row> rows = {
        {"a box", {0.1f, 0.2f, 0.6f, 0.9f}, true},
        {"just inside the slack", {-0.01f, -0.005f, 1.01f, 1.0f}, true},
        {"past the slack", {-0.05f, 0, 1, 1}, false},
        {"past the far edge", {0, 0, 1.02f, 1}, false},
        {"empty", {0.2f, 0.2f, 0.2f, 0.6f}, false},
        {"reversed", {0.5f, 0.6f, 0.7f, 0.1f}, false},
        {"NaN", {0, std::nanf(""), 1, 1}, false},
        {"infinite", {0, 0, inf, 1}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MatteBox before{0.3f, 0.3f, 0.4f, 0.4f};
        MatteBox box = before;
        EXPECT_EQ(take_read_back_box(row.read, box), row.taken);
        EXPECT_EQ(box, row.taken ? MatteBox(row.read) : before);
    }
}

TEST(MattePlan, EachRunWritesThePlaneTheLastOneRead) {
    MatteCourse course;
    std::vector<uint32_t> planes;
    for (int run = 0; run < 4; ++run) {
        planes.push_back(course.plane);
        end_matte_run(course);
    }
    EXPECT_EQ(planes, (std::vector<uint32_t>{0, 1, 0, 1}));
    EXPECT_EQ(course.runs, 4u);
}

TEST(MattePlan, ThePassesRunByTrackingAndTheGuidedFilter) {
    using P = MattePass;
    struct Row {
        std::string name;
        SegmentationSize work;
        bool track, guided;
        std::vector<MatteDispatch> want;
    };
    const std::vector<Row> rows = {
        {"everything",
         {512, 288},
         true,
         true,
         {{P::fuse, 64, 36},
          {P::stats, 32, 18},
          {P::roi, 1, 1},
          {P::coef_a, 64, 36},
          {P::coef_b, 64, 36}}},
        {"the fuse alone", {9, 17}, false, false, {{P::fuse, 2, 3}}},
        {"tracking", {1, 1}, true, false, {{P::fuse, 1, 1}, {P::stats, 1, 1}, {P::roi, 1, 1}}},
        {"guided", {17, 8}, false, true, {{P::fuse, 3, 1}, {P::coef_a, 3, 1}, {P::coef_b, 3, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(matte_dispatches(row.work, row.track, row.guided), row.want);
    }
}

TEST(MattePlan, ANewMatteBoxesTheWholePictureWithEveryCounterAtItsStart) {
    const std::array<uint32_t, 20> w = initial_matte_state_words();
    EXPECT_EQ(w[0], 0u);
    EXPECT_EQ(w[1], 0u);
    EXPECT_EQ(w[2], 0x3F800000u);
    EXPECT_EQ(w[3], 0x3F800000u);
    const std::array<uint32_t, 16> counters = {0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0, 0, 0,
                                               0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(counters.begin(), counters.end(), w.begin() + 4));
}

}  // namespace
}  // namespace tandra::render
