#include <gtest/gtest.h>

#include <limits>

#include "render/passes/layer_crops/crop_plan.h"

namespace tandra::render {
namespace {

TEST(CropPlan, AFractionalMarginPlacesAndSizesWithOneWholeNumber) {
    struct Row {
        float margin;
        uint32_t width, height;
        uint32_t border, target_width, target_height;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (Row row : {Row{12.6f, 100, 50, 12, 124, 74}, Row{0.9f, 10, 10, 0, 10, 10},
                    Row{-3, 10, 10, 0, 10, 10}, Row{nan, 10, 10, 0, 10, 10},
                    Row{inf, 100, 50, 0, 100, 50}, Row{1e9f, 100, 50, 8142, 16384, 16334},
                    Row{1e9f, 16384, 16384, 0, 16384, 16384}, Row{2, 0, 0, 2, 4, 4}}) {
        SCOPED_TRACE(row.margin);
        PadPlan plan = pad_plan(row.margin, row.width, row.height, 0);
        EXPECT_EQ(plan.border, row.border);
        EXPECT_EQ(plan.width, row.target_width);
        EXPECT_EQ(plan.height, row.target_height);
        const double w = std::max<uint32_t>(row.width, 1) + 2.0 * row.border;
        const double h = std::max<uint32_t>(row.height, 1) + 2.0 * row.border;
        EXPECT_FLOAT_EQ(plan.params.b[0], float(row.border / w));
        EXPECT_FLOAT_EQ(plan.params.b[1], float(row.border / h));
        EXPECT_FLOAT_EQ(plan.params.b[2], float(w / std::max<uint32_t>(row.width, 1)));
        EXPECT_FLOAT_EQ(plan.params.b[3], float(h / std::max<uint32_t>(row.height, 1)));
        EXPECT_EQ(plan.params.a[0], 5);
    }
}

TEST(CropPlan, CropBlocksAndMargins) {
    FilterParams p = crop_params({-10, 0, 120, 50}, 100, 50, 0);
    EXPECT_EQ(p.a, (std::array<float, 4>{5, 0, 0.01f, 0.02f}));
    EXPECT_FLOAT_EQ(p.b[0], 10.0f / 120);
    EXPECT_FLOAT_EQ(p.b[1], 0);
    EXPECT_FLOAT_EQ(p.b[2], 1.2f);
    EXPECT_FLOAT_EQ(p.b[3], 1);
    FilterParams empty = crop_params({3, 4, 0, 0}, 0, 0, 1);
    EXPECT_EQ(empty.b, (std::array<float, 4>{-3, -4, 1, 1}));
    EXPECT_EQ(layer_margin("tandra.mirror", 16), 0);
    EXPECT_EQ(layer_margin("tandra.switcher", 16), 0);
    EXPECT_EQ(layer_margin("tandra.dynamic", 16), 0);
    EXPECT_EQ(layer_margin("tandra.image", 16), 16);
}

}  // namespace
}  // namespace tandra::render
