#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "answers/group_input.h"

namespace tandra {
namespace {

struct Group {
    GroupInputRequest request;
    bool throws = false;
};

GroupInputRequest ask(Group& group) {
    if (group.throws) {
        throw std::runtime_error("engine failed");
    }
    return group.request;
}

// The read's outcome: "none", the word and pair count, or the error.
std::string outcome(OutputGroupCell<Group>& cell) {
    auto read = read_group_input<Group>(cell, ask);
    if (!read) {
        return read.error().message;
    }
    if (!*read) {
        return "none";
    }
    return std::to_string((*read)->word) + " " + std::to_string((*read)->pairs.size());
}

TEST(GroupInput, TheRunningGroupsRequestIsCopiedAndAFailedReadBreaksTheLock) {
    OutputGroupCell<Group> cell;
    EXPECT_EQ(outcome(cell), "none");
    EXPECT_EQ(cell.group, nullptr);

    cell.group = std::make_shared<Group>(Group{{0, {}}});
    EXPECT_EQ(outcome(cell), "0 0");
    cell.group->request = {7, {{1920, 1080}, {1280, 720}}};
    EXPECT_EQ(outcome(cell), "7 2");

    cell.group->throws = true;
    EXPECT_THROW((void)read_group_input<Group>(cell, ask), std::runtime_error);
    cell.group->throws = false;
    auto after = read_group_input<Group>(cell, ask);
    ASSERT_FALSE(after);
    EXPECT_EQ(after.error().message, "group poisoned");
}

}  // namespace
}  // namespace tandra
