// The canvas an output takes: main unless the request says otherwise.

#include <gtest/gtest.h>

#include <string>

#include "json/testing/record_test_support.h"
#include "model/records/scenes/output_selection.h"

namespace tandra {
namespace {

using json::testing::value_outcome;

TEST(OutputSelection, ReadsTheCanvasFromAnObjectOrAnArray) {
    struct Case {
        const char* input;
        std::string outcome;
    };
    const Case cases[] = {
        {R"({})", R"(ok {"canvas":"main"})"},
        {R"({"canvas":"both","other":1})", R"(ok {"canvas":"both"})"},
        {R"(["vertical"])", R"(ok {"canvas":"vertical"})"},
        {R"([])", R"(ok {"canvas":"main"})"},
        {R"({"canvas":"Main"})", "unknown variant `Main`, expected one of `main`, `vertical`, `both`"},
        {R"(["main","both"])", "invalid length 2, expected fewer elements in array"},
        {R"("main")", R"(invalid type: string "main", expected struct OutputSelection)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(value_outcome<OutputSelection>(c.input), c.outcome);
    }
}

}  // namespace
}  // namespace tandra
