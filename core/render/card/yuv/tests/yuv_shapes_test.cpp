#include "render/card/yuv/yuv_shapes.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include <array>
#include <vector>

#include "gpu/binding_abi.h"

namespace tandra::render {
namespace {

TEST(YuvShapes, EachLayoutHasItsPlanes) {
    using S = YuvPlaneShape;
    const uint32_t r8 = WGPUTextureFormat_R8Unorm, rg8 = WGPUTextureFormat_RG8Unorm,
                   rgba8 = WGPUTextureFormat_RGBA8Unorm;
    struct Case {
        YuvShapeKey key;
        std::vector<S> planes;
    };
    const Case cases[] = {
        // An odd width rounds the chroma down.
        {yuv_shape_key(YuvLayout::nv12, 7, 5, 1, 1), {{r8, 7, 5, 1}, {rg8, 3, 2, 2}}},
        {yuv_shape_key(YuvLayout::yuy2, 7, 5, 1, 0), {{rgba8, 3, 5, 4}}},
        {yuv_shape_key(YuvLayout::uyvy, 8, 2, 1, 0), {{rgba8, 4, 2, 4}}},
        {yuv_shape_key(YuvLayout::planar, 9, 9, 1, 1),
         {{r8, 9, 9, 1}, {r8, 4, 4, 1}, {r8, 4, 4, 1}}},
        {yuv_shape_key(YuvLayout::planar, 9, 9, 0, 0),
         {{r8, 9, 9, 1}, {r8, 9, 9, 1}, {r8, 9, 9, 1}}},
        {yuv_shape_key(YuvLayout::planar_alpha, 4, 2, 1, 0),
         {{r8, 4, 2, 1}, {r8, 2, 2, 1}, {r8, 2, 2, 1}, {r8, 4, 2, 1}}},
        {yuv_shape_key(YuvLayout::planar, 4, 4, 200, 40),
         {{r8, 4, 4, 1}, {r8, 0, 0, 1}, {r8, 0, 0, 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(yuv_plane_shapes(c.key), c.planes) << int{c.key.mode};
    }
    // Chroma shifts only tell planar pictures apart.
    EXPECT_EQ(yuv_shape_key(YuvLayout::nv12, 4, 4, 1, 1),
              yuv_shape_key(YuvLayout::nv12, 4, 4, 0, 0));
    EXPECT_NE(yuv_shape_key(YuvLayout::planar, 4, 4, 1, 1),
              yuv_shape_key(YuvLayout::planar, 4, 4, 1, 0));
}

TEST(YuvShapes, PlanesMustHoldEveryRowTheyClaim) {
    const std::vector<YuvPlaneShape> nv12 =
        yuv_plane_shapes(yuv_shape_key(YuvLayout::nv12, 6, 4, 1, 1));
    const std::vector<uint8_t> bytes(64);
    const uint8_t* d = bytes.data();
    struct Case {
        const char* what;
        std::vector<YuvPlaneBytes> planes;
        bool fits;
    };
    const Case cases[] = {
        {"packed rows", {{d, 6, 24}, {d, 6, 12}}, true},
        {"padded rows, the last one short", {{d, 8, 3 * 8 + 6}, {d, 8, 8 + 6}}, true},
        {"a stride shorter than a row", {{d, 5, 64}, {d, 6, 12}}, false},
        {"a plane one byte short", {{d, 8, 3 * 8 + 5}, {d, 6, 12}}, false},
        {"a plane missing", {{d, 6, 24}}, false},
        {"no bytes", {{nullptr, 6, 24}, {d, 6, 12}}, false},
        {"rows stored bottom-up", {{d, -6, 24}, {d, 6, 12}}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(yuv_planes_fit(nv12, c.planes), c.fits) << c.what;
    }
    // A one-row picture with a negative stride is turned away too: nothing before it is read.
    const std::vector<YuvPlaneShape> row =
        yuv_plane_shapes(yuv_shape_key(YuvLayout::planar, 4, 1, 0, 0));
    EXPECT_FALSE(yuv_planes_fit(row, std::vector<YuvPlaneBytes>{{d, -4, 4}, {d, 4, 4}, {d, 4, 4}}));
}

TEST(YuvShapes, StagingRowsArePaddedTo256Bytes) {
    const YuvStagingLayout layout =
        yuv_staging_layout(yuv_plane_shapes(yuv_shape_key(YuvLayout::nv12, 1000, 3, 1, 1)));
    ASSERT_EQ(layout.planes.size(), 2u);
    EXPECT_EQ(layout.planes[0], (YuvStagingPlane{0, 1024, 1000, 3}));
    EXPECT_EQ(layout.planes[1], (YuvStagingPlane{3072, 1024, 1000, 1}));
    EXPECT_EQ(layout.total, 4096u);
}

TEST(YuvShapes, ParamsCarryTheColourAndShiftLeftSitedChromaOfHalvedWidth) {
    // Which colour a frame's tags give is media/pictures/colour_params.h's to say; here the
    // converter's record takes it over as it is.
    const auto bt709 = yuv_matrix(0.0722, 0.2126);
    const YuvColour full_709{{yuv_full_range[0], yuv_full_range[1], yuv_full_range[2],
                              yuv_full_range[3], bt709[0], bt709[1], bt709[2], bt709[3]},
                             true};
    YuvColour centred = full_709;
    centred.cosited_left = false;
    struct Case {
        const char* what;
        YuvShapeKey key;
        YuvColour colour;
        float shift;
    };
    const Case cases[] = {
        {"NV12 sited left", yuv_shape_key(YuvLayout::nv12, 1280, 720, 1, 1), full_709, 0.5f},
        {"NV12 centred", yuv_shape_key(YuvLayout::nv12, 1280, 720, 1, 1), centred, 0.0f},
        {"4:2:0 sited left", yuv_shape_key(YuvLayout::planar, 640, 480, 1, 1), full_709, 0.5f},
        {"4:2:2 sited left", yuv_shape_key(YuvLayout::planar_alpha, 640, 480, 1, 0), full_709,
         0.5f},
        {"4:2:0 centred", yuv_shape_key(YuvLayout::planar, 640, 480, 1, 1), centred, 0.0f},
        {"4:4:4 has no shift", yuv_shape_key(YuvLayout::planar, 640, 480, 0, 0), full_709, 0.0f},
        {"packed 4:2:2 has no shift", yuv_shape_key(YuvLayout::yuy2, 640, 480, 1, 0), full_709,
         0.0f},
    };
    for (const Case& c : cases) {
        const YuvParams p = yuv_params_for(c.key, c.colour);
        EXPECT_EQ(p.range, yuv_full_range) << c.what;
        EXPECT_EQ(p.matrix, bt709) << c.what;
        EXPECT_EQ(p.shift, c.shift) << c.what;
        EXPECT_EQ(p.mode, c.key.mode);
        EXPECT_EQ(p.width, c.key.width);
        EXPECT_EQ(p.height, c.key.height);
    }
    // A record made without a colour reads limited-range BT.601.
    const YuvParams plain = yuv_params_for(yuv_shape_key(YuvLayout::nv12, 64, 48, 1, 1), {});
    EXPECT_EQ(plain.range, yuv_limited_range);
    const auto bt601 = yuv_matrix(0.114, 0.299);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(plain.matrix[i], bt601[i], 1e-5) << i;
    }
    // The limited range as 32-bit floats.
    EXPECT_FLOAT_EQ(yuv_limited_range[0], 0.0627451f);
    EXPECT_FLOAT_EQ(yuv_limited_range[1], 1.1643835f);
    EXPECT_FLOAT_EQ(yuv_limited_range[2], 0.5019608f);
    EXPECT_FLOAT_EQ(yuv_limited_range[3], 1.1383928f);
}

}  // namespace
}  // namespace tandra::render
