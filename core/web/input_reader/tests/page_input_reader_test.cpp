// The interactive browser view's input events as the front end writes them: the wheel's deltas
// held to a million either way, integers only, and the events that can't be read.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "web/input_reader/page_input_reader.h"

namespace tandra {
namespace {

TEST(PageInputReader, WheelDeltasAreWholeNumbersHeldToAMillionEitherWay) {
    struct Case {
        const char* event;
        int32_t dx;
        int32_t dy;
    };
    const Case cases[] = {
        {R"({"t":"wheel","dx":120,"dy":-240})", 120, -240},
        {R"({"t":"wheel","dx":5000000,"dy":-2000000})", 1000000, -1000000},
        {R"({"t":"wheel","dx":18446744073709551615,"dy":-9223372036854775808})", 1000000, -1000000},
        {R"({"t":"wheel","dx":2.5,"dy":5e6})", 0, 0},
        {R"({"t":"wheel","dx":"3","dy":null})", 0, 0},
        {R"({"t":"wheel"})", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        const std::optional<web::PageInput> input = read_page_input(c.event);
        ASSERT_TRUE(input);
        EXPECT_EQ(input->kind, web::PageInputKind::wheel);
        EXPECT_EQ(input->dx, c.dx);
        EXPECT_EQ(input->dy, c.dy);
    }
}

TEST(PageInputReader, EventsThatNameNoKnownKindOrLackWhatTheirKindNeedsAreNotRead) {
    for (const char* event : {R"([])", R"({"t":"scroll"})", R"({"t":"down"})",
                              R"({"t":"down","button":"back"})", R"({"t":"text"})",
                              R"({"x":1})", "not json", "\xff"}) {
        SCOPED_TRACE(event);
        EXPECT_FALSE(read_page_input(event));
    }
    const std::optional<web::PageInput> down =
        read_page_input(R"({"t":"down","button":"right","clicks":7,"x":-3,"y":4})");
    ASSERT_TRUE(down);
    EXPECT_EQ(down->button, web::PointerButton::right);
    EXPECT_EQ(down->clicks, 3);
    EXPECT_EQ(down->x, -3);
    EXPECT_EQ(down->y, 4);
}

}  // namespace
}  // namespace tandra
