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

TEST(YuvShapes, ParamsFollowTheFramesColourTags) {
    const YuvShapeKey hd = yuv_shape_key(YuvLayout::nv12, 1280, 720, 1, 1);
    const YuvShapeKey sd = yuv_shape_key(YuvLayout::nv12, 1280, 719, 1, 1);
    const auto bt709 = yuv_matrix(0.0722, 0.2126), bt601 = yuv_matrix(0.114, 0.299);
    struct Case {
        const char* what;
        YuvShapeKey key;
        YuvColourTags tags;
        std::array<float, 4> matrix;
        std::array<float, 4> range;
        float shift;
    };
    const Case cases[] = {
        {"unspecified at 720 rows",
         hd,
         {AV_PIX_FMT_NV12, AVCOL_RANGE_MPEG, AVCOL_SPC_UNSPECIFIED, 0},
         bt709,
         yuv_limited_range,
         0.5f},
        {"unspecified at 719 rows",
         sd,
         {AV_PIX_FMT_NV12, 0, AVCOL_SPC_UNSPECIFIED, AVCHROMA_LOC_LEFT},
         bt601,
         yuv_limited_range,
         0.5f},
        {"past the last space",
         sd,
         {AV_PIX_FMT_NV12, 0, AVCOL_SPC_NB, AVCHROMA_LOC_CENTER},
         bt601,
         yuv_limited_range,
         0.0f},
        {"BT.2020",
         hd,
         {AV_PIX_FMT_NV12, AVCOL_RANGE_JPEG, AVCOL_SPC_BT2020_CL, AVCHROMA_LOC_TOP},
         yuv_matrix(0.0593, 0.2627),
         yuv_full_range,
         0.0f},
        {"FCC",
         sd,
         {AV_PIX_FMT_NV12, 0, AVCOL_SPC_FCC, AVCHROMA_LOC_BOTTOMLEFT},
         yuv_matrix(0.11, 0.30),
         yuv_limited_range,
         0.5f},
        {"SMPTE 240M",
         sd,
         {AV_PIX_FMT_NV12, 0, AVCOL_SPC_SMPTE240M, 0},
         yuv_matrix(0.087, 0.212),
         yuv_limited_range,
         0.5f},
        {"BT.470BG at HD size",
         hd,
         {AV_PIX_FMT_NV12, 0, AVCOL_SPC_BT470BG, 0},
         bt601,
         yuv_limited_range,
         0.5f},
        {"yuvj420p untagged: full range, centred",
         yuv_shape_key(YuvLayout::planar, 640, 480, 1, 1),
         {AV_PIX_FMT_YUVJ420P, AVCOL_RANGE_UNSPECIFIED, AVCOL_SPC_BT709, AVCHROMA_LOC_UNSPECIFIED},
         bt709,
         yuv_full_range,
         0.0f},
        {"4:4:4 has no shift",
         yuv_shape_key(YuvLayout::planar, 640, 480, 0, 0),
         {AV_PIX_FMT_YUV444P, 0, AVCOL_SPC_BT709, AVCHROMA_LOC_LEFT},
         bt709,
         yuv_limited_range,
         0.0f},
        {"packed 4:2:2 has no shift",
         yuv_shape_key(YuvLayout::yuy2, 640, 480, 1, 0),
         {AV_PIX_FMT_YUYV422, 0, AVCOL_SPC_BT709, AVCHROMA_LOC_LEFT},
         bt709,
         yuv_limited_range,
         0.0f},
    };
    for (const Case& c : cases) {
        const YuvParams p = yuv_params_for(c.key, c.tags);
        EXPECT_EQ(p.matrix, c.matrix) << c.what;
        EXPECT_EQ(p.range, c.range) << c.what;
        EXPECT_EQ(p.shift, c.shift) << c.what;
        EXPECT_EQ(p.mode, c.key.mode);
        EXPECT_EQ(p.width, c.key.width);
        EXPECT_EQ(p.height, c.key.height);
    }
    // The limited range as 32-bit floats.
    EXPECT_FLOAT_EQ(yuv_limited_range[0], 0.0627451f);
    EXPECT_FLOAT_EQ(yuv_limited_range[1], 1.1643835f);
    EXPECT_FLOAT_EQ(yuv_limited_range[2], 0.5019608f);
    EXPECT_FLOAT_EQ(yuv_limited_range[3], 1.1383928f);
}

}  // namespace
}  // namespace tandra::render
