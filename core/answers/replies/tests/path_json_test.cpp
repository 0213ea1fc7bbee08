#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "answers/replies/path_json.h"
#include "json/record_described.h"
#include "json/record_io.h"
#include "tests/reply_test_support.h"

namespace tandra {
namespace {

struct Recording {
    std::string name;
    std::filesystem::path path;
    std::optional<std::filesystem::path> proxy;
};

constexpr auto describe(json::As<Recording>) {
    return json::record("Recording", json::required("name", &Recording::name),
                        json::required("path", &Recording::path),
                        json::optional("proxy", &Recording::proxy));
}

TEST(PathJson, AUtf8PathIsItsTextAndAnyOtherFailsTheWholeValue) {
    struct Case {
        std::vector<Recording> list;
        std::string outcome;
    };
    const Case cases[] = {
        {{{"a", "/tmp/clip.mp4", std::nullopt}},
         R"(ok [{"name":"a","path":"/tmp/clip.mp4","proxy":null}])"},
        {{{"a", "/tmp/caf\xC3\xA9 \"x\".mp4", "/p"}},
         R"(ok [{"name":"a","path":"/tmp/café \"x\".mp4","proxy":"/p"}])"},
        // The third element fails: no array at all, only the message.
        {{{"a", "/a", std::nullopt}, {"b", "/b", std::nullopt}, {"c", "/c\xFF", std::nullopt}},
         "path contains invalid UTF-8 characters"},
        {{{"a", "/a", "/proxy\xC3"}}, "path contains invalid UTF-8 characters"},
    };
    for (const Case& c : cases) {
        Result<json::Value> value = json::to_document(c.list);
        std::string outcome = value ? "ok " + testing::compact(*value) : value.error().message;
        EXPECT_EQ(outcome, c.outcome);
        Result<std::string> text = json::to_compact(c.list);
        EXPECT_EQ(text ? "ok " + *text : text.error().message, c.outcome);
    }
}

TEST(PathJson, LossyTextShowsBadBytesAsReplacementCharacters) {
    EXPECT_EQ(path_text_lossy("/a\xFF" "b"), "/a\xEF\xBF\xBD" "b");
    EXPECT_EQ(path_text_lossy("/caf\xC3\xA9"), "/caf\xC3\xA9");
}

TEST(PathJson, APathReadsFromText) {
    auto read = json::read_text<Recording>(R"({"name":"n","path":"/x/y","proxy":null})");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->path, std::filesystem::path("/x/y"));
    auto wrong = json::read_text<Recording>(R"({"name":"n","path":3,"proxy":null})");
    ASSERT_FALSE(wrong.has_value());
    EXPECT_EQ(wrong.error().text(), "invalid type: integer `3`, expected a string at line 1 column 20");
}

}  // namespace
}  // namespace tandra
