#include "output/stream_ops/leading_texts.h"

#include <gtest/gtest.h>

namespace tandra::output {
namespace {

TEST(LeadingTexts, EachSinksStateWordInOrder) {
    std::vector<SinkStatus> records(3);
    records[0].phase = "live";
    records[0].error = "not this one";
    records[2].phase = "buffering";
    const auto texts = copy_leading_texts(records);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "live");
    EXPECT_EQ(texts[1], std::nullopt);
    EXPECT_EQ(texts[2], "buffering");
    EXPECT_TRUE(copy_leading_texts({}).empty());
}

}  // namespace
}  // namespace tandra::output
