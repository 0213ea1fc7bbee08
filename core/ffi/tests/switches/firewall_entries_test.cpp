// The home-network permission through the C interface: this system's answers.

#include <gtest/gtest.h>

#include <string>

#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

TEST(FirewallEntries, TheStudioLeavesTheFirewallToItsOwnSettings) {
    const int32_t state = core_firewall_check();
    EXPECT_TRUE(state == 0 || state == -1) << state;
    EXPECT_EQ(core_firewall_home_network_state(), state);
    auto allowed_text = json::parse_json_value(take(core_firewall_allow()));
    ASSERT_TRUE(allowed_text.has_value());
    const json::Value& allowed = *allowed_text;
    EXPECT_EQ(json::to_compact_text(*allowed.find("cancelled")), "false");
    EXPECT_TRUE(allowed.find("error")->if_string()->starts_with("Studio doesn't change"));
    EXPECT_EQ(take(core_firewall_allow_home_network()), json::to_compact_text(allowed));
}

}  // namespace
}  // namespace tandra
