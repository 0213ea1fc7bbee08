#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ffi/reply_text.h"
#include "json/text_reader.h"
#include "json/value.h"

namespace tandra {
namespace {

TEST(ReplyWriters, FailureTextsAreEscapedAndReadBackUnchanged) {
    const std::vector<std::string> texts = {
        "", "no canvas", "a \"quoted\" name", "back\\slash", "two\nlines", "tab\there",
        "\x01 control", "caf\xc3\xa9 \xe2\x9c\x93",
    };
    for (const std::string& text : texts) {
        const std::string reply = error_json(text);
        auto read = json::parse_json_value(reply);
        ASSERT_TRUE(read) << reply;
        const json::Value* error = read->find("error");
        ASSERT_TRUE(error && error->if_string()) << reply;
        EXPECT_EQ(*error->if_string(), text);
    }
}

TEST(ReplyWriters, AReaderErrorCarriesItsPositionOnlyWhenItHasOne) {
    EXPECT_EQ(parse_error_json({"expected value", 0, 0}), R"({"error":"expected value"})");
    EXPECT_EQ(parse_error_json({"expected value", 3, 14}),
              R"({"error":"expected value at line 3 column 14"})");
}

TEST(ReplyWriters, TheCameraReplyAlwaysHasBothMembersErrorFirst) {
    EXPECT_EQ(camera_error_json("not available on this system", true),
              R"({"error":"not available on this system","needs_setup":true})");
    EXPECT_EQ(camera_error_json("the camera is in use", false),
              R"({"error":"the camera is in use","needs_setup":false})");
}

}  // namespace
}  // namespace tandra
