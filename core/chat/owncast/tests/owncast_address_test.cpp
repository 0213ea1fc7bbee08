#include "chat/owncast/owncast_address.h"

#include <gtest/gtest.h>

#include <string_view>

namespace tandra::chat {
namespace {

TEST(OwncastAddress, OnlyLoopbackAndPrivateHostsAreTheOwnNetwork) {
    struct Case {
        std::string_view host;
        bool own;
    };
    const Case cases[] = {
        {"localhost", true},
        {"LocalHost", true},
        {"127.0.0.1", true},
        {"127.255.0.9", true},
        {"10.1.2.3", true},
        {"172.16.0.1", true},
        {"172.31.255.255", true},
        {"172.32.0.1", false},
        {"172.15.0.1", false},
        {"192.168.0.10", true},
        {"192.169.0.10", false},
        {"169.254.3.4", true},
        {"100.64.0.1", false},  // the provider's shared space, not the user's
        {"8.8.8.8", false},
        {"0.0.0.0", false},
        {"[::1]", true},
        {"::1", true},
        {"[fd12:3456::1]", true},
        {"[fc00::1]", true},
        {"[fe80::1%eth0]", true},
        {"[fec0::1]", false},
        {"[2001:db8::1]", false},
        {"[::ffff:192.168.1.2]", true},
        {"[::ffff:8.8.8.8]", false},
        {"[::]", false},
        {"127.1", false},  // only dotted quads are addresses
        {"0x7f.0.0.1", false},
        {"192.168.1.5.example.org", false},
        {"localhost.example.org", false},
        {"owncast.local", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(own_network_host(c.host), c.own) << c.host;
    }
}

TEST(OwncastAddress, TheHostIsReadPastUserInfoAndBeforeThePort) {
    struct Case {
        std::string_view address;
        std::string_view host;
    };
    const Case cases[] = {
        {"http://192.168.1.5:8080", "192.168.1.5"},
        {"http://Chat.Example.org/path?x=1", "chat.example.org"},
        {"http://user:pw@10.0.0.2:80", "10.0.0.2"},
        {"http://10.0.0.2@evil.example", "evil.example"},
        {"http://[::1]:8080/", "[::1]"},
        {"http://evil.example#@10.0.0.2", "evil.example"},
        {"http://evil.example?@10.0.0.2", "evil.example"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(web_address_host(c.address), c.host) << c.address;
    }
}

}  // namespace
}  // namespace tandra::chat
