#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "render/images/images_phase/animation_reads.h"
#include "render/images/picture_reads/picture_frames.h"
#include "render/images/picture_reads/tests/apng_testing.h"
#include "render/images/picture_reads/tests/gif_testing.h"
#include "testing/poll_until.h"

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
    poll_until([&] {
        reads.wait_for_answer(200ms);
        for (auto& answer : reads.take_answers()) {
            answers.push_back(std::move(answer));
        }
        return answers.size() >= 3;
    });
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].first, spin);  // one reader: in the order asked
    const auto* frames = std::get_if<AnimationFrames>(&answers[0].second);
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->durations, (std::vector<uint32_t>{100, 200}));
    EXPECT_EQ(frames->frames[1], (std::vector<uint8_t>{0, 0, 255, 255, 255, 255, 255, 255}));
    EXPECT_TRUE(std::holds_alternative<NotAnimated>(answers[1].second));
    EXPECT_TRUE(std::holds_alternative<NotAnimated>(answers[2].second));

    // A file whose later frames are cut off shows its first and says why it can't play, naming
    // the frame that could not be read.
    std::filesystem::resize_file(spin, std::filesystem::file_size(spin) - 8);
    const AnimationResult cut = read_animation(spin, 4096);
    ASSERT_TRUE(std::holds_alternative<UnplayableFrames>(cut));
    EXPECT_TRUE(std::get<UnplayableFrames>(cut).error.starts_with("frame 2: "))
        << std::get<UnplayableFrames>(cut).error;
    for (const std::string& path : {spin, one, other}) {
        ::unlink(path.c_str());
    }
}

TEST(AnimationReads, FramesOfTenMillisecondsOrLessShowForOneHundred) {
    const std::string quick = temp_path("quick.gif");
    // GIF delays are in hundredths: 0, 1 (10 ms) and 2 (20 ms).
    ASSERT_TRUE(testing::write_gif(
        quick, 2, 1, {{0, 0, 2, 1, {0, 1}, 0}, {0, 0, 2, 1, {2, 3}, 1}, {0, 0, 2, 1, {0, 1}, 2}}));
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

std::string unplayable_text(const AnimationResult& result) {
    const auto* unplayable = std::get_if<UnplayableFrames>(&result);
    return unplayable != nullptr ? unplayable->error : "(not unplayable)";
}

TEST(AnimationReads, AFifoNamedAsAnAnimationIsRefusedAndNeverWaitsForAWriter) {
    const std::string fifo =
        ::testing::TempDir() + "tandra-anim-fifo-" + std::to_string(::getpid()) + ".gif";
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(unplayable_text(read_animation(fifo, 4096)), "it is a pipe or a device, not a file");
    EXPECT_EQ(unplayable_text(read_animation("/dev/zero", 4096)),
              "it is a pipe or a device, not a file");
    unlink(fifo.c_str());
}

TEST(AnimationReads, WithoutItsThreadAFileIsReadWhereItIsAsked) {
    FileAnimationReads reads(
        4096, [](std::string, std::function<void()>) { return std::optional<NamedThread>(); });
    reads.ask(temp_path("missing.gif"));
    const auto answers = reads.take_answers();
    ASSERT_EQ(answers.size(), 1u);
    // A missing file is told with the system's own text.
    EXPECT_EQ(unplayable_text(answers[0].second), "No such file or directory");
}

TEST(AnimationReads, FramesLargerThanTheLargestSideAreScaledDownKeepingTheirShape) {
    const std::string wide = temp_path("wide.gif");
    const std::vector<GifPixelType> red(16, 0), blue(16, 2);
    ASSERT_TRUE(testing::write_gif(wide, 8, 2, {{0, 0, 8, 2, red, 5}, {0, 0, 8, 2, blue, 5}}));
    const AnimationResult read = read_animation(wide, 4);
    const auto* frames = std::get_if<AnimationFrames>(&read);
    ASSERT_NE(frames, nullptr) << unplayable_text(read);
    EXPECT_EQ(frames->width, 4u);
    EXPECT_EQ(frames->height, 1u);
    ASSERT_EQ(frames->frames.size(), 2u);
    EXPECT_EQ(frames->frames[0], (std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0,
                                                       255, 255, 0, 0, 255}));
    EXPECT_EQ(frames->frames[1].size(), 16u);
    EXPECT_EQ(frames->frames[1][2], 255);  // blue
    // A side of one pixel stays one pixel, however far the other is brought down.
    const std::string strip = temp_path("strip.gif");
    const std::vector<GifPixelType> row(64, 1);
    ASSERT_TRUE(testing::write_gif(strip, 64, 1, {{0, 0, 64, 1, row, 5}, {0, 0, 64, 1, row, 5}}));
    const AnimationResult thin = read_animation(strip, 8);
    const auto* thin_frames = std::get_if<AnimationFrames>(&thin);
    ASSERT_NE(thin_frames, nullptr) << unplayable_text(thin);
    EXPECT_EQ(thin_frames->width, 8u);
    EXPECT_EQ(thin_frames->height, 1u);
    ::unlink(wide.c_str());
    ::unlink(strip.c_str());
}

TEST(AnimationReads, ClearPixelsBesideAFrameTakeItsColourAndStayClear) {
    const std::string dot = temp_path("dot.gif");
    // The canvas is 3 x 1; each frame paints only its first pixel.
    ASSERT_TRUE(testing::write_gif(dot, 3, 1, {{0, 0, 1, 1, {0}, 5}, {0, 0, 1, 1, {2}, 5}}));
    const AnimationResult read = read_animation(dot, 4096);
    const auto* frames = std::get_if<AnimationFrames>(&read);
    ASSERT_NE(frames, nullptr) << unplayable_text(read);
    EXPECT_EQ(frames->frames[0],
              (std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 0, 255, 0, 0, 0}));
    EXPECT_EQ(frames->frames[1],
              (std::vector<uint8_t>{0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 255, 0}));
    ::unlink(dot.c_str());
}

TEST(AnimationReads, FramesPastTheMemoryLimitAreRefusedWithTheAdvice) {
    const std::string over = frames_over_limit_text(frames_byte_limit);
    EXPECT_NE(over.find(" 384 MB"), std::string::npos) << over;
    // A canvas larger than the limit is refused from its header, before any pixel is taken.
    const std::string huge = temp_path("huge.gif");
    ASSERT_TRUE(
        testing::write_gif(huge, 10100, 10100, {{0, 0, 1, 1, {0}, 5}, {0, 0, 1, 1, {1}, 5}}));
    EXPECT_EQ(unplayable_text(read_animation(huge, 16384)), over);
    // Frames count at the size they are kept at: four of 64 x 64 take 64 KiB at their own size,
    // past a limit of 40000 bytes, and 16 KiB brought down to 32 x 32.
    const std::string many = temp_path("many.gif");
    std::vector<GifFrame> frames(4, GifFrame{0, 0, 1, 1, {0}, 5});
    ASSERT_TRUE(testing::write_gif(many, 64, 64, frames));
    EXPECT_EQ(unplayable_text(read_animation(many, 64, 40000)), frames_over_limit_text(40000));
    const AnimationResult small = read_animation(many, 32, 40000);
    const auto* kept = std::get_if<AnimationFrames>(&small);
    ASSERT_NE(kept, nullptr) << unplayable_text(small);
    EXPECT_EQ(kept->frames.size(), 4u);
    EXPECT_EQ(kept->width, 32u);
    // Exactly at the limit still plays: 4 x 32 x 32 x 4 bytes.
    EXPECT_TRUE(std::holds_alternative<AnimationFrames>(read_animation(many, 32, 16384)));
    EXPECT_EQ(unplayable_text(read_animation(many, 32, 16383)), frames_over_limit_text(16383));
    ::unlink(huge.c_str());
    ::unlink(many.c_str());
}

TEST(AnimationReads, OnlyTheHeadersOfAnAnimationAreLookedAtToTellOne) {
    // A WebP made of its header alone: without the animation bit it is a still and is never
    // decoded; with it, the decoder's refusal is told.
    auto webp_head = [](uint8_t flags) {
        std::string bytes = "RIFF";
        bytes.append(4, '\x40');
        bytes += "WEBPVP8X";
        bytes.append(4, '\x0a');
        bytes.push_back(char(flags));
        bytes.append(20, '\0');
        return bytes;
    };
    const std::string still = temp_path("still.webp"), moving = temp_path("moving.webp");
    std::ofstream(still, std::ios::binary) << webp_head(0x10);
    std::ofstream(moving, std::ios::binary) << webp_head(0x12);
    EXPECT_TRUE(std::holds_alternative<NotAnimated>(read_animation(still, 4096)));
    EXPECT_TRUE(std::holds_alternative<UnplayableFrames>(read_animation(moving, 4096)));
    // A PNG whose animation chunk comes after 64 others counts as a still.
    const std::string late = temp_path("late.png");
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (int i = 0; i < 64; ++i) {
        testing::apng_chunk(file, "tEXt", {'a', 0, 'b'});
    }
    testing::apng_chunk(file, "acTL", {0, 0, 0, 2, 0, 0, 0, 0});
    std::ofstream(late, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    EXPECT_TRUE(std::holds_alternative<NotAnimated>(read_animation(late, 4096)));
    for (const std::string& path : {still, moving, late}) {
        ::unlink(path.c_str());
    }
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
    const AnimationResult cut_read = read_animation(cut, 4096);
    ASSERT_TRUE(std::holds_alternative<UnplayableFrames>(cut_read));
    EXPECT_TRUE(std::get<UnplayableFrames>(cut_read).error.starts_with("frame 2: "))
        << std::get<UnplayableFrames>(cut_read).error;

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
