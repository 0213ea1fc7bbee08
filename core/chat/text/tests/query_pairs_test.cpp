#include "chat/text/query_pairs.h"

#include <gtest/gtest.h>

namespace tandra::chat {
namespace {

TEST(QueryPairs, DecodedPairsInOrder) {
    struct Case {
        std::string_view query;
        std::vector<QueryPair> want;
    };
    const Case cases[] = {
        {"&&&", {}},
        {"", {}},
        {"=", {{"", ""}}},
        {"state=abc&code=x%3Dy=z", {{"state", "abc"}, {"code", "x=y=z"}}},
        {"&a+b=c+d&flag&", {{"a b", "c d"}, {"flag", ""}}},
        {"a=1&a=2", {{"a", "1"}, {"a", "2"}}},
        {"e=%zz%4%", {{"e", "%zz%4%"}}},
        {"n=%C3%A9%FF", {{"n", "\xC3\xA9\xEF\xBF\xBD"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(query_pairs(c.query), c.want) << c.query;
    }
    EXPECT_EQ(nonempty_or_absent(std::string("")), std::nullopt);
    EXPECT_EQ(nonempty_or_absent(std::nullopt), std::nullopt);
    EXPECT_EQ(nonempty_or_absent(std::string("why")), "why");
}

}  // namespace
}  // namespace tandra::chat
