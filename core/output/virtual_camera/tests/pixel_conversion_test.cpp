#include "output/virtual_camera/pixel_conversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::vcam {
namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kUntouched = 0xEE;

struct Planes {
    Bytes luma;
    Bytes chroma;
};

// Converts into planes filled with a mark, so every byte left alone shows.
Planes nv12(const Bytes& source, uint32_t w, uint32_t h, size_t luma_stride, size_t chroma_stride,
            size_t luma_rows, size_t chroma_rows) {
    Planes planes{Bytes(luma_stride * luma_rows, kUntouched), Bytes(chroma_stride * chroma_rows, kUntouched)};
    yuy2_to_nv12(source, w, h, planes.luma, luma_stride, planes.chroma, chroma_stride);
    return planes;
}

TEST(PixelConversion, PackedPixelsSplitIntoLumaAndHalfHeightChroma) {
    struct Case {
        const char* what;
        Bytes source;
        uint32_t w, h;
        size_t luma_stride, chroma_stride, luma_rows, chroma_rows;
        Bytes luma, chroma;
    };
    const uint8_t E = kUntouched;
    const Case cases[] = {
        {"a 2x2 frame", {10, 20, 30, 40, 50, 60, 70, 80}, 2, 2, 2, 2, 2, 1,
         {10, 30, 50, 70}, {40, 60}},
        {"H = 1: luma only", {10, 20, 30, 40}, 2, 1, 2, 2, 1, 1, {10, 30}, {E, E}},
        {"H = 3: rows 0 and 1 make the chroma, row 2 luma only",
         {1, 100, 2, 200, 3, 0, 4, 100, 5, 255, 6, 255}, 2, 3, 2, 2, 3, 1,
         {1, 2, 3, 4, 5, 6}, {50, 150}},
        {"W = 1: one luma value a row, chroma untouched", {7, 99, 8, 99}, 1, 2, 1, 2, 2, 1,
         {7, 8}, {E, E}},
        {"W = 5 leaves the chroma row's last byte",
         {0, 16, 1, 0, 2, 255, 3, 100, 4, 9, 5, 17, 6, 255, 7, 255, 8, 100, 9, 9}, 5, 2, 5, 5, 2, 1,
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {17, 128, 255, 100, E}},
        {"rounding halves up: 16+17, 0+255, 255+255, 100+100",
         {0, 16, 0, 0, 0, 255, 0, 100, 0, 17, 0, 255, 0, 255, 0, 100}, 4, 2, 4, 4, 2, 1,
         {0, 0, 0, 0, 0, 0, 0, 0}, {17, 128, 255, 100}},
        {"strides past the row leave the padding",
         {10, 20, 30, 40, 50, 60, 70, 80}, 2, 2, 3, 4, 2, 1, {10, 30, E, 50, 70, E}, {40, 60, E, E}},
        {"W = 0 writes nothing", {}, 0, 2, 2, 2, 2, 1, {E, E, E, E}, {E, E}},
        {"H = 0 writes nothing", {}, 2, 0, 2, 2, 2, 1, {E, E, E, E}, {E, E}},
    };
    for (const Case& c : cases) {
        const Planes planes = nv12(c.source, c.w, c.h, c.luma_stride, c.chroma_stride, c.luma_rows,
                                   c.chroma_rows);
        EXPECT_EQ(planes.luma, c.luma) << c.what;
        EXPECT_EQ(planes.chroma, c.chroma) << c.what;
    }
}

TEST(PixelConversion, PlanesTooSmallForThePictureGetNothing) {
    const Bytes source{10, 20, 30, 40, 50, 60, 70, 80};
    struct Case {
        const char* what;
        size_t source_bytes, luma_bytes, chroma_bytes, luma_stride;
    };
    const Case cases[] = {
        {"a short source", 7, 4, 2, 2},
        {"a luma plane one byte short", 8, 3, 2, 2},
        {"a chroma plane one byte short", 8, 4, 1, 2},
        {"a stride below the row", 8, 4, 2, 1},
    };
    for (const Case& c : cases) {
        Bytes luma(c.luma_bytes, kUntouched);
        Bytes chroma(c.chroma_bytes, kUntouched);
        yuy2_to_nv12(std::span(source).first(c.source_bytes), 2, 2, luma, c.luma_stride, chroma, 2);
        EXPECT_EQ(luma, Bytes(c.luma_bytes, kUntouched)) << c.what;
        EXPECT_EQ(chroma, Bytes(c.chroma_bytes, kUntouched)) << c.what;
    }
}

TEST(PixelConversion, PackedRowsAreCopiedAtTheirStride) {
    const Bytes source{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Bytes same(12, kUntouched);
    copy_yuy2_rows(source, 2, 3, same, 4);
    EXPECT_EQ(same, source);
    const uint8_t E = kUntouched;
    Bytes padded(6 * 3, kUntouched);
    copy_yuy2_rows(source, 2, 3, padded, 6);
    EXPECT_EQ(padded, (Bytes{1, 2, 3, 4, E, E, 5, 6, 7, 8, E, E, 9, 10, 11, 12, E, E}));
    Bytes tight(6 * 2 + 3, kUntouched);
    copy_yuy2_rows(source, 2, 3, tight, 6);
    EXPECT_EQ(tight, Bytes(tight.size(), kUntouched)) << "the last row would not fit";
    Bytes none(4, kUntouched);
    copy_yuy2_rows(source, 0, 3, none, 4);
    copy_yuy2_rows(source, 2, 0, none, 4);
    EXPECT_EQ(none, Bytes(4, kUntouched));
}

}  // namespace
}  // namespace tandra::vcam
