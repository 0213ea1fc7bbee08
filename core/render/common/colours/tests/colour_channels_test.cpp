#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "render/common/colours/colour_channels.h"

namespace tandra::render {
namespace {

TEST(ColourChannel, EachChannelOfEveryColourInOrder) {
    const std::vector<std::array<float, 3>> colours{{0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}};
    struct Case {
        size_t channel;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {0, {0.1f, 0.4f}},
        {1, {0.2f, 0.5f}},
        {2, {0.3f, 0.6f}},
        {3, {}},  // past the last channel: nothing read beyond a colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(colour_channel(colours, c.channel), c.expected);
    }
    EXPECT_TRUE(colour_channel({}, 1).empty());
}

}  // namespace
}  // namespace tandra::render
