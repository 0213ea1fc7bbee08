// The ranking of a device's modes for one capture request and the order of its mode list, as
// tables of pairs: for each, whether a goes before b and whether b goes before a.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "media/modes/format_names.h"
#include "media/modes/mode_order.h"

namespace tandra {
namespace {

CaptureMode any_rate(uint32_t width, uint32_t height, double rate, std::string format = "NV12") {
    return CaptureMode{std::move(format), capture_rates::Any{}, rate, width, height};
}

CaptureMode ranged(uint32_t width, uint32_t height, double min, double rate) {
    return CaptureMode{"NV12", capture_rates::Range{min}, rate, width, height};
}

CaptureMode listed(uint32_t width, uint32_t height, std::vector<double> rates, double rate) {
    return CaptureMode{"NV12", capture_rates::List{std::move(rates)}, rate, width, height};
}

enum class Order { AFirst, BFirst, Equal };

struct PairCase {
    std::string name;
    ModeRequest request;
    CaptureMode a;
    CaptureMode b;
    Order order;
};

// No requested size or rate, no output size: the target rate alone.
ModeRequest target(double rate) { return mode_request({}, rate, 0, 0); }
// An output of 1920 x 1080 at 30 and nothing requested.
ModeRequest on_canvas() { return mode_request({}, 30, 1920, 1080); }
ModeRequest wanting_rate(double rate) { return mode_request({.rate = rate}, 30, 0, 0); }
ModeRequest wanting_size(uint32_t width, uint32_t height) {
    return mode_request({.size = WantedSize{width, height}}, 30, 1920, 1080);
}

TEST(CompareCaptureModes, PairsInOrder) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PairCase cases[] = {
        {"both reach: the larger first", target(30), any_rate(1920, 1080, 30),
         any_rate(1280, 720, 30), Order::AFirst},
        {"4096 x 2160 is oversize", target(30), any_rate(4096, 2160, 30),
         any_rate(3840, 2160, 30), Order::BFirst},
        {"3840 x 2160 itself is not oversize", target(30), any_rate(3840, 2160, 30),
         any_rate(1920, 1080, 30), Order::AFirst},
        {"taller than 2160 is oversize", target(30), any_rate(1920, 2161, 30),
         any_rate(640, 480, 30), Order::BFirst},
        {"a requested size lets an oversize mode win", wanting_size(4096, 2160),
         any_rate(4096, 2160, 30), any_rate(3840, 2160, 30), Order::AFirst},
        {"a requested size: the nearer first", wanting_size(1280, 720), any_rate(1920, 1080, 60),
         any_rate(1280, 720, 15), Order::BFirst},
        {"on the canvas: the smaller that covers", on_canvas(), any_rate(2560, 1440, 30),
         any_rate(1920, 1080, 30), Order::BFirst},
        {"on the canvas: covering before not covering", on_canvas(), any_rate(1280, 720, 30),
         any_rate(2560, 1440, 30), Order::BFirst},
        {"on the canvas: covering 1080p before 720p", on_canvas(), any_rate(1920, 1080, 30),
         any_rate(1280, 720, 30), Order::AFirst},
        {"on the canvas: the shape before the area", on_canvas(), any_rate(1920, 1440, 30),
         any_rate(2560, 1440, 30), Order::BFirst},
        {"neither covers: the larger first", on_canvas(), any_rate(640, 360, 30),
         any_rate(1280, 720, 30), Order::BFirst},
        {"29.97 reaches 30", target(30), any_rate(640, 480, 29.97), any_rate(1920, 1080, 24),
         Order::AFirst},
        {"24 does not reach 30, whatever its size", target(30), any_rate(3840, 2160, 24),
         any_rate(320, 240, 30), Order::BFirst},
        {"neither reaches: 25 before 15", target(60), any_rate(640, 480, 25),
         any_rate(1920, 1080, 15), Order::AFirst},
        {"neither reaches: equal rounded rates, the larger", target(60), any_rate(640, 480, 24.6),
         any_rate(1280, 720, 25.4), Order::BFirst},
        {"neither reaches: 24.5 rounds up to 25, then the exact rate decides", target(60),
         any_rate(640, 480, 24.5), any_rate(640, 480, 25.4), Order::BFirst},
        {"neither reaches: 24.5 rounds up, above 24.4", target(60), any_rate(640, 480, 24.4),
         any_rate(320, 240, 24.5), Order::BFirst},
        {"a requested rate: a range from 5 to 60 supports 60", wanting_rate(60),
         ranged(1920, 1080, 5, 60), ranged(1920, 1080, 61, 60), Order::AFirst},
        {"a requested rate: a list at 59.94 supports 60", wanting_rate(60),
         listed(1920, 1080, {59.94}, 59.94), ranged(1920, 1080, 61, 60), Order::AFirst},
        {"a listed rate 0.5 away is no support", wanting_rate(60),
         listed(1920, 1080, {59.5}, 59.5), listed(1920, 1080, {59.6}, 59.6), Order::BFirst},
        {"NV12 before YUY2", target(30), any_rate(1280, 720, 30, "YUY2"),
         any_rate(1280, 720, 30, "NV12"), Order::BFirst},
        {"YUY2 before MJPEG", target(30), any_rate(1280, 720, 30, "YUY2"),
         any_rate(1280, 720, 30, "MJPEG"), Order::AFirst},
        {"MJPEG before any other name", target(30), any_rate(1280, 720, 30, "MJPEG"),
         any_rate(1280, 720, 30, "H264"), Order::AFirst},
        {"an unnamed format ranks with NV12", target(30), any_rate(1280, 720, 30, ""),
         any_rate(1280, 720, 30, "YUY2"), Order::AFirst},
        {"names are compared exactly", target(30), any_rate(1280, 720, 30, "nv12"),
         any_rate(1280, 720, 30, "MJPEG"), Order::BFirst},
        {"a requested rate: the nearer rate", wanting_rate(30), any_rate(1280, 720, 31),
         any_rate(1280, 720, 30.2), Order::BFirst},
        {"on the canvas: the nearer to the output's rate", on_canvas(), any_rate(1920, 1080, 60),
         any_rate(1920, 1080, 30), Order::BFirst},
        {"no reference: the faster", target(30), any_rate(1920, 1080, 30),
         any_rate(1920, 1080, 60), Order::BFirst},
        {"all keys tie", target(30), any_rate(1920, 1080, 30), any_rate(1920, 1080, 30),
         Order::Equal},
        {"a NaN rate reaches nothing", target(30), any_rate(1920, 1080, nan),
         any_rate(320, 240, 30), Order::BFirst},
    };
    for (const PairCase& c : cases) {
        const bool a_first = compare_capture_modes(c.request, c.a, c.b);
        const bool b_first = compare_capture_modes(c.request, c.b, c.a);
        EXPECT_EQ(a_first, c.order == Order::AFirst) << c.name;
        EXPECT_EQ(b_first, c.order == Order::BFirst) << c.name;
    }
}

TEST(CompareCaptureModes, TheRequestFromWhatIsWanted) {
    const ModeRequest canvas = mode_request({}, 30, 1920, 1080);
    EXPECT_TRUE(canvas.fit_canvas);
    EXPECT_EQ(canvas.target_rate, 30);
    const ModeRequest sized = mode_request({.rate = 60, .size = WantedSize{1280, 720}}, 30, 1920,
                                           1080);
    EXPECT_FALSE(sized.fit_canvas) << "a requested size turns the canvas rules off";
    EXPECT_EQ(sized.target_rate, 60);
    EXPECT_EQ(sized.requested_rate, 60);
    EXPECT_FALSE(mode_request({}, 30, 1920, 0).fit_canvas);
}

TEST(CompareCaptureModes, AStableSortKeepsTheListingOrderOfEqualModes) {
    std::vector<CaptureMode> modes = {any_rate(1280, 720, 30, "MJPEG"), any_rate(640, 480, 30),
                                      any_rate(1280, 720, 30, "MJPEG"), any_rate(1920, 1080, 30)};
    modes[0].rates = capture_rates::Range{5};  // tells the two MJPEG modes apart
    const ModeRequest request = target(30);
    std::stable_sort(modes.begin(), modes.end(), [&](const CaptureMode& a, const CaptureMode& b) {
        return compare_capture_modes(request, a, b);
    });
    EXPECT_EQ(modes[0].width, 1920u);
    EXPECT_TRUE(std::holds_alternative<capture_rates::Range>(modes[1].rates));
    EXPECT_TRUE(std::holds_alternative<capture_rates::Any>(modes[2].rates));
    EXPECT_EQ(modes[3].width, 640u);
}

TEST(RoundedRate, HalvesAwayFromZeroAndSaturated) {
    EXPECT_EQ(rounded_rate(29.97), 30);
    EXPECT_EQ(rounded_rate(24.5), 25);
    EXPECT_EQ(rounded_rate(-0.5), -1);
    EXPECT_EQ(rounded_rate(std::nan("")), 0);
    EXPECT_EQ(rounded_rate(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(rounded_rate(-1e300), std::numeric_limits<int64_t>::min());
}

TEST(CaptureModeListOrder, LargestFirstThenFastestThenFormat) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        std::string name;
        CaptureMode a;
        CaptureMode b;
        Order order;
    } cases[] = {
        {"1080p60 before 1080p30", any_rate(1920, 1080, 60), any_rate(1920, 1080, 30),
         Order::AFirst},
        {"1080p30 before 720p60", any_rate(1920, 1080, 30), any_rate(1280, 720, 60),
         Order::AFirst},
        {"the format last", any_rate(1280, 720, 30, "MJPEG"), any_rate(1280, 720, 30, "YUY2"),
         Order::BFirst},
        {"a NaN rate sorts above every rate", any_rate(640, 480, 30), any_rate(640, 480, nan),
         Order::BFirst},
        {"the area is a 32-bit product", any_rate(65536, 65536, 30), any_rate(1, 1, 30),
         Order::BFirst},
        {"all alike", any_rate(640, 480, 30), any_rate(640, 480, 30), Order::Equal},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(capture_mode_list_order(c.a, c.b), c.order == Order::AFirst) << c.name;
        EXPECT_EQ(capture_mode_list_order(c.b, c.a), c.order == Order::BFirst) << c.name;
    }
}

TEST(PixelFormatRank, TheTable) {
    const struct {
        const char* name;
        int rank;
    } ranks[] = {{"", 0},      {"NV12", 0},  {"YUY2", 1},  {"UYVY", 1},  {"I420", 2},
                 {"YV12", 2},  {"P010", 3},  {"RGB24", 4}, {"RGB32", 4}, {"MJPEG", 5},
                 {"H264", 6},  {"nv12", 6},  {"HEVC", 6}};
    for (const auto& r : ranks) {
        EXPECT_EQ(pixel_format_rank(r.name), r.rank) << '"' << r.name << '"';
    }
}

}  // namespace
}  // namespace tandra
