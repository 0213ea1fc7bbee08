#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "render/images_phase/animation_reads.h"
#include "render/picture_reads/tests/apng_testing.h"
#include "render/picture_reads/tests/gif_testing.h"

namespace tandra::render {
namespace {

using namespace std::chrono_literals;
using testing::GifFrame;

std::string temp_path(const std::string& name) {
    return ::testing::TempDir() + "tandra-anim-" + std::to_string(::getpid()) + "-" + name;
}

TEST(AnimationReads, AGifOfSeveralFramesIsAnAnimationAndAnythingElseIsNot) {
    const std::string spin = temp_path("spin.gif"), one = temp_path("one.gif"),
                      other = temp_path("other.png");
    ASSERT_TRUE(
        testing::write_gif(spin, 2, 1, {{0, 0, 2, 1, {0, 1}, 10}, {0, 0, 2, 1, {2, 3}, 20}}));
    ASSERT_TRUE(testing::write_gif(one, 2, 1, {{0, 0, 2, 1, {0, 1}, 10}}));
    std::ofstream(other) << "not a picture";

    FileAnimationReads reads(4096);
    for (const std::string& path : {spin, one, other}) {
        reads.ask(path);
    }
    std::vector<std::pair<std::string, AnimationResult>> answers;
    for (int i = 0; i < 50 && answers.size() < 3; ++i) {
        reads.wait_for_answer(200ms);
        for (auto& answer : reads.take_answers()) {
            answers.push_back(std::move(answer));
        }
    }
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].first, spin);  // one reader: in the order asked
    const auto* frames = std::get_if<AnimationFrames>(&answers[0].second);
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->durations, (std::vector<uint32_t>{100, 200}));
    EXPECT_EQ(frames->frames[1], (std::vector<uint8_t>{0, 0, 255, 255, 255, 255, 255, 255}));
    EXPECT_TRUE(std::holds_alternative<NotAnimated>(answers[1].second));
    EXPECT_TRUE(std::holds_alternative<NotAnimated>(answers[2].second));

    // A file whose later frames are cut off shows its first and says why it can't play.
    std::filesystem::resize_file(spin, std::filesystem::file_size(spin) - 8);
    const AnimationResult cut = read_animation(spin, 4096);
    ASSERT_TRUE(std::holds_alternative<UnplayableFrames>(cut));
    for (const std::string& path : {spin, one, other}) {
        ::unlink(path.c_str());
    }
}

TEST(AnimationReads, FramesOfTenMillisecondsOrLessShowForOneHundred) {
    const std::string quick = temp_path("quick.gif");
    // GIF delays are in hundredths: 0, 1 (10 ms) and 2 (20 ms).
    ASSERT_TRUE(testing::write_gif(
        quick, 2, 1,
        {{0, 0, 2, 1, {0, 1}, 0}, {0, 0, 2, 1, {2, 3}, 1}, {0, 0, 2, 1, {0, 1}, 2}}));
    const AnimationResult read = read_animation(quick, 4096);
    const auto* frames = std::get_if<AnimationFrames>(&read);
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->durations, (std::vector<uint32_t>{100, 100, 20}));
    ::unlink(quick.c_str());
    const std::pair<uint32_t, uint32_t> delays[] = {{0, 100}, {10, 100}, {11, 11}, {20, 20}};
    for (const auto& [given, shown] : delays) {
        EXPECT_EQ(animation_frame_delay_ms(given), shown) << given;
    }
}

TEST(AnimationReads, AFifoNamedAsAnAnimationIsNoneAndNeverWaitsForAWriter) {
    const std::string fifo =
        ::testing::TempDir() + "tandra-anim-fifo-" + std::to_string(::getpid()) + ".gif";
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_TRUE(std::holds_alternative<NotAnimated>(read_animation(fifo, 4096)));
    EXPECT_TRUE(std::holds_alternative<NotAnimated>(read_animation("/dev/zero", 4096)));
    unlink(fifo.c_str());
}

TEST(AnimationReads, WithoutItsThreadAFileIsReadWhereItIsAsked) {
    FileAnimationReads reads(
        4096, [](std::string, std::function<void()>) { return std::optional<NamedThread>(); });
    reads.ask(temp_path("missing.gif"));
    const auto answers = reads.take_answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<NotAnimated>(answers[0].second));
}

}  // namespace
}  // namespace tandra::render

namespace tandra::render {
namespace {

TEST(AnimationReads, AnAnimatedPngPlaysItsFramesAndAPlainOneStaysAStill) {
    const std::string spin = temp_path("spin.png"), cut = temp_path("cut.png");
    const std::vector<uint8_t> red = {255, 0, 0, 255, 255, 0, 0, 255};
    const std::vector<uint8_t> blue = {0, 0, 255, 255};
    const std::vector<testing::ApngFrame> frames = {{0, 0, 2, 1, red, 1, 25},
                                                    {1, 0, 1, 1, blue, 3, 100}};
    ASSERT_TRUE(testing::write_apng(spin, 2, 1, frames));
    ASSERT_TRUE(testing::write_apng(cut, 2, 1, frames));
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) - 30);  // its second frame

    const AnimationResult played = read_animation(spin, 4096);
    const auto* got = std::get_if<AnimationFrames>(&played);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->durations, (std::vector<uint32_t>{40, 30}));
    ASSERT_EQ(got->frames.size(), 2u);
    EXPECT_EQ(got->frames[1], (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    EXPECT_TRUE(std::holds_alternative<UnplayableFrames>(read_animation(cut, 4096)));

    const std::string plain = temp_path("plain.png");
    std::vector<uint8_t> header, data;
    ASSERT_TRUE(testing::apng_encode(2, 1, red, header, data));
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    testing::apng_chunk(file, "IHDR", header);
    testing::apng_chunk(file, "IDAT", data);
    testing::apng_chunk(file, "IEND", {});
    std::ofstream(plain, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    EXPECT_TRUE(std::holds_alternative<NotAnimated>(read_animation(plain, 4096)));
    for (const std::string& path : {spin, cut, plain}) {
        ::unlink(path.c_str());
    }
}

}  // namespace
}  // namespace tandra::render
