#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "render/images/stills/animation_updates.h"

namespace tandra::render {
namespace {

AnimationFrames two_frames(uint32_t first_ms) {
    return {{std::vector<uint8_t>(4, 1), std::vector<uint8_t>(4, 2)}, {first_ms, 40}, 1, 1};
}

TEST(AnimationUpdates, AnswersForShownPicturesAreSaidAndKeptTheRestDropped) {
    PictureAnimations animations;
    animations["/p/spin.gif"].clock = 900;  // an earlier reading of the file
    std::vector<std::pair<std::string, AnimationResult>> results;
    results.emplace_back("/p/still.png", NotAnimated{});
    results.emplace_back("/p/bad.gif", UnplayableFrames{"frame 2 is cut off"});
    results.emplace_back("/p/spin.gif", two_frames(60));
    results.emplace_back("/p/gone.gif", two_frames(60));  // no image source shows it now
    std::vector<std::string> said;
    take_animation_results(std::move(results), {"/p/still.png", "/p/bad.gif", "/p/spin.gif"},
                           animations, [&](std::string_view line) { said.emplace_back(line); });
    EXPECT_EQ(said, (std::vector<std::string>{
                        "picture: \"/p/bad.gif\" has frames it can't play (frame 2 is cut off); "
                        "it shows its first\n",
                        "picture: \"/p/spin.gif\" is animated: 2 frames, 0.10 s a loop, 1x1; it "
                        "plays while it's on air\n"}));
    ASSERT_EQ(animations.size(), 1u);
    const PictureAnimation& spin = animations.at("/p/spin.gif");
    EXPECT_EQ(spin.clock, 0u);  // replaced, from the start
    EXPECT_EQ(spin.durations, (std::vector<uint32_t>{60, 40}));
    EXPECT_FALSE(spin.playing);
}

TEST(AnimationUpdates, EachShownPictureIsAskedAboutOnceAndForgottenWhenItGoes) {
    PictureAnimations animations;
    animations.emplace("/p/a.gif", PictureAnimation{});
    animations.emplace("/p/old.gif", PictureAnimation{});
    PicturePaths asked{"/p/a.gif", "/p/old.gif"};
    struct Case {
        PicturePaths image_files;
        std::vector<std::string> asks;
        PicturePaths asked;
    };
    const Case cases[] = {
        {{"/p/a.gif", "/p/b.png"}, {"/p/b.png"}, {"/p/a.gif", "/p/b.png"}},
        {{"/p/a.gif", "/p/b.png"}, {}, {"/p/a.gif", "/p/b.png"}},  // asked already
        {{"/p/b.png"}, {}, {"/p/b.png"}},
        {{"/p/a.gif", "/p/b.png"}, {"/p/a.gif"}, {"/p/a.gif", "/p/b.png"}},  // shown again
    };
    for (const Case& c : cases) {
        EXPECT_EQ(animation_asks(c.image_files, animations, asked), c.asks);
        EXPECT_EQ(asked, c.asked);
        for (const auto& [path, animation] : animations) {
            EXPECT_TRUE(c.image_files.contains(path)) << path;
        }
    }
    EXPECT_TRUE(animations.empty());  // a.gif left once and its animation went with it
}

}  // namespace
}  // namespace tandra::render
