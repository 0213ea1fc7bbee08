#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "json/text_reader.h"
#include "json/write.h"
#include "media/capture_mode_json.h"

namespace tandra {
namespace {

// The mode read from the text, written back.
std::string round_trip(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return json::to_compact_text(capture_mode_to_json(capture_mode_from_json(*value)));
}

TEST(CaptureModeJson, ModesReadWithEveryMemberOfTheWrongKindEmpty) {
    struct Case {
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        {R"({"width":1920,"height":1080,"fps":60,"format":"mjpeg","rates":{"list":[30,"x",59.94]}})",
         R"({"format":"mjpeg","fps":60.0,"height":1080,"rates":{"list":[30.0,59.94]},"width":1920})"},
        {R"({"rates":{"list":5}})",
         R"({"format":"","fps":0.0,"height":0,"rates":{"list":[]},"width":0})"},
        {R"({"rates":{"min":"x"}})",
         R"({"format":"","fps":0.0,"height":0,"rates":{"min":0.0},"width":0})"},
        {R"({"rates":{"min":7.5,"list":[1]}})",
         R"({"format":"","fps":0.0,"height":0,"rates":{"list":[1.0]},"width":0})"},
        {R"({"rates":{}})", R"({"format":"","fps":0.0,"height":0,"width":0})"},
        {R"({"rates":[1]})", R"({"format":"","fps":0.0,"height":0,"width":0})"},
        {R"({"width":-5,"height":1920.7,"fps":"30","format":3})",
         R"({"format":"","fps":0.0,"height":1920,"width":0})"},
        {R"({"width":1e12,"height":4294967295})",
         R"({"format":"","fps":0.0,"height":4294967295,"width":4294967295})"},
        {"[1920,1080]", R"({"format":"","fps":0.0,"height":0,"width":0})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(round_trip(c.text), c.written) << c.text;
    }
}

TEST(CaptureModeJson, RatesThatAreNotFiniteAreWrittenAsNull) {
    CaptureMode mode;
    mode.rate = std::numeric_limits<double>::quiet_NaN();
    mode.rates = capture_rates::Range{std::numeric_limits<double>::infinity()};
    EXPECT_EQ(json::to_compact_text(capture_mode_to_json(mode)),
              R"({"format":"","fps":null,"height":0,"rates":{"min":null},"width":0})");
}

}  // namespace
}  // namespace tandra
