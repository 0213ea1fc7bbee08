// The chat picture store through the C interface: decoded pictures, the frame shown at a time,
// loads queued by the questions that may load, and the record of failed loads.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "chat/chat_services.h"
#include "ffi/chat/chat_entries.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

// A 2 x 3 PNG: each row one opaque red pixel, then one half-transparent blue pixel.
const uint8_t two_by_three_png[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x08, 0x06, 0x00, 0x00, 0x00, 0xb9,
    0xea, 0xde, 0x81, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0x00, 0x42, 0x0d, 0x0c, 0x18, 0x0c, 0x00, 0x8c, 0x9d, 0x0a, 0x78, 0x64, 0xf4,
    0x8f, 0xfd, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// A picture whose frames are each one grey level over all its pixels.
chat::ChatImage grey_frames(uint32_t width, uint32_t height, std::vector<uint32_t> delays) {
    chat::ChatImage image{{}, width, height, 0};
    for (size_t i = 0; i < delays.size(); ++i) {
        const uint8_t level = static_cast<uint8_t>(10 * (i + 1));
        image.frames.push_back({std::vector<uint8_t>(size_t{width} * height * 4, level), delays[i]});
        image.total_ms += delays.size() > 1 ? delays[i] : 0;
    }
    return image;
}

// Waits for a condition of the store's loader threads, with a bound only a hang reaches.
template <typename Condition>
bool eventually(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class ChatImageEntries : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tandra-chat-pictures-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // An allowed "file://" address of a file written with these bytes.
    std::string allowed_file(const std::string& name, const uint8_t* bytes, size_t size) {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes),
                                                    static_cast<std::streamsize>(size));
        const std::string address = "file://" + path.string();
        core_image_allow_file(address.c_str());
        return address;
    }

    chat::ChatImageStore& images = chat::process_chat_services().images;
    fs::path folder_;
};

TEST_F(ChatImageEntries, AnAnimationShowsTheFrameOfItsTimeAndCopiesItsPixels) {
    const char* moving = "https://cdn.example.com/emotes/wave.gif";
    images.cache_image(moving, grey_frames(3, 2, {100, 50, 200}));
    struct Case {
        int64_t time_ms;
        int32_t frame;
    };
    const Case cases[] = {{0, 0},   {99, 0},  {100, 1},  {149, 1},   {150, 2},
                          {349, 2}, {350, 0}, {-1, 2},   {-250, 1},  {7'000'000'100, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time_ms);
        int32_t width = 0, height = 0, frame = -1, animated = 0;
        ASSERT_EQ(core_image_frame_index(moving, 0, c.time_ms, &width, &height, &frame, &animated),
                  1);
        EXPECT_EQ(width, 3);
        EXPECT_EQ(height, 2);
        EXPECT_EQ(frame, c.frame);
        EXPECT_EQ(animated, 1);
        frame = -1;
        ASSERT_EQ(core_emote_image_info(moving, 0, c.time_ms, nullptr, nullptr, &frame, nullptr), 1);
        EXPECT_EQ(frame, c.frame);

        std::vector<uint8_t> pixels(3 * 2 * 4, 0);
        ASSERT_EQ(core_image_frame(moving, c.time_ms, pixels.data(), pixels.size()), 1);
        EXPECT_EQ(pixels, std::vector<uint8_t>(pixels.size(), uint8_t(10 * (c.frame + 1))));
        ASSERT_EQ(core_emote_image_frame(moving, c.time_ms, pixels.data(), pixels.size()), 1);
    }
}

TEST_F(ChatImageEntries, StillPicturesAndWhatCannotBeAnswered) {
    const char* still = "https://cdn.example.com/emotes/still.png";
    const char* frozen = "https://cdn.example.com/emotes/frozen.gif";  // two frames, no length
    images.cache_image(still, grey_frames(4, 1, {0}));
    images.cache_image(frozen, grey_frames(1, 1, {0, 0}));
    int32_t width = 0, height = 0, animated = 7;
    ASSERT_EQ(core_image_info(still, &width, &height, &animated), 1);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(animated, 0);
    ASSERT_EQ(core_image_info(frozen, nullptr, nullptr, &animated), 1);
    EXPECT_EQ(animated, 0);
    int32_t frame = 9;
    ASSERT_EQ(core_image_frame_index(frozen, 0, 12345, nullptr, nullptr, &frame, nullptr), 1);
    EXPECT_EQ(frame, 0);

    std::vector<uint8_t> exact(16, 0), short_by_one(15, 0);
    EXPECT_EQ(core_image_frame(still, 0, exact.data(), exact.size()), 1);
    EXPECT_EQ(core_image_frame(still, 0, short_by_one.data(), short_by_one.size()), 0);
    EXPECT_EQ(short_by_one, std::vector<uint8_t>(15, 0));  // left untouched
    EXPECT_EQ(core_image_frame(still, 0, nullptr, 64), 0);
    EXPECT_EQ(core_emote_image_frame(still, 0, nullptr, 64), 0);

    for (const char* address :
         {static_cast<const char*>(nullptr), "", "\xff\xfe", "https://cdn.example.com/none.png",
          "file:///etc/passwd.png"}) {
        SCOPED_TRACE(address == nullptr ? "null" : address);
        int32_t untouched = -5;
        EXPECT_EQ(core_image_info(address, &untouched, &untouched, &untouched), 0);
        EXPECT_EQ(core_image_frame_index(address, 1, 0, &untouched, &untouched, &untouched,
                                         &untouched),
                  0);
        EXPECT_EQ(core_emote_image_info(address, 1, 0, &untouched, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(untouched, -5);
        EXPECT_EQ(core_image_frame(address, 0, exact.data(), exact.size()), 0);
    }
}

TEST_F(ChatImageEntries, AskingToLoadReadsAnAllowedFileAndRaisesTheGeneration) {
    const std::string looked_at = allowed_file("looked-at.png", two_by_three_png,
                                               sizeof two_by_three_png);
    const std::string loaded = allowed_file("loaded.png", two_by_three_png,
                                            sizeof two_by_three_png);
    const std::string by_frame = allowed_file("by-frame.png", two_by_three_png,
                                              sizeof two_by_three_png);
    std::vector<uint8_t> pixels(2 * 3 * 4, 0);
    // Questions that only look never load.
    EXPECT_EQ(core_image_frame_index(looked_at.c_str(), 0, 0, nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(core_image_frame(looked_at.c_str(), 0, pixels.data(), pixels.size()), 0);
    EXPECT_EQ(core_emote_image_info(looked_at.c_str(), 0, 0, nullptr, nullptr, nullptr, nullptr),
              0);

    const uint64_t before = core_image_generation();
    int32_t width = 0, height = 0, animated = 1;
    EXPECT_EQ(core_image_info(loaded.c_str(), &width, &height, &animated), 0);
    EXPECT_EQ(core_emote_image_frame(by_frame.c_str(), 0, pixels.data(), pixels.size()), 0);
    ASSERT_TRUE(eventually([&] { return core_image_info(loaded.c_str(), &width, &height, &animated); }));
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 3);
    EXPECT_EQ(animated, 0);
    EXPECT_GT(core_image_generation(), before);
    EXPECT_EQ(core_emote_revision(), core_image_generation());
    ASSERT_TRUE(eventually([&] {
        return core_emote_image_frame(by_frame.c_str(), 0, pixels.data(), pixels.size()) == 1;
    }));
    const std::vector<uint8_t> row = {255, 0, 0, 255, 0, 0, 255, 128};
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 8), row);
    EXPECT_EQ(std::vector<uint8_t>(pixels.end() - 8, pixels.end()), row);
    EXPECT_EQ(core_image_frame_index(looked_at.c_str(), 0, 0, nullptr, nullptr, nullptr, nullptr),
              0);
}

TEST_F(ChatImageEntries, AFileThatIsNoPictureCountsAsFailedOnceItsLoadEnds) {
    const uint8_t not_a_picture[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    const std::string broken = allowed_file("broken.png", not_a_picture, sizeof not_a_picture);
    EXPECT_EQ(core_emote_image_failed(broken.c_str()), 0);
    EXPECT_EQ(core_emote_image_info(broken.c_str(), 1, 0, nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_TRUE(eventually([&] { return core_emote_image_failed(broken.c_str()) == 1; }));
    EXPECT_EQ(core_image_failed_recently(broken.c_str()), 1);
    EXPECT_EQ(core_image_info(broken.c_str(), nullptr, nullptr, nullptr), 0);
}

TEST_F(ChatImageEntries, OnlyAnAddressWhoseLoadFailedCountsAsFailedRecently) {
    const char* failed = "https://cdn.example.com/badges/gone.png";
    images.record_failure(failed, "HTTP 404");
    images.cache_image("https://cdn.example.com/badges/here.png", grey_frames(1, 1, {0}));
    struct Case {
        const char* address;
        int32_t failed;
    };
    const Case cases[] = {
        {failed, 1},
        {"https://cdn.example.com/badges/GONE.png", 0},
        {"https://cdn.example.com/badges/here.png", 0},
        {"https://cdn.example.com/badges/never-asked.png", 0},
        {"http://192.168.1.2/refused.png", 0},  // refused, but no load of it failed
        {"tandra-texture:noise@5000", 0},       // cannot be drawn, and is not remembered
        {"tandra-badge:kick/moderator", 0},
        {"", 0},
        {"\xff\xfe", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address == nullptr ? "null" : c.address);
        EXPECT_EQ(core_image_failed_recently(c.address), c.failed);
        EXPECT_EQ(core_emote_image_failed(c.address), c.failed);
    }
}

}  // namespace
}  // namespace tandra
