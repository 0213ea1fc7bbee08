#include <gtest/gtest.h>

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/images/picture_reads/picture_readers.h"
#include "testing/poll_until.h"

namespace tandra::render {
namespace {

using namespace std::chrono_literals;

std::optional<ReadPicture> tiny_picture(const std::string&, uint32_t, const DecodeAllowance&) {
    return ReadPicture{{std::vector<uint8_t>(4, 255), 1, 1, true}, small_picture_key};
}

// Collects answers until `count` came, or only a hang would bring more.
std::vector<PictureRead> collect(PictureReaders& readers, size_t count, size_t* largest_batch) {
    std::vector<PictureRead> all;
    const auto until = std::chrono::steady_clock::now() + hang_limit;
    while (all.size() < count && std::chrono::steady_clock::now() < until) {
        std::vector<PictureRead> batch = readers.take_results(1s);
        if (largest_batch != nullptr) {
            *largest_batch = std::max(*largest_batch, batch.size());
        }
        for (PictureRead& read : batch) {
            all.push_back(std::move(read));
        }
    }
    return all;
}

TEST(PictureReaders, EveryPathIsAnsweredOnceAndNoMoreThanTheLimitWaitAtATime) {
    std::atomic<int> reads{0};
    PictureReaders readers({16384,
                            [&](const std::string& path, uint32_t side,
                                const DecodeAllowance& allow) {
                                ++reads;
                                return tiny_picture(path, side, allow);
                            },
                            4, 2});
    ASSERT_EQ(readers.reader_count(), 4u);
    std::set<std::string> asked;
    for (int i = 0; i < 12; ++i) {
        asked.insert("p" + std::to_string(i) + ".png");
        readers.request("p" + std::to_string(i) + ".png", i % 2 == 0);
    }
    size_t largest = 0;
    const std::vector<PictureRead> all = collect(readers, 12, &largest);
    std::set<std::string> answered;
    for (const PictureRead& read : all) {
        EXPECT_TRUE(read.picture);
        answered.insert(read.path);
    }
    EXPECT_EQ(answered, asked);
    EXPECT_EQ(all.size(), 12u);
    EXPECT_LE(largest, 2u);
    EXPECT_EQ(reads.load(), 12);
}

TEST(PictureReaders, AFailingOrThrowingReadIsAnAnswerWithoutAPicture) {
    PictureReaders readers({16384,
                            [](const std::string& path, uint32_t side,
                               const DecodeAllowance& allow) -> std::optional<ReadPicture> {
                                if (path == "throws.png") {
                                    throw std::runtime_error("broken decoder");
                                }
                                if (path == "missing.png") {
                                    return std::nullopt;
                                }
                                return tiny_picture(path, side, allow);
                            },
                            2});
    readers.request("throws.png", false);
    readers.request("missing.png", true);
    readers.request("fine.png", true);
    std::vector<PictureRead> all = collect(readers, 3, nullptr);
    std::sort(all.begin(), all.end(),
              [](const PictureRead& a, const PictureRead& b) { return a.path < b.path; });
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[0].picture);   // fine
    EXPECT_FALSE(all[1].picture);  // missing
    EXPECT_FALSE(all[2].picture);  // throws
}

TEST(PictureReaders, WithoutAnyThreadAPathIsReadWhereItIsAsked) {
    PictureReaders readers({16384, tiny_picture, 2, 1,
                            [](std::string, std::function<void()>) -> std::optional<NamedThread> {
                                return std::nullopt;
                            }});
    EXPECT_EQ(readers.reader_count(), 0u);
    readers.request("a.png", true);
    readers.request("b.png", true);  // no limit: nobody else would ever take them
    const std::vector<PictureRead> all = readers.take_results();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].path, "b.png");
}

TEST(PictureReaders, ReadersWaitingForRoomAreLetGoWhenTheReadersAreDropped) {
    std::atomic<int> reads{0};
    {
        PictureReaders readers({16384,
                                [&](const std::string& path, uint32_t side,
                                const DecodeAllowance& allow) {
                                    ++reads;
                                    return tiny_picture(path, side, allow);
                                },
                                2, 1});
        for (int i = 0; i < 8; ++i) {
            readers.request("p" + std::to_string(i), true);
        }
        // One answer is waiting; readers hold finished pictures until there is room.
        EXPECT_EQ(readers.take_results(hang_limit).size(), 1u);
    }
    EXPECT_LE(reads.load(), 8);
}

TEST(PictureReaders, APngFileIsDecodedWithItsAutomaticKey) {
    const std::string path =
        ::testing::TempDir() + "tandra-reads-" + std::to_string(::getpid()) + ".png";
    std::vector<uint8_t> rgba(20 * 20 * 4);
    for (uint32_t y = 0; y < 20; ++y) {
        for (uint32_t x = 0; x < 20; ++x) {
            const bool edge = x < 2 || y < 2 || x >= 18 || y >= 18;
            const uint8_t px[4] = {uint8_t(edge ? 0 : 200), uint8_t(edge ? 255 : 30), 0, 255};
            std::memcpy(&rgba[(y * 20 + x) * 4], px, 4);
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = 20;
    image.height = 20;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr));

    PictureReaders readers({16384, decode_picture_within, 2});
    readers.request(path, false);
    readers.request(path + ".missing", false);
    std::vector<PictureRead> all = collect(readers, 2, nullptr);
    ::unlink(path.c_str());
    ASSERT_EQ(all.size(), 2u);
    const PictureRead& read = all[0].path == path ? all[0] : all[1];
    const PictureRead& missing = all[0].path == path ? all[1] : all[0];
    ASSERT_TRUE(read.picture);
    EXPECT_EQ(read.picture->decoded.pixels, rgba);
    EXPECT_TRUE(read.picture->decoded.opaque);
    EXPECT_EQ(read.picture->auto_key.verdict, 1u);
    EXPECT_FLOAT_EQ(read.picture->auto_key.green, 1.0f);
    EXPECT_FALSE(missing.picture);
}

}  // namespace
}  // namespace tandra::render

namespace tandra::render {
namespace {

TEST(PictureReaders, AReaderLeftAloneServesTheLaterQueueToo) {
    // Only reader 0 starts: it would keep to the "now" queue beside others, alone it takes all.
    PictureReaders readers({16384, tiny_picture, 4, 4,
                            [](std::string name, std::function<void()> body) {
                                return name == "tandra-image-0"
                                           ? start_named_thread(std::move(name), std::move(body))
                                           : std::nullopt;
                            }});
    ASSERT_EQ(readers.reader_count(), 1u);
    readers.request("background.png", true);
    const std::vector<PictureRead> all = collect(readers, 1, nullptr);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].path, "background.png");
}

}  // namespace
}  // namespace tandra::render
