// Copies of buffered content reserve a bounded room ahead, and still take a longer array whole.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "json/record_content.h"
#include "json/testing/record_test_support.h"

namespace tandra::json {
namespace {

TEST(RecordBufferSize, ArraysLongerThanTheReservedRoomAreCopiedWhole) {
    for (size_t count : {size_t{0}, max_reserved_elements, max_reserved_elements * 2 + 3}) {
        Array elements;
        for (size_t i = 0; i < count; ++i) {
            elements.push_back(Value(static_cast<uint64_t>(i)));
        }
        ReadContext ctx;
        auto copy = copy_value(Value(elements), ctx);
        ASSERT_TRUE(copy.has_value());
        EXPECT_EQ(*copy, Value(elements)) << count;

        // The same array as the body member of a command, read from its buffered content.
        Object command;
        command.emplace("cmd", "set");
        command.emplace("value", std::move(elements));
        auto read = read_value<testing::Command<std::vector<uint32_t>>>(Value(std::move(command)));
        ASSERT_TRUE(read.has_value()) << read.error().text();
        EXPECT_EQ(std::get<0>(*read).value.size(), count);
    }
}

}  // namespace
}  // namespace tandra::json
