#include <gtest/gtest.h>

#include <vector>

#include "chat/picture_address.h"

namespace tandra::chat {
namespace {

TEST(WebPictureAddress, OnlyHttpsFromAPublicHost) {
    struct Case {
        const char* address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://static-cdn.example.com/emote/1/2.0", true},
        {"HTTPS://Cdn.Example.com:8443/a.png", true},
        {"https://[2606:4700::1111]/a.png", true},
        {"http://cdn.example.com/a.png", false},
        {"file:///etc/passwd", false},
        {"ftp://cdn.example.com/a.png", false},
        {"https://127.0.0.1/a.png", false},
        {"https://localhost:8080/admin", false},
        {"https://api.localhost/x", false},
        {"https://10.1.2.3/a.png", false},
        {"https://192.168.0.1/", false},
        {"https://172.20.0.5/", false},
        {"https://169.254.169.254/latest/meta-data", false},
        {"https://[::1]/a.png", false},
        {"https://[fe80::1]/a.png", false},
        {"https://[fd00::5]/a.png", false},
        {"https://[::ffff:127.0.0.1]/a.png", false},
        {"https://user@cdn.example.com/a.png", false},
        {"https:///a.png", false},
        {"https://cdn.example.com:99999/a.png", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(check_web_picture_address(c.address).has_value(), c.allowed) << c.address;
    }
    auto checked = check_web_picture_address("https://Cdn.Example.com:8443/a.png");
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->host, "cdn.example.com");
    EXPECT_EQ(checked->port, 8443);
}

TEST(ResolvedAddresses, EveryAnswerMustBePublic) {
    auto addr = [](const char* text) { return *parse_host_address(text); };
    std::vector<HostAddress> good{addr("93.184.216.34"), addr("2606:2800:220:1::1")};
    EXPECT_TRUE(check_resolved_addresses(good));
    // A name that resolves to a public and a private address is refused whole, so a second
    // look-up cannot steer the fetch inwards.
    std::vector<HostAddress> mixed{addr("93.184.216.34"), addr("10.0.0.1")};
    EXPECT_FALSE(check_resolved_addresses(mixed));
    EXPECT_FALSE(check_resolved_addresses({}));
    for (const char* inner : {"0.0.0.0", "100.64.1.1", "224.0.0.1", "255.255.255.255",
                              "64:ff9b::a00:1", "::", "ff02::1"}) {
        EXPECT_FALSE(is_public_address(addr(inner))) << inner;
    }
}

TEST(LocalPicturePath, OnlyImageFilesAndThePathAsWritten) {
    EXPECT_EQ(local_picture_path("file://C:\\pics\\a.PNG"), "C:\\pics\\a.PNG");
    EXPECT_EQ(local_picture_path("file:///home/me/my%20cat.gif"), "/home/me/my%20cat.gif");
    EXPECT_EQ(local_picture_path("file:///home/me/.ssh/id_rsa"), std::nullopt);
    EXPECT_EQ(local_picture_path("file:///etc/passwd%00.png"), "/etc/passwd%00.png");
    EXPECT_EQ(local_picture_path("file://.png"), std::nullopt);
    EXPECT_EQ(local_picture_path("https://cdn.example.com/a.png"), std::nullopt);
}

}  // namespace
}  // namespace tandra::chat
