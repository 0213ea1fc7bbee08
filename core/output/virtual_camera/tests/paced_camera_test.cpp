#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "output/virtual_camera/loopback_camera.h"
#include "output/virtual_camera/pixel_conversion.h"

namespace tandra::vcam {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kWidth = 4;
constexpr uint32_t kHeight = 2;

Bytes read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

clock::SharedPicture picture_of(uint8_t luma, uint8_t u, uint8_t v) {
    Bytes bytes;
    for (uint32_t i = 0; i < kWidth * kHeight / 2; ++i) {
        bytes.insert(bytes.end(), {luma, u, static_cast<uint8_t>(luma + 1), v});
    }
    return std::make_shared<const Bytes>(std::move(bytes));
}

// What the camera should write for a packed picture in the layout's format.
Bytes framed(const Bytes& packed, const FrameLayout& layout) {
    Bytes frame(layout.length, 0);
    if (layout.format == PixelFormat::nv12) {
        const size_t luma = layout.stride * layout.height;
        yuy2_to_nv12(packed, layout.width, layout.height, std::span(frame).first(luma),
                     layout.stride, std::span(frame).subspan(luma), layout.stride);
    } else {
        copy_yuy2_rows(packed, layout.width, layout.height, frame, layout.stride);
    }
    return frame;
}

class PacedCamera : public ::testing::Test {
  protected:
    void TearDown() override { fs::remove(file); }
    fs::path file = fs::temp_directory_path() /
                    ("tandra-vcam-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(PacedCamera, FrameIntervalsFollowTheRate) {
    struct Case {
        uint32_t numerator, denominator;
        int64_t ns;
    };
    const Case cases[] = {
        {30, 1, 33'333'333}, {30000, 1001, 33'366'667}, {60, 1, 16'666'667},
        {1, 2, 2'000'000'000}, {0, 0, 1'000'000'000}, {25, 0, 40'000'000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frame_interval(c.numerator, c.denominator).count(), c.ns)
            << c.numerator << "/" << c.denominator;
    }
}

// Over the stand-in with the clock in the test's hand: black before the program's first picture,
// one frame an interval, the last picture again while none is new, never two to catch up.
TEST_F(PacedCamera, FramesGoOutAtTheCameraRateBlackFirstAndTheLastRepeated) {
    for (const PixelFormat format : {PixelFormat::yuyv, PixelFormat::nv12}) {
        ManualClock clock;
        auto opened = open_camera_file(file, kWidth, kHeight, 30, 1, format, clock);
        ASSERT_TRUE(opened) << opened.error().message;
        LoopbackCamera& camera = **opened;
        const FrameLayout layout = camera.layout();
        EXPECT_EQ(layout, packed_layout(format, kWidth, kHeight));
        const std::chrono::nanoseconds interval = camera.interval();
        ASSERT_EQ(interval, 33'333'333ns);

        std::vector<Bytes> expected;
        Bytes black;
        for (uint32_t i = 0; i < kWidth * kHeight / 2; ++i) {
            black.insert(black.end(), {16, 128, 16, 128});
        }
        EXPECT_EQ(camera.pace(), interval) << "the first frame goes at once";
        expected.push_back(framed(black, layout));
        EXPECT_EQ(camera.pace(), interval) << "not due again yet";
        clock.advance(20ms);
        EXPECT_EQ(camera.pace(), interval - 20ms);
        clock.advance(interval - 20ms);
        camera.pace();
        expected.push_back(framed(black, layout));

        const clock::SharedPicture first = picture_of(100, 90, 80);
        camera.write(first);
        clock.advance(interval);
        camera.pace();
        expected.push_back(framed(*first, layout));
        clock.advance(interval);
        camera.pace();
        expected.push_back(framed(*first, layout));
        camera.write(std::make_shared<const Bytes>(Bytes(5, 1)));  // another size: ignored
        camera.write(nullptr);
        clock.advance(interval);
        camera.pace();
        expected.push_back(framed(*first, layout));

        const clock::SharedPicture second = picture_of(50, 200, 10);
        camera.write(second);
        clock.advance(3 * interval);  // late: one frame, paced from now
        camera.pace();
        expected.push_back(framed(*second, layout));
        EXPECT_EQ(camera.pace(), interval);
        clock.advance(interval - 1ns);
        EXPECT_EQ(camera.pace(), 1ns);
        clock.advance(1ns);
        camera.pace();
        expected.push_back(framed(*second, layout));

        EXPECT_EQ(camera.frames_written(), expected.size());
        EXPECT_FALSE(camera.failed());
        Bytes all;
        for (const Bytes& frame : expected) {
            all.insert(all.end(), frame.begin(), frame.end());
        }
        EXPECT_EQ(read_all(file), all) << (format == PixelFormat::nv12 ? "NV12" : "YUYV");
    }
}

TEST_F(PacedCamera, NV12FramesCarryTheConvertedPlanes) {
    ManualClock clock;
    auto opened = open_camera_file(file, kWidth, kHeight, 30, 1, PixelFormat::nv12, clock);
    ASSERT_TRUE(opened);
    (*opened)->write(picture_of(100, 90, 80));
    (*opened)->pace();
    // Luma 100, 101 a pair; one chroma row of U 90, V 80.
    EXPECT_EQ(read_all(file), (Bytes{100, 101, 100, 101, 100, 101, 100, 101, 90, 80, 90, 80}));
    EXPECT_EQ((*opened)->layout().length, 12u);
}

TEST_F(PacedCamera, ADeviceThatStopsTakingFramesFailsTheCamera) {
    ManualClock clock;
    auto opened = open_camera_file("/dev/full", kWidth, kHeight, 30, 1, PixelFormat::yuyv, clock);
    ASSERT_TRUE(opened) << opened.error().message;
    (*opened)->pace();
    EXPECT_TRUE((*opened)->failed());
    clock.advance(1s);
    (*opened)->pace();
    EXPECT_EQ((*opened)->frames_written(), 0u);
    EXPECT_FALSE(open_camera_file("/nonexistent-folder/x", 2, 2));
}

// The camera's own thread keeps frames going with no program picture at all, and writes none
// after it is stopped.
TEST_F(PacedCamera, ThePacingThreadWritesUntilStopped) {
    auto opened = open_camera_file(file, kWidth, kHeight, 1000, 1);
    ASSERT_TRUE(opened);
    LoopbackCamera& camera = **opened;
    camera.start_pacing();
    const auto give_up = std::chrono::steady_clock::now() + 30s;  // only a hang waits this long
    while (camera.frames_written() < 3 && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(1ms);
    }
    camera.stop_pacing();
    const uint64_t frames = camera.frames_written();
    EXPECT_GE(frames, 3u);
    EXPECT_EQ(fs::file_size(file), frames * camera.layout().length);
    camera.stop_pacing();
    EXPECT_EQ(camera.frames_written(), frames);
}

}  // namespace
}  // namespace tandra::vcam
