#include "ffi/clock/frame_layout_slot.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tandra::clock {
namespace {

struct ItemPlace {
    std::string item;
    int x = 0;
    friend bool operator==(const ItemPlace&, const ItemPlace&) = default;
};

struct TestLayout {
    std::vector<ItemPlace> items;
    std::map<int, int> order;
    friend bool operator==(const TestLayout&, const TestLayout&) = default;
};

TEST(FrameLayoutSlot, EmptyUntilStoredAndCopiesStayAsTaken) {
    FrameLayoutSlot<TestLayout> slot;
    EXPECT_EQ(slot.copy(), std::nullopt);

    slot.store(TestLayout{{{"a", 1}}, {{1, 2}}});
    std::optional<TestLayout> before = slot.copy();
    slot.store(TestLayout{{{"b", 5}, {"c", 6}}, {}});
    EXPECT_EQ(before, (TestLayout{{{"a", 1}}, {{1, 2}}}));
    EXPECT_EQ(slot.copy(), (TestLayout{{{"b", 5}, {"c", 6}}, {}}));

    slot.store(std::nullopt);  // preview hidden and no output needing the frame
    EXPECT_EQ(slot.copy(), std::nullopt);
}

}  // namespace
}  // namespace tandra::clock
