#include "output/stream_ops/encode_outputs.h"

#include <gtest/gtest.h>

#include <string>

namespace tandra::output {
namespace {

OutputEntry owned_by(uint64_t owner, std::string name) {
    OutputEntry entry;
    entry.target = StreamTarget{std::move(name)};
    entry.owner = owner;
    return entry;
}

TEST(EncodeOutputs, AnEncodesOutputsComeWithTheirIdsInIdOrder) {
    OutputTable table;
    table.emplace(9, owned_by(2, "rtmp://c"));
    table.emplace(3, owned_by(2, "rtmp://a"));
    table.emplace(5, owned_by(7, "rtmp://b"));
    const auto owned = outputs_of_encode(table, 2);
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(owned[0].first, 3u);
    EXPECT_EQ(owned[0].second.target, OutputTarget(StreamTarget{"rtmp://a"}));
    EXPECT_EQ(owned[1].first, 9u);
    EXPECT_EQ(owned[1].second.target, OutputTarget(StreamTarget{"rtmp://c"}));
    EXPECT_EQ(table.size(), 3u);
}

TEST(EncodeOutputs, AnEncodeWithoutOutputsHasNone) {
    OutputTable table;
    table.emplace(1, owned_by(7, "rtmp://b"));
    EXPECT_TRUE(outputs_of_encode(table, 2).empty());
    EXPECT_TRUE(outputs_of_encode(OutputTable{}, 7).empty());
}

}  // namespace
}  // namespace tandra::output
