#include "output/picture_encode/keyframe_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::output {
namespace {

std::vector<uint64_t> keyframes(KeyframeChoice& choice, uint64_t count,
                                const std::vector<uint64_t>& requests = {}) {
    std::vector<uint64_t> picked;
    for (uint64_t index = 0; index < count; ++index) {
        const bool requested = std::find(requests.begin(), requests.end(), index) != requests.end();
        if (choice.decide(index, requested, 60)) picked.push_back(index);
    }
    return picked;
}

TEST(KeyframeChoice, EveryIntervalFromTheLastKeyframe) {
    KeyframeChoice choice;
    EXPECT_EQ(keyframes(choice, 181), (std::vector<uint64_t>{0, 60, 120, 180}));
    EXPECT_EQ(choice.last_keyframe, 180u);
}

TEST(KeyframeChoice, AnOutputsRequestMakesTheNextPictureOneAndRestartsTheCount) {
    KeyframeChoice choice;
    EXPECT_EQ(keyframes(choice, 160, {25}), (std::vector<uint64_t>{0, 25, 85, 145}));
}

TEST(KeyframeChoice, AnAddedOutputGetsTheFirstPictureAtItsNumber) {
    KeyframeChoice choice;
    choice.keyframe_at = 30;
    EXPECT_EQ(keyframes(choice, 100), (std::vector<uint64_t>{0, 30, 90}));
    EXPECT_FALSE(choice.keyframe_at);
}

}  // namespace
}  // namespace tandra::output
