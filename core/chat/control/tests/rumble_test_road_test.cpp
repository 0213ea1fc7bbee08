// The Rumble poll goes to a stand-in only with the test hooks on and a usable port and authority;
// otherwise the kept address and the system's road stay.

#include <gtest/gtest.h>

#include <cstdlib>

#include "chat/control/clients/rumble_test_road.h"

namespace tandra::chat {
namespace {

void set_or_clear(const char* name, const char* value) {
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

TEST(RumbleTestRoad, OnlyTheHooksWithAPortAndAnAuthorityAimThePoll) {
    const std::string kept = "https://rumble.com/-livestream-api/get-data?key=K";
    struct Case {
        const char* hooks;
        const char* port;
        const char* ca;
        std::string address;
        std::string aimed;  // empty: left as it was
    };
    const Case cases[] = {
        {"1", "4431", "/tmp/ca.pem", kept,
         "https://rumble.com:4431/-livestream-api/get-data?key=K"},
        {nullptr, "4431", "/tmp/ca.pem", kept, ""},
        {"0", "4431", "/tmp/ca.pem", kept, ""},
        {"1", nullptr, "/tmp/ca.pem", kept, ""},
        {"1", "4431", nullptr, kept, ""},
        {"1", "4431", "", kept, ""},
        {"1", "0", "/tmp/ca.pem", kept, ""},
        {"1", "70000", "/tmp/ca.pem", kept, ""},
        {"1", "44x", "/tmp/ca.pem", kept, ""},
        {"1", "4431", "/tmp/ca.pem", "https://rumble.com.evil.test/-livestream-api/?key=K", ""},
    };
    for (const Case& c : cases) {
        set_or_clear("TANDRA_TEST_HOOKS", c.hooks);
        set_or_clear("TANDRA_TEST_RUMBLE_PORT", c.port);
        set_or_clear("TANDRA_TEST_CA_FILE", c.ca);
        std::string address = c.address;
        ApiRoad road;
        aim_rumble_at_test_stand_in(address, road);
        const std::string label = std::string(c.hooks ? c.hooks : "-") + " " +
                                  (c.port ? c.port : "-") + " " + (c.ca ? c.ca : "-");
        if (c.aimed.empty()) {
            EXPECT_EQ(address, c.address) << label;
            EXPECT_TRUE(road.resolve.empty()) << label;
            EXPECT_TRUE(road.ca_file.empty()) << label;
        } else {
            EXPECT_EQ(address, c.aimed) << label;
            EXPECT_EQ(road.resolve, std::vector<std::string>{"rumble.com:4431:127.0.0.1"});
            EXPECT_EQ(road.ca_file, "/tmp/ca.pem");
        }
    }
    unsetenv("TANDRA_TEST_HOOKS");
    unsetenv("TANDRA_TEST_RUMBLE_PORT");
    unsetenv("TANDRA_TEST_CA_FILE");
}

}  // namespace
}  // namespace tandra::chat
