// What the Quillet workers read of the program: the JPEG they upload, the collection now and the
// scene on program, and a capture drawn by the renderer on the clock thread.

#include "quillet/golive/program_thumbnail.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "clock/renderer_jobs.h"
#include "model/scans/main_program_scene.h"
#include "render/images/picture_reads/jpeg_decoder.h"

namespace tandra::quillet {
namespace {

std::vector<uint8_t> plain_picture(uint32_t width, uint32_t height, uint8_t r, uint8_t g,
                                   uint8_t b) {
    std::vector<uint8_t> rgba;
    for (uint32_t i = 0; i < width * height; ++i) {
        rgba.insert(rgba.end(), {r, g, b, 255});
    }
    return rgba;
}

std::optional<render::DecodedPicture> read_back(const std::string& jpeg) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("tandra-thumbnail-" + std::to_string(::getpid()) + ".jpg");
    {
        std::ofstream file(path, std::ios::binary);
        file.write(jpeg.data(), static_cast<std::streamsize>(jpeg.size()));
    }
    std::optional<render::DecodedPicture> picture = render::decode_jpeg_file(path.string(), 4096);
    std::filesystem::remove(path);
    return picture;
}

TEST(ProgramThumbnailTest, EncodesAPictureThatReadsBackAtItsSizeAndColour) {
    const std::vector<uint8_t> rgba = plain_picture(64, 36, 200, 40, 40);
    Result<std::string> jpeg = encode_jpeg(rgba, 64, 36, thumbnail_quality);
    ASSERT_TRUE(jpeg) << jpeg.error().message;
    ASSERT_GE(jpeg->size(), 4u);
    EXPECT_EQ(static_cast<uint8_t>((*jpeg)[0]), 0xff);
    EXPECT_EQ(static_cast<uint8_t>((*jpeg)[1]), 0xd8);
    std::optional<render::DecodedPicture> picture = read_back(*jpeg);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 64u);
    EXPECT_EQ(picture->height, 36u);
    EXPECT_NEAR(picture->pixels[0], 200, 8);
    EXPECT_NEAR(picture->pixels[1], 40, 8);
    EXPECT_NEAR(picture->pixels[2], 40, 8);
}

TEST(ProgramThumbnailTest, RefusesPixelsOfAnotherLength) {
    const std::vector<uint8_t> rgba = plain_picture(4, 4, 0, 0, 0);
    EXPECT_FALSE(encode_jpeg(rgba, 5, 4, 85));
    EXPECT_FALSE(encode_jpeg({}, 0, 0, 85));
}

TEST(ProgramThumbnailTest, AClosedClockGivesNothingAndNoPicture) {
    std::weak_ptr<clock::ClockShared> gone;
    {
        auto shared = std::make_shared<clock::ClockShared>();
        gone = shared;
    }
    const ProgramFeedReader reader(gone);
    EXPECT_EQ(reader.snapshot(), nullptr);
    EXPECT_FALSE(reader.program_key());
    Result<std::string> jpeg = reader.capture_jpeg(480, 270, 85);
    ASSERT_FALSE(jpeg);
    EXPECT_EQ(jpeg.error().message, "the preview closed");
}

TEST(ProgramThumbnailTest, AClockWithoutCollectionSaysSo) {
    auto shared = std::make_shared<clock::ClockShared>();
    const ProgramFeedReader reader(shared);
    EXPECT_EQ(reader.snapshot(), nullptr);
    Result<std::string> jpeg = reader.capture_jpeg(480, 270, 85);
    ASSERT_FALSE(jpeg);
    EXPECT_EQ(jpeg.error().message, "the preview isn't showing a collection");
}

// A feed that gives one collection, and a renderer that answers screenshots with a plain picture
// of the canvas's size.
class OneCollection final : public clock::ClockFeed {
  public:
    explicit OneCollection(std::shared_ptr<const ModelState> state) : state_(std::move(state)) {}
    uint64_t generation() const override { return 1; }
    clock::TickSnapshot snapshot_at(int64_t) override {
        clock::TickSnapshot snapshot;
        snapshot.canvas = clock::MainCanvas{1920, 1080, 30, 1};
        snapshot.has_on_air_scene = main_program_scene(*state_).has_value();
        snapshot.model = state_;
        return snapshot;
    }

  private:
    std::shared_ptr<const ModelState> state_;
};

class PlainRenderer final : public clock::ProgramRenderer {
  public:
    std::atomic<int> shots{0};
    uint32_t width = 192;
    uint32_t height = 108;
    bool short_by_one = false;
    Result<clock::DrawnFrame> draw_program(const clock::TickSnapshot&, int64_t, uint32_t,
                                           uint32_t) override {
        return clock::DrawnFrame{};
    }
    Result<clock::ShotPixels> take_screenshot(const std::shared_ptr<const void>&,
                                              const clock::ShotAsk& shot, int64_t) override {
        EXPECT_EQ(shot.subject, clock::ShotSubject::program);
        ++shots;
        clock::ShotPixels pixels;
        pixels.width = width;
        pixels.height = height;
        pixels.rgba = plain_picture(width, height, 30, 60, 220);
        if (short_by_one) {
            pixels.rgba.pop_back();
        }
        return pixels;
    }
};

TEST(ProgramThumbnailTest, CapturesTheProgramDrawnOnTheClockThreadAsASmallJpeg) {
    auto shared = std::make_shared<clock::ClockShared>();
    auto state = std::make_shared<const ModelState>(new_collection(1920, 1080, 30, "Start"));
    const std::optional<Uuid> scene = main_program_scene(*state);
    ASSERT_TRUE(scene);
    *shared->feed.strict() = std::make_shared<OneCollection>(state);
    auto renderer = std::make_unique<PlainRenderer>();
    PlainRenderer* drawn = renderer.get();
    *shared->renderer_slot.strict() = std::move(renderer);
    // The clock thread's part: the posted jobs run until the test ends.
    std::atomic<bool> done{false};
    std::thread clock_thread([&] {
        while (!done) {
            clock::run_renderer_jobs(*shared);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });

    const ProgramFeedReader reader(shared);
    EXPECT_EQ(reader.snapshot(), state);
    EXPECT_EQ(reader.program_key(), scene);
    // The picture fits the box with its shape kept and is never enlarged.
    struct Case {
        uint32_t width, height;
        uint32_t jpeg_width, jpeg_height;
    };
    const Case cases[] = {
        {1920, 1080, 480, 270},
        {1080, 1920, 152, 270},  // 270 / 1920 x 1080 = 151.875
        {192, 108, 192, 108},
    };
    int shots = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        drawn->width = c.width;
        drawn->height = c.height;
        Result<std::string> jpeg =
            reader.capture_jpeg(thumbnail_width, thumbnail_height, thumbnail_quality);
        ASSERT_TRUE(jpeg) << jpeg.error().message;
        EXPECT_EQ(drawn->shots.load(), ++shots);
        std::optional<render::DecodedPicture> picture = read_back(*jpeg);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, c.jpeg_width);
        EXPECT_EQ(picture->height, c.jpeg_height);
        EXPECT_NEAR(picture->pixels[2], 220, 8);
    }
    drawn->short_by_one = true;
    Result<std::string> short_picture = reader.capture_jpeg(480, 270, 85);
    done = true;
    clock_thread.join();
    ASSERT_FALSE(short_picture);
    EXPECT_EQ(short_picture.error().message, "the picture came back the wrong size");
}

}  // namespace
}  // namespace tandra::quillet
