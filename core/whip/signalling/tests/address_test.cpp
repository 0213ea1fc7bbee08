#include <gtest/gtest.h>

#include <string>

#include "whip/signalling/body_excerpt.h"
#include "whip/signalling/signal_address.h"

namespace tandra::whip {
namespace {

TEST(ResolveLocation, TakesEachFormAgainstTheBase) {
    const std::string base = "https://h.example/whip/live?x=1";
    EXPECT_EQ(resolve_location(base, "/res/42"), "https://h.example/res/42");
    EXPECT_EQ(resolve_location(base, "res/42"), "https://h.example/whip/res/42");
    EXPECT_EQ(resolve_location(base, "//h2.example/r"), "https://h2.example/r");
    EXPECT_EQ(resolve_location("http://h.example", "r"), "http://h.example/r");
    EXPECT_EQ(resolve_location("http://h.example#frag", "/r"), "http://h.example/r");
}

TEST(ResolveLocation, AbsoluteLocationsStayAsTheyAre) {
    EXPECT_EQ(resolve_location("https://a/whip", "http://b/x"), "http://b/x");
    EXPECT_EQ(resolve_location("http://a/whip", "https://b/x?y"), "https://b/x?y");
    // Only the exact lower-case prefixes count as absolute.
    EXPECT_EQ(resolve_location("https://a/whip/", "HTTP://b/x"), "https://a/whip/HTTP://b/x");
}

TEST(AddressOrigin, DefaultPortsAndCaseMakeNoDifference) {
    EXPECT_EQ(address_origin("https://H.Example/whip"), "https://h.example:443");
    EXPECT_TRUE(same_origin("https://h.example/whip", "https://h.example:443/res/1"));
    EXPECT_TRUE(same_origin("http://127.0.0.1:8080/a", "http://127.0.0.1:8080/b?c"));
    EXPECT_FALSE(same_origin("http://127.0.0.1:8080/a", "http://127.0.0.1:8081/a"));
    EXPECT_FALSE(same_origin("https://h.example/a", "http://h.example/a"));
    EXPECT_FALSE(same_origin("https://h.example/a", "https://h2.example/a"));
    EXPECT_FALSE(same_origin("not an address", "not an address"));
    EXPECT_EQ(address_origin("ftp://h.example/x"), "");
}

TEST(BodyExcerpt, TrimsWhiteSpaceAtBothEnds) {
    EXPECT_EQ(body_excerpt("  Stream key refused\r\n"), "Stream key refused");
    EXPECT_EQ(body_excerpt(""), "");
    EXPECT_EQ(body_excerpt(" \t\n "), "");
    // Unicode white space (no-break space, ideographic space) counts too.
    EXPECT_EQ(body_excerpt("\xC2\xA0no\xE3\x80\x80"), "no");
}

TEST(BodyExcerpt, KeepsTheFirstTwoHundredCharacters) {
    const std::string padded = std::string(250, 'x') + std::string(50, ' ');
    EXPECT_EQ(body_excerpt(padded), std::string(200, 'x'));
    const std::string spaced = std::string(150, 'y') + std::string(100, ' ') + "z";
    EXPECT_EQ(body_excerpt(spaced), std::string(150, 'y'));
    // Characters, not bytes: 300 two-byte letters give 200 of them.
    std::string wide;
    for (int i = 0; i < 300; ++i)
        wide += "\xC3\xA9";
    EXPECT_EQ(body_excerpt(wide).size(), 400u);
}

}  // namespace
}  // namespace tandra::whip
