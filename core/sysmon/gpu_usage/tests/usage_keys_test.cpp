#include "sysmon/gpu_usage/usage_keys.h"

#include <gtest/gtest.h>

namespace tandra::gpu_usage {
namespace {

TEST(UsageKeys, TheKernelsPciNamesAndLuidsMeetTheInventorysKeys) {
    EXPECT_EQ(normal_usage_key("0000:03:00.0"), "pci:03:00.0");
    EXPECT_EQ(normal_usage_key("01:00.0"), "pci:01:00.0");
    EXPECT_EQ(normal_usage_key("0x00000000_0x0000ABCD"), "luid:0x00000000_0x0000abcd");
    gpu::AdapterId card;
    card.pci = "03:00.0";
    card.luid = "0x00000000_0x0000ABCD";
    EXPECT_EQ(card_usage_keys(card),
              (std::vector<std::string>{"pci:03:00.0", "luid:0x00000000_0x0000abcd"}));
    EXPECT_TRUE(card_usage_keys(gpu::AdapterId{}).empty());
}

}  // namespace
}  // namespace tandra::gpu_usage
