#include <gtest/gtest.h>

#include "output/x264/x264_options.h"

namespace tandra {
namespace {

constexpr const char* all_presets =
    "ultrafast, superfast, veryfast, faster, fast, medium, slow, slower, veryslow, placebo";
constexpr const char* all_tunings =
    "film, animation, grain, stillimage, psnr, ssim, fastdecode, zerolatency";

TEST(X264Options, TheCheckReportsTheFirstFailingTest) {
    struct Case {
        X264Options options;
        std::string message;  // empty: accepted
    };
    const auto with = [](auto change) {
        X264Options o;
        change(o);
        return o;
    };
    const std::vector<Case> cases = {
        {X264Options{}, ""},
        {with([](X264Options& o) { o.preset = "Veryfast"; }),
         std::string("x264 preset \"Veryfast\" isn't one of ") + all_presets},
        {with([](X264Options& o) { o.tune = "film,zerolatency"; }), ""},
        {with([](X264Options& o) { o.tune = "film, zerolatency"; }),
         std::string("x264 tune \" zerolatency\" isn't one of ") + all_tunings},
        {with([](X264Options& o) { o.tune = "film,"; }),
         std::string("x264 tune \"\" isn't one of ") + all_tunings},
        {with([](X264Options& o) {
             o.preset = "quick";
             o.profile = "extended";
         }),
         std::string("x264 preset \"quick\" isn't one of ") + all_presets},
        {with([](X264Options& o) { o.profile = "extended"; }),
         "x264 profile \"extended\" isn't one of baseline, main, high"},
        {with([](X264Options& o) { o.crf = 0.0f; }), ""},
        {with([](X264Options& o) { o.crf = 51.0f; }), ""},
        {with([](X264Options& o) { o.crf = 51.5f; }), "x264 CRF 51.5 is outside 0 to 51"},
        {with([](X264Options& o) { o.crf = -1.0f; }), "x264 CRF -1 is outside 0 to 51"},
        {with([](X264Options& o) { o.crf = 1e20f; }),
         "x264 CRF 100000000000000000000 is outside 0 to 51"},
        {with([](X264Options& o) { o.crf = std::numeric_limits<float>::quiet_NaN(); }),
         "x264 CRF NaN is outside 0 to 51"},
        {with([](X264Options& o) { o.bframes = 16; }), ""},
        {with([](X264Options& o) { o.bframes = 17; }), "x264 takes at most 16 B-frames"},
        {with([](X264Options& o) { o.keyint = 0; }),
         "x264 keyframe interval must be at least 1 frame"},
        {with([](X264Options& o) { o.keyint = 1; }), ""},
    };
    for (const auto& c : cases) {
        const auto checked = check_x264_options(c.options);
        if (c.message.empty()) {
            EXPECT_TRUE(checked.has_value()) << checked.error().message;
        } else {
            ASSERT_FALSE(checked.has_value()) << c.message;
            EXPECT_EQ(checked.error().message, c.message);
        }
    }
}

TEST(X264Options, ReducedCopiesKeepOnlyTheirFields) {
    X264Options full;
    full.preset = "fast";
    full.tune = "film";
    full.profile = "high";
    full.rate_control = X264RateControl::crf;
    full.crf = 20.0f;
    full.max_kbps = 8000;
    full.buffer_kbits = 9000;
    full.bframes = 2;
    full.keyint = 60;

    X264Options stream;
    stream.preset = "fast";
    stream.tune = "film";
    stream.profile = "high";
    stream.bframes = 2;
    EXPECT_EQ(x264_options_for_stream(full), stream);

    X264Options preset_tune;
    preset_tune.preset = "fast";
    preset_tune.tune = "film";
    EXPECT_EQ(x264_options_preset_tune(full), preset_tune);
}

}  // namespace
}  // namespace tandra
