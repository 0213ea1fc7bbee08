#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>
#include <webp/encode.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "render/images/picture_reads/decode_budget.h"
#include "render/images/picture_reads/picture_readers.h"
#include "render/images/picture_reads/read_picture.h"
#include "render/images/picture_reads/tests/picture_files.h"
#include "testing/poll_until.h"

namespace tandra::render {
namespace {

using namespace std::chrono_literals;
using picture_files::write_gif;
using picture_files::write_jpeg;
using picture_files::write_png;
using picture_files::write_webp;

std::string temp_path(const std::string& name) {
    return ::testing::TempDir() + "tandra-budget-" + std::to_string(::getpid()) + "-" + name;
}

TEST(DecodeBudget, ReservesWithinTheLimitAndGivesBytesBackWhenAGrantIsDropped) {
    DecodeBudget budget(100);
    EXPECT_FALSE(budget.reserve(101, true));  // never fits: refused without waiting
    {
        Result<DecodeGrant> first = budget.reserve(60, false);
        ASSERT_TRUE(first);
        EXPECT_EQ(budget.held(), 60u);
        EXPECT_FALSE(budget.reserve(41, false));  // no room now
        Result<DecodeGrant> second = budget.reserve(40, false);
        ASSERT_TRUE(second);
        EXPECT_EQ(budget.held(), 100u);
        DecodeGrant moved = std::move(*second);
        EXPECT_EQ(budget.held(), 100u);  // a moved grant is held once
    }
    EXPECT_EQ(budget.held(), 0u);
    EXPECT_TRUE(budget.reserve(100, false));
}

TEST(DecodeBudget, SizesSaturateInsteadOfWrapping) {
    EXPECT_EQ(decoded_bytes(16384, 16384), uint64_t{1} << 30);
    EXPECT_EQ(decoded_bytes(0xFFFFFFFF, 1), uint64_t{0xFFFFFFFF} * 4);
    EXPECT_EQ(decoded_bytes(0xFFFFFFFF, 0xFFFFFFFF), std::numeric_limits<uint64_t>::max());
}

TEST(DecodeBudget, AWaitingReserveGetsTheRoomWhenItIsFreedAndARefusalWhenClosed) {
    DecodeBudget budget(100);
    std::optional<Result<DecodeGrant>> held(budget.reserve(80, false));
    ASSERT_TRUE(*held);
    std::atomic<bool> granted{false};
    std::thread waiter([&] { granted = budget.reserve(50, true).has_value(); });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(granted.load());
    held.reset();
    waiter.join();
    EXPECT_TRUE(granted.load());

    std::optional<Result<DecodeGrant>> full(budget.reserve(100, false));
    ASSERT_TRUE(*full);
    std::atomic<bool> answered{false};
    std::atomic<bool> refused{false};
    std::thread closed_out([&] {
        refused = !budget.reserve(10, true).has_value();
        answered = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(answered.load());
    budget.close();
    closed_out.join();
    EXPECT_TRUE(refused.load());
}

TEST(DecodeBudget, EveryDecoderAsksWithTheHeaderSizeAndARefusalGivesNoPicture) {
    struct Case {
        const char* name;
        std::function<bool(const std::string&, uint32_t, uint32_t)> write;
    };
    const Case cases[] = {{"picture.png", write_png},
                          {"picture.jpg", write_jpeg},
                          {"picture.webp", write_webp},
                          {"picture.gif", write_gif}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = temp_path(c.name);
        ASSERT_TRUE(c.write(path, 7, 5));
        std::vector<std::pair<uint32_t, uint32_t>> asked;
        const auto refused = decode_picture_within(path, 16384, [&](uint32_t w, uint32_t h) {
            asked.emplace_back(w, h);
            return false;
        });
        EXPECT_FALSE(refused);
        EXPECT_EQ(asked, (std::vector<std::pair<uint32_t, uint32_t>>{{7, 5}}));
        const auto allowed =
            decode_picture_within(path, 16384, [](uint32_t, uint32_t) { return true; });
        ASSERT_TRUE(allowed);
        EXPECT_EQ(allowed->decoded.pixels.size(), 7u * 5u * 4u);
        ::unlink(path.c_str());
    }
}

TEST(DecodeBudget, ReadersHoldAPictureUntilItsAnswerIsTakenAndRefuseOneLargerThanTheBudget) {
    const std::string first = temp_path("first.png");
    const std::string second = temp_path("second.jpg");
    const std::string huge = temp_path("huge.png");
    ASSERT_TRUE(write_png(first, 20, 20));
    ASSERT_TRUE(write_jpeg(second, 20, 20));
    ASSERT_TRUE(write_png(huge, 21, 20));
    PictureReaderOptions options{16384, decode_picture_within, 4};
    options.decode_budget = 20 * 20 * 4;  // one picture at a time
    PictureReaders readers(options);
    ASSERT_GE(readers.reader_count(), 2u);

    readers.request(huge, false);
    std::vector<PictureRead> refused = readers.take_results(hang_limit);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_FALSE(refused[0].picture);
    EXPECT_EQ(readers.budget().held(), 0u);

    readers.request(first, false);
    readers.request(second, false);
    std::vector<PictureRead> one = readers.take_results(hang_limit);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_TRUE(one[0].picture);
    const std::string taken = one[0].path;
    EXPECT_EQ(readers.budget().held(), 20u * 20u * 4u);
    // The other reader waits for the budget: nothing more comes while the answer is held.
    EXPECT_FALSE(readers.wait_for_answer(100ms));
    one.clear();
    std::vector<PictureRead> other = readers.take_results(hang_limit);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_TRUE(other[0].picture);
    EXPECT_EQ(other[0].path, taken == first ? second : first);
    other.clear();
    EXPECT_EQ(readers.budget().held(), 0u);
    for (const std::string& path : {first, second, huge}) {
        ::unlink(path.c_str());
    }
}

TEST(DecodeBudget, AReadOnTheAskingThreadIsRefusedInsteadOfWaitingForItself) {
    const std::string a = temp_path("a.png");
    const std::string b = temp_path("b.png");
    ASSERT_TRUE(write_png(a, 10, 10));
    ASSERT_TRUE(write_png(b, 10, 10));
    PictureReaderOptions options{
        16384, decode_picture_within, 2, 4,
        [](std::string, std::function<void()>) -> std::optional<NamedThread> {
            return std::nullopt;
        }};
    options.decode_budget = 10 * 10 * 4;
    PictureReaders readers(options);
    ASSERT_EQ(readers.reader_count(), 0u);
    readers.request(a, false);
    readers.request(b, false);  // the budget is held by a's waiting answer
    std::vector<PictureRead> all = readers.take_results();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_TRUE(all[0].picture);
    EXPECT_FALSE(all[1].picture);
    all.clear();
    readers.request(b, false);
    all = readers.take_results();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(all[0].picture);
    ::unlink(a.c_str());
    ::unlink(b.c_str());
}

}  // namespace
}  // namespace tandra::render
