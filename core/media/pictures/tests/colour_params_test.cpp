#include <gtest/gtest.h>

#include <array>

extern "C" {
#include <libavutil/frame.h>
}

#include "media/pictures/colour_params.h"

namespace tandra {
namespace {

AVFrame tagged(AVColorSpace space, AVColorRange range, int height,
               AVPixelFormat format = AV_PIX_FMT_YUV420P) {
    AVFrame frame{};
    frame.format = format;
    frame.width = 16;
    frame.height = height;
    frame.colorspace = space;
    frame.color_range = range;
    return frame;
}

// The four matrix terms of the luma weights.
std::array<float, 4> terms(double kr, double kb) {
    const double kg = 1 - kr - kb;
    return {static_cast<float>(2 * (1 - kr)), static_cast<float>(-2 * kb * (1 - kb) / kg),
            static_cast<float>(-2 * kr * (1 - kr) / kg), static_cast<float>(2 * (1 - kb))};
}

void expect_terms(const std::array<float, 8>& params, double kr, double kb, const char* what) {
    const auto expected = terms(kr, kb);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(params[4 + i], expected[i]) << what << " term " << i;
    }
}

TEST(YuvColorParams, LimitedBt709GivesItsOffsetsScalesAndMatrix) {
    const auto params = yuv_color_params(tagged(AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, 1080));
    EXPECT_FLOAT_EQ(params[0], 16.0f / 255);
    EXPECT_FLOAT_EQ(params[1], 255.0f / 219);
    EXPECT_FLOAT_EQ(params[2], 128.0f / 255);
    EXPECT_FLOAT_EQ(params[3], 255.0f / 224);
    EXPECT_NEAR(params[4], 1.5748, 1e-6);  // Cr -> R
    EXPECT_NEAR(params[5], -0.187324, 1e-5);
    EXPECT_NEAR(params[6], -0.468124, 1e-5);
    EXPECT_NEAR(params[7], 1.8556, 1e-6);  // Cb -> B
}

TEST(YuvColorParams, FullRangeByTagOrByJpegFormat) {
    for (const AVFrame& frame :
         {tagged(AVCOL_SPC_BT470BG, AVCOL_RANGE_JPEG, 480),
          tagged(AVCOL_SPC_BT470BG, AVCOL_RANGE_UNSPECIFIED, 480, AV_PIX_FMT_YUVJ420P),
          tagged(AVCOL_SPC_BT470BG, AVCOL_RANGE_MPEG, 480, AV_PIX_FMT_YUVJ444P)}) {
        const auto params = yuv_color_params(frame);
        EXPECT_EQ(params[0], 0.0f);
        EXPECT_EQ(params[1], 1.0f);
        EXPECT_FLOAT_EQ(params[2], 128.0f / 255);
        EXPECT_EQ(params[3], 1.0f);
        expect_terms(params, 0.299, 0.114, "BT.601");
    }
}

TEST(YuvColorParams, EachColourSpaceHasItsWeightsAndUnspecifiedFollowsTheHeight) {
    expect_terms(yuv_color_params(tagged(AVCOL_SPC_FCC, AVCOL_RANGE_MPEG, 480)), 0.30, 0.11, "FCC");
    expect_terms(yuv_color_params(tagged(AVCOL_SPC_SMPTE240M, AVCOL_RANGE_MPEG, 480)), 0.212, 0.087,
                 "SMPTE 240M");
    expect_terms(yuv_color_params(tagged(AVCOL_SPC_BT2020_NCL, AVCOL_RANGE_MPEG, 2160)), 0.2627,
                 0.0593, "BT.2020 NCL");
    expect_terms(yuv_color_params(tagged(AVCOL_SPC_BT2020_CL, AVCOL_RANGE_MPEG, 2160)), 0.2627,
                 0.0593, "BT.2020 CL");
    expect_terms(yuv_color_params(tagged(AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG, 1080)), 0.299,
                 0.114, "SMPTE 170M");
    expect_terms(yuv_color_params(tagged(AVCOL_SPC_BT470BG, AVCOL_RANGE_MPEG, 720)), 0.299, 0.114,
                 "BT.470BG at HD size");
    expect_terms(yuv_color_params(tagged(AVCOL_SPC_NB, AVCOL_RANGE_MPEG, 1080)), 0.299, 0.114,
                 "past the last space");
    expect_terms(yuv_color_params(tagged(AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG, 719)), 0.299,
                 0.114, "unspecified, 719 lines");
    expect_terms(yuv_color_params(tagged(AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG, 720)), 0.2126,
                 0.0722, "unspecified, 720 lines");
}

TEST(ChromaCositedLeft, TheTagDecidesAndUnspecifiedDependsOnTheFormat) {
    AVFrame frame = tagged(AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, 1080);
    for (const AVChromaLocation left :
         {AVCHROMA_LOC_LEFT, AVCHROMA_LOC_TOPLEFT, AVCHROMA_LOC_BOTTOMLEFT}) {
        frame.chroma_location = left;
        frame.format = AV_PIX_FMT_YUVJ420P;
        EXPECT_TRUE(chroma_cosited_left(frame)) << left;
    }
    for (const AVChromaLocation centred :
         {AVCHROMA_LOC_CENTER, AVCHROMA_LOC_TOP, AVCHROMA_LOC_BOTTOM}) {
        frame.chroma_location = centred;
        frame.format = AV_PIX_FMT_NV12;
        EXPECT_FALSE(chroma_cosited_left(frame)) << centred;
    }
    frame.chroma_location = AVCHROMA_LOC_UNSPECIFIED;
    for (const AVPixelFormat format : {AV_PIX_FMT_NV12, AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUYV422}) {
        frame.format = format;
        EXPECT_TRUE(chroma_cosited_left(frame)) << format;
    }
    for (const AVPixelFormat format :
         {AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUVJ422P, AV_PIX_FMT_YUVJ444P}) {
        frame.format = format;
        EXPECT_FALSE(chroma_cosited_left(frame)) << format;
    }
}

}  // namespace
}  // namespace tandra
