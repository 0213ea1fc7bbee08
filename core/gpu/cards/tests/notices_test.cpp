#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gpu/cards/notices.h"

namespace tandra::gpu {
namespace {

TEST(Notices, EachKeyGivesOneNoticePerRun) {
    notice_once("draw:pci:01:00.0", "first text");
    notice_once("draw:pci:01:00.0", "second text");
    notice_once("encode:pci:01:00.0", "encoder text");
    EXPECT_EQ(take_notices(), (std::vector<std::string>{"first text", "encoder text"}));
    EXPECT_TRUE(take_notices().empty());
    notice_once("draw:pci:01:00.0", "third text");
    EXPECT_TRUE(take_notices().empty());
}

}  // namespace
}  // namespace tandra::gpu
