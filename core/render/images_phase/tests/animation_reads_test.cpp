#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "render/images_phase/animation_reads.h"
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
    ASSERT_TRUE(testing::write_gif(spin, 2, 1, {{0, 0, 2, 1, {0, 1}, 10}, {0, 0, 2, 1, {2, 3}, 20}}));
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

TEST(AnimationReads, WithoutItsThreadAFileIsReadWhereItIsAsked) {
    FileAnimationReads reads(4096, [](std::string, std::function<void()>) {
        return std::optional<NamedThread>();
    });
    reads.ask(temp_path("missing.gif"));
    const auto answers = reads.take_answers();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<NotAnimated>(answers[0].second));
}

}  // namespace
}  // namespace tandra::render
