#include "output/group_targets/group_targets.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tandra::clock {
namespace {

SharedTexture texture(uint32_t width, uint32_t height) {
    return {width, height, std::make_shared<int>(0)};
}

// A group of that size which took its first frame at 0 and takes one frame in `divisor`.
std::unique_ptr<GroupSlot> group(uint32_t width, uint32_t height, uint64_t divisor,
                                 std::optional<std::vector<SharedTexture>> textures) {
    auto slot = std::make_unique<GroupSlot>("group");
    EncodeGroup g;
    g.width = width;
    g.height = height;
    g.divisor = divisor;
    g.first_frame = 0;
    g.last_textures = std::move(textures);
    *slot->lenient() = std::move(g);
    return slot;
}

struct MatchCase {
    const char* name;
    uint64_t frame;
    uint32_t width;
    uint32_t height;
    std::optional<size_t> group;  // whose textures answer
};

TEST(DueGroupTarget, TheFirstGroupDrawingNowAtThatSizeWithTexturesAnswers) {
    const std::vector<SharedTexture> half = {texture(1280, 720)};
    const std::vector<SharedTexture> full = {texture(1920, 1080), texture(960, 540)};
    const std::vector<SharedTexture> other_half = {texture(1280, 720)};
    std::vector<std::unique_ptr<GroupSlot>> slots;
    slots.push_back(group(1280, 720, 2, half));             // 0: every other frame
    slots.push_back(group(1920, 1080, 1, std::nullopt));    // 1: nothing to draw into yet
    slots.push_back(group(1920, 1080, 1, full));            // 2
    slots.push_back(group(1280, 720, 1, other_half));       // 3
    slots.push_back(std::make_unique<GroupSlot>("group"));  // 4: no group running
    std::vector<GroupSlot*> list;
    for (const auto& slot : slots) {
        list.push_back(slot.get());
    }
    list.insert(list.begin(), nullptr);
    const std::vector<const std::vector<SharedTexture>*> answers = {&half, nullptr, &full,
                                                                    &other_half};

    const std::vector<MatchCase> cases = {
        {"the first group of the size draws on even frames", 4, 1280, 720, 0},
        {"on odd frames it rests and the next one answers", 5, 1280, 720, 3},
        {"a group without textures is passed over", 5, 1920, 1080, 2},
        {"only the exact size matches", 5, 1920, 720, std::nullopt},
        {"no group of that size", 5, 640, 360, std::nullopt},
    };
    for (const MatchCase& c : cases) {
        std::optional<std::vector<SharedTexture>> target =
            due_group_target(list, TickSnapshot{}, c.frame, c.width, c.height);
        ASSERT_EQ(target.has_value(), c.group.has_value()) << c.name;
        if (!c.group) {
            continue;
        }
        const std::vector<SharedTexture>& expected = *answers[*c.group];
        ASSERT_EQ(target->size(), expected.size()) << c.name;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ((*target)[i].handle, expected[i].handle) << c.name;
        }
    }
}

TEST(DueGroupTarget, NoGroupsAnswerNothingAndABrokenGroupFailsAsGroup) {
    EXPECT_FALSE(due_group_target({}, TickSnapshot{}, 0, 1280, 720).has_value());

    std::unique_ptr<GroupSlot> broken = group(1280, 720, 1, std::vector{texture(1280, 720)});
    try {
        auto guard = broken->lenient();
        throw std::runtime_error("the holder failed");
    } catch (const std::runtime_error&) {
    }
    GroupSlot* list[] = {broken.get()};
    try {
        due_group_target(list, TickSnapshot{}, 0, 1280, 720);
        FAIL() << "a broken group answered";
    } catch (const BrokenLock& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("group:")) << e.what();
    }
}

}  // namespace
}  // namespace tandra::clock
